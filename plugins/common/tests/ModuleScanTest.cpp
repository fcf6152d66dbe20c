/*
 * Takes module records through their life on real built libraries: reading the descriptor, binding
 * the interface and unloading. The fixture copies chosen files into a temporary folder, and its
 * scan reads descriptors only; a library is loaded when a test asks the record for its interface.
 * The library handle shows whether a module is loaded, and a marker file written by one module's
 * constructor shows whether its code ran. Other tests cover a missing export, a file swapped after
 * reading and a record that never read a descriptor.
 */
#include "core/interfaces/CoModuleInterface.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleInfo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace modulescantest {

namespace {

QString builtModule(const QString& name)
{
    return QStringLiteral(VANTOR_TEST_MODULES "/") + name;
}

// A folder beside which nothing else lies, holding the given built files under their names.
class ModuleFolder : public ::testing::Test
{
  protected:
    // The second name lets one built file take the place of another. A failed assertion in here
    // ends put, not the test that called it.
    void put(const QString& name, const QString& as = {})
    {
        ASSERT_TRUE(QFile::copy(builtModule(name), path(as.isEmpty() ? name : as))) << name.toStdString();
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // What the start-up scan keeps: every entry that is not a folder and whose descriptor is
    // accepted.
    std::map<QString, CoItemPtr<CoModuleInfo>> scan()
    {
        std::map<QString, CoItemPtr<CoModuleInfo>> found;
        // QDir::System lists the fifo, which QDir::Files alone would leave out, so that the reader
        // meets an entry that is not a regular file.
        const auto entries = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        for (const QString& name : entries) {
            CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
            if (info->ReadDescriptor(path(name)))
                found.emplace(name, std::move(info));
        }
        return found;
    }

    // Removes the folder with its contents when the test ends.
    QTemporaryDir dir;
};

TEST_F(ModuleFolder, OnlyValidModulesAreAcceptedAndNoneOfTheirCodeRuns)
{
    put("TestCondition.so");
    put("TestConditionMarker.so");
    put("TestConditionOtherIdentity.so");
    put("NoDescriptor.so");
    put("DescriptorProgram");
    {
        QFile text(path("notes.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("0x00000001 6f3c2a91-4d7e-4b58-9a0c-2e81f5d7b364\n");
    }
    // Opening a fifo for reading normally waits for a writer, and none ever comes here; a reader
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.so")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(path("TestCondition.so"), path("Linked.so")));
    const QString marker = dir.filePath("marker");
    // Has to be set before the scan, or a constructor that ran during it would leave no trace.
    ASSERT_EQ(::setenv("VANTOR_TEST_MARKER", QFile::encodeName(marker).constData(), 1), 0);

    auto found = scan();

    // Two of the eight entries remain. Linked.so is refused although the file it points to is
    // accepted under its own name.
    ASSERT_EQ(found.size(), 2u);
    ASSERT_TRUE(found.count("TestCondition.so"));
    ASSERT_TRUE(found.count("TestConditionMarker.so"));
    EXPECT_FALSE(QFile::exists(marker));
    for (auto& [name, info] : found)
        EXPECT_EQ(info->GetLibraryHandle(), nullptr) << name.toStdString();

    // The marker module's code runs once it is bound, which shows the scan ran none of it.
    EXPECT_NE(found["TestConditionMarker.so"]->GetModuleInterface(), nullptr);
    EXPECT_TRUE(QFile::exists(marker));
    ::unsetenv("VANTOR_TEST_MARKER");
}

TEST_F(ModuleFolder, RecordTakesTheDescriptorAndTheFile)
{
    put("TestCondition.so");
    CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
    ASSERT_TRUE(info->ReadDescriptor(path("TestCondition.so")));
    EXPECT_EQ(info->GetFile(), "TestCondition.so");
    EXPECT_EQ(info->GetPath(), dir.path());
    EXPECT_EQ(info->GetModuleType(), 1);
    EXPECT_EQ(info->GetName(), QStringLiteral("試験条件"));
    EXPECT_EQ(info->GetSubName(), QStringLiteral("Ver 5.0 基本セット"));
    EXPECT_EQ(info->GetNameID(), 3);
    EXPECT_EQ(info->GetVersion(), 0x50000);
    plat::FileTime created, updated, expectCreated, expectUpdated;
    // The expected times are taken from the copy in the folder, which is the file the record
    // describes.
    ASSERT_TRUE(plat::GetFileTimesByPath(path("TestCondition.so"), &expectCreated, nullptr, &expectUpdated));
    info->GetCreatedDate(&created);
    info->GetUpdatedDate(&updated);
    EXPECT_EQ(created, expectCreated);
    EXPECT_EQ(updated, expectUpdated);
    // Keeps two times that were never filled in from passing as equal.
    EXPECT_NE(updated.value(), 0u);
}

TEST_F(ModuleFolder, BoundModuleMakesItsConditionSet)
{
    put("TestCondition.so");
    CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
    ASSERT_TRUE(info->ReadDescriptor(path("TestCondition.so")));
    CoModuleInterface* module = info->GetModuleInterface();
    ASSERT_NE(module, nullptr);
    EXPECT_NE(info->GetLibraryHandle(), nullptr);
    // A second request gives the same interface instead of making another.
    EXPECT_EQ(info->GetModuleInterface(), module);
    EXPECT_EQ(module->GetModuleType(), 1);
    EXPECT_EQ(module->GetCount(), 1);
    EXPECT_EQ(module->GetKindID(0), 11);
    // An index outside the count gives 0 here and null from Create, on either side of the range.
    EXPECT_EQ(module->GetKindID(1), 0);
    EXPECT_EQ(module->GetKindID(-1), 0);
    EXPECT_EQ(module->Create(1), nullptr);
    CoItemPtr<CoItem> a(module->Create(0));
    CoItemPtr<CoItem> b(module->Create(0));
    ASSERT_NE(a, nullptr);
    // Each call to Create makes an object of its own, which the caller then holds.
    ASSERT_NE(a, b);
    ASSERT_EQ(a->GetType(), COT_CONDITIONSET);
    auto* set = static_cast<CoConditionSet*>(a.get());
    EXPECT_EQ(set->GetName(), QStringLiteral("試験条件"));
    EXPECT_EQ(set->GetCount(), 0);

    // Nothing but the entry point is visible from outside.
    EXPECT_EQ(::dlsym(info->GetLibraryHandle(), "vantorModuleDescriptor"), nullptr);
    EXPECT_EQ(::dlsym(info->GetLibraryHandle(), "_ZN11CoModuleAppD1Ev"), nullptr);

    // The objects' code lies in the library, so they have to be released before it is unloaded;
    // destroying them afterwards would call into unmapped code.
    a.reset();
    b.reset();
    EXPECT_TRUE(info->Unload());
    EXPECT_EQ(info->GetLibraryHandle(), nullptr);
    // Unloading a record that is not loaded counts as success.
    EXPECT_TRUE(info->Unload());
}

// The descriptor alone is valid, so the record is accepted and the lack of an entry point shows
// only on binding. The empty handle proves that the failed binding leaves no library behind.
TEST_F(ModuleFolder, ModuleWithoutTheExportGivesNullAndStaysUnloaded)
{
    put("TestConditionNoExport.so");
    CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
    ASSERT_TRUE(info->ReadDescriptor(path("TestConditionNoExport.so")));
    EXPECT_EQ(info->GetModuleInterface(), nullptr);
    EXPECT_EQ(info->GetLibraryHandle(), nullptr);
}

// The replacement carries a descriptor that is accepted in its own right, as the first test shows,
// so the refusal must come from the file no longer being the one that was read.
TEST_F(ModuleFolder, FileReplacedAfterTheScanIsNotLoaded)
{
    put("TestCondition.so");
    CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
    ASSERT_TRUE(info->ReadDescriptor(path("TestCondition.so")));
    ASSERT_TRUE(QFile::remove(path("TestCondition.so")));
    put("TestConditionMarker.so", "TestCondition.so");
    EXPECT_EQ(info->GetModuleInterface(), nullptr);
    EXPECT_EQ(info->GetLibraryHandle(), nullptr);
}

// Path and file name point to a module that loads well elsewhere in these tests; what the record
// lacks is a successful ReadDescriptor, and setting the names by hand does not make up for it.
TEST(ModuleRecord, NeverScannedRecordLoadsNothing)
{
    CoItemPtr<CoModuleInfo> info(new CoModuleInfo);
    info->SetPath(QStringLiteral(VANTOR_TEST_MODULES));
    info->SetFile(QStringLiteral("TestCondition.so"));
    EXPECT_TRUE(info->Unload());
    EXPECT_FALSE(info->Load());
    EXPECT_EQ(info->GetModuleInterface(), nullptr);
}

} // namespace

} // namespace modulescantest
