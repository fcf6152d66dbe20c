#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoItemList.h"
#include "core/model/CoSection.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/MemoryBlock.h"
#include "platform/SysError.h"

#include <QFile>

#include <functional>

namespace {

const QString kOpenFailed = QStringLiteral("\nOpen失敗");

class ServiceDataFilesTest : public vtest::ServiceTest
{
  public:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    }

    CoHospital* hospital()
    {
        CoHospital* out = nullptr;
        EXPECT_EQ(service->GetHospital(&out), 1);
        return out;
    }
    CoSections* sections()
    {
        CoSections* out = nullptr;
        EXPECT_EQ(service->GetSections(&out), 1);
        return out;
    }
    CoHolidays* holidays()
    {
        CoHolidays* out = nullptr;
        EXPECT_EQ(service->GetHolidays(&out), 1);
        return out;
    }

    // A ward in the held sections whose folder exists under the given spelling.
    int addWard(const QString& folder, const QString& folderOnDisk)
    {
        CoItem* item = nullptr;
        sections()->AddNew(&item);
        auto* ward = static_cast<CoSection*>(item);
        ward->SetFolder(folder);
        ward->SetID(7);
        if (!folderOnDisk.isEmpty())
            QDir(dataFolder).mkpath(folderOnDisk);
        return ward->GetID();
    }
};

// One file kind of the common folder: how a test edits the held object, saves it, reloads it
// and reads the edit back.
struct FileKind
{
    const char* name;
    QString file;
    std::function<void(ServiceDataFilesTest&)> edit;
    std::function<BOOL(svc::ScheduleService&)> save;
    std::function<BOOL(svc::ScheduleService&)> load;
    std::function<QString(ServiceDataFilesTest&)> read;
};

class CommonFiles : public ServiceDataFilesTest
{
  protected:
    std::vector<FileKind> kinds()
    {
        return {
            {"hospital", QStringLiteral("Hospital.xml"),
             [](ServiceDataFilesTest& t) { t.hospital()->SetName(QStringLiteral("市立中央病院")); },
             [this](svc::ScheduleService& s) { return s.SaveHospital(hospital()); },
             [](svc::ScheduleService& s) { return s.LoadHospital(); },
             [](ServiceDataFilesTest& t) { return t.hospital()->GetName(); }},
            {"sections", QStringLiteral("Sections.xml"),
             [](ServiceDataFilesTest& t) {
                 CoItem* ward = nullptr;
                 t.sections()->AddNew(&ward);
                 static_cast<CoSection*>(ward)->SetName(QStringLiteral("東病棟"));
             },
             [this](svc::ScheduleService& s) { return s.SaveSections(sections()); },
             [](svc::ScheduleService& s) { return s.LoadSections(); },
             [](ServiceDataFilesTest& t) {
                 CoSections* s = t.sections();
                 return s->GetCount() == 1 ? static_cast<CoSection*>(s->GetItem(0))->GetName() : QString();
             }},
            {"holidays", QStringLiteral("Holiday.xml"),
             [](ServiceDataFilesTest& t) {
                 CoItem* day = nullptr;
                 t.holidays()->AddNew(&day);
                 static_cast<CoHoliday*>(day)->SetName(QStringLiteral("創立記念日"));
             },
             [this](svc::ScheduleService& s) { return s.SaveHolidays(holidays()); },
             [](svc::ScheduleService& s) { return s.LoadHolidays(); },
             [](ServiceDataFilesTest& t) {
                 CoHolidays* h = t.holidays();
                 return h->GetCount() > 0 ? static_cast<CoHoliday*>(h->GetItem(h->GetCount() - 1))->GetName()
                                          : QString();
             }},
        };
    }
};

TEST_F(CommonFiles, MissingFilesGiveTheDefaults)
{
    for (const FileKind& k : kinds()) {
        const QString before = k.read(*this);
        EXPECT_EQ(k.load(*service), 1) << k.name;
        EXPECT_EQ(k.read(*this), before) << k.name;
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(sections()->GetByID(1), sections()->GetCommon());
}

TEST_F(CommonFiles, EachKindIsSavedAndLoadedBack)
{
    for (const FileKind& k : kinds()) {
        k.edit(*this);
        const QString edited = k.read(*this);
        ASSERT_FALSE(edited.isEmpty()) << k.name;
        EXPECT_EQ(k.save(*service), 1) << k.name;
        EXPECT_TRUE(QFile::exists(commonFile(k.file))) << k.name;

        // A fresh service reads what the first one wrote.
        vtest::ServicePtr other{new svc::ScheduleService};
        ASSERT_EQ(other->SetDataFolder(dataFolder), 1);
        std::swap(service, other);
        EXPECT_EQ(k.load(*service), 1) << k.name;
        EXPECT_EQ(k.read(*this), edited) << k.name;
        std::swap(service, other);
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommonFiles, AnUnmodifiedObjectWritesNothing)
{
    for (const FileKind& k : kinds()) {
        EXPECT_EQ(k.save(*service), 1) << k.name;
        EXPECT_FALSE(QFile::exists(commonFile(k.file))) << k.name;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(CommonFiles, AFailedSaveKeepsTheEditsAndAFailedLoadTheHeldObject)
{
    for (const FileKind& k : kinds()) {
        // A folder where the file should be: neither opening for reading nor for writing works.
        ASSERT_TRUE(QDir().mkpath(commonFile(k.file)));
        k.edit(*this);
        const QString edited = k.read(*this);
        messages.shown.clear();

        EXPECT_EQ(k.save(*service), 0) << k.name;
        EXPECT_EQ(k.load(*service), 0) << k.name;
        ASSERT_EQ(messages.shown.size(), 2u) << k.name;
        for (const auto& m : messages.shown)
            EXPECT_TRUE(m.text.endsWith(kOpenFailed)) << m.text;
        EXPECT_EQ(k.read(*this), edited) << k.name;

        ASSERT_TRUE(QDir().rmdir(commonFile(k.file)));
        EXPECT_EQ(k.save(*service), 1) << k.name;
        EXPECT_EQ(k.load(*service), 1) << k.name;
        EXPECT_EQ(k.read(*this), edited) << k.name;
    }
}

TEST_F(ServiceDataFilesTest, ArchiveErrorsAreShownAndLeaveTheHeldObject)
{
    hospital()->SetName(QStringLiteral("保存済み"));
    ASSERT_EQ(service->SaveHospital(hospital()), 1);
    const QString saved = vtest::readText(commonFile(QStringLiteral("Hospital.xml")));
    CoItem* day = nullptr;
    holidays()->AddNew(&day);
    ASSERT_EQ(service->SaveHolidays(holidays()), 1);
    const QByteArray holidayFile = vtest::readBytes(commonFile(QStringLiteral("Holiday.xml")));

    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        QString message;
    };
    const QString hospitalPath = commonFile(QStringLiteral("Hospital.xml"));
    const std::vector<Case> cases = {
        {"not a data file", [&] { vtest::writeText(hospitalPath, QStringLiteral("hello")); },
         QStringLiteral("ヘッダがありません。\nまたは、Dorvaneファイルではありません。") + kOpenFailed},
        {"another kind",
         [&] {
             QFile f(hospitalPath);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(holidayFile);
         },
         QStringLiteral("ファイルＩＤが違います。") + kOpenFailed},
        {"cut short", [&] { vtest::writeText(hospitalPath, saved.left(saved.size() - 40)); },
         QStringLiteral("データが壊れています。") + kOpenFailed},
    };
    CoHospital* held = hospital();
    for (const Case& c : cases) {
        c.spoil();
        messages.shown.clear();
        EXPECT_EQ(service->LoadHospital(), 0) << c.name;
        EXPECT_EQ(messages.texts(), std::vector<QString>{c.message}) << c.name;
        EXPECT_EQ(hospital(), held) << c.name;
        EXPECT_EQ(held->GetName(), QStringLiteral("保存済み")) << c.name;
    }
}

TEST_F(ServiceDataFilesTest, UnknownSectionsAndMissingFolders)
{
    const int ward = addWard(QStringLiteral("Gone"), QString());
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));
    object->SetName(QStringLiteral("x"));

    struct Case
    {
        int section;
        bool save;
        QString message;
    };
    const std::vector<Case> cases = {
        {99, false, QStringLiteral("病棟がありません。")},
        {99, true, QStringLiteral("病棟がありません。")},
        // Saving into the open ward with none open.
        {service->GetSectionId(), true, QStringLiteral("病棟がありません。")},
        {ward, false, plat::errorText(plat::ERROR_PATH_NOT_FOUND) + kOpenFailed},
        {ward, true, plat::errorText(plat::ERROR_PATH_NOT_FOUND) + kOpenFailed},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        const BOOL result = c.save ? service->SaveObject(c.section, object.get(), 0x10006,
                                                         QStringLiteral("Own.xml"), QStringLiteral("Own"))
                                   : service->LoadObject(c.section, object.get(), 0x10006,
                                                         QStringLiteral("Own.xml"), QStringLiteral("Own"));
        EXPECT_EQ(result, 0) << c.section;
        EXPECT_EQ(messages.texts(), std::vector<QString>{c.message}) << c.section;
        EXPECT_EQ(object->IsModified(), 1);
    }

    // An object that is not modified is never written, so no ward is needed for it.
    CoItemPtr<CoHospital> unchanged(new CoHospital(service.get()));
    messages.shown.clear();
    EXPECT_EQ(
        service->SaveObject(0, unchanged.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
        1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ServiceDataFilesTest, WardFoldersAreFoundWhateverTheCaseButNeverOutsideTheDataFolder)
{
    const int ward = addWard(QStringLiteral("East"), QStringLiteral("EAST"));
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));
    object->SetName(QStringLiteral("病棟の記録"));
    ASSERT_EQ(
        service->SaveObject(ward, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
        1);
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/EAST/Own.xml")));
    CoItemPtr<CoHospital> back(new CoHospital(service.get()));
    ASSERT_EQ(
        service->LoadObject(ward, back.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")), 1);
    EXPECT_EQ(back->GetName(), QStringLiteral("病棟の記録"));

    static_cast<CoSection*>(sections()->GetByID(ward))->SetFolder(QStringLiteral(".."));
    object->SetName(QStringLiteral("外"));
    messages.shown.clear();
    EXPECT_EQ(
        service->SaveObject(ward, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
        0);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(QFile::exists(QFileInfo(dataFolder).dir().filePath(QStringLiteral("Own.xml"))));
}

TEST_F(ServiceDataFilesTest, AnObjectMakesTheRoundTripThroughMemory)
{
    CoHospital* source = hospital();
    source->SetName(QStringLiteral("記憶の病院"));
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_SHARE, 10);
    ASSERT_NE(block, nullptr);

    EXPECT_EQ(service->SaveObjectToMemory(block, source, QStringLiteral("Payload")), 1);
    std::uint32_t header[12] = {};
    EXPECT_EQ(service->ReadMemoryHeader(block, header), 1);
    EXPECT_EQ(header[4], std::uint32_t(DFK_MEMORY));
    EXPECT_EQ(service->ReadMemoryHeader(block, nullptr), 1);
    // The copy in memory is no save: the held object still has its edit to write.
    EXPECT_EQ(source->IsModified(), 1);

    CoItemPtr<CoHospital> copy(new CoHospital(service.get()));
    EXPECT_EQ(service->LoadObjectFromMemory(block, copy.get(), QStringLiteral("Payload")), 1);
    EXPECT_EQ(copy->GetName(), QStringLiteral("記憶の病院"));
    EXPECT_TRUE(messages.shown.empty());
    plat::GlobalFree(block);
}

TEST_F(ServiceDataFilesTest, AMemoryBlockOfOtherDataIsRefused)
{
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GHND, 64);
    std::memcpy(plat::GlobalLock(block), "not an archive", 14);
    plat::GlobalUnlock(block);
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));

    EXPECT_EQ(service->ReadMemoryHeader(block, nullptr), 0);
    EXPECT_EQ(service->LoadObjectFromMemory(block, object.get(), QStringLiteral("Payload")), 0);
    EXPECT_EQ(
        messages.texts(),
        std::vector<QString>{QStringLiteral("ヘッダがありません。\nまたは、Dorvaneファイルではありません。") +
                             kOpenFailed});
    plat::GlobalFree(block);
}

TEST_F(ServiceDataFilesTest, GettersNeedSomewhereToWrite)
{
    EXPECT_EQ(service->GetHospital(nullptr), 0);
    EXPECT_EQ(service->GetSections(nullptr), 0);
    EXPECT_EQ(service->GetHolidays(nullptr), 0);
    EXPECT_EQ(hospital()->GetOwner(), service.get());
    EXPECT_EQ(sections()->GetOwner(), service.get());
}

TEST_F(ServiceDataFilesTest, UsedItemListsHoldTheItemsInUseInOrder)
{
    struct Case
    {
        std::vector<BOOL> inUse;
        std::vector<int> listed;
    };
    const std::vector<Case> cases = {{{1, 0, 1}, {0, 2}}, {{0, 0}, {}}, {{}, {}}, {{1, 1}, {0, 1}}};
    for (const Case& c : cases) {
        CoItemPtr<CoHolidays> days(new CoHolidays(service.get()));
        for (BOOL use : c.inUse) {
            CoItem* day = nullptr;
            days->AddNew(&day);
            day->SetIsUse(use);
        }
        CoItemPtr<CoItemList> list(service->CreateUsedItemList(service.get(), days.get()));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetOwner(), service.get());
        ASSERT_EQ(list->GetCount(), int(c.listed.size()));
        for (size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(list->GetItem(int(i)), days->GetItem(c.listed[i]));
    }
    CoItemPtr<CoItemList> empty(service->CreateItemList(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCount(), 0);
}

TEST(ServiceDataFolderTest, OnlyAFolderWithACommonFolderIsADataFolder)
{
    vtest::MessageRecorder messages;
    vtest::TempFolder root;
    QDir(root.path()).mkpath(QStringLiteral("good/common"));
    QDir(root.path()).mkpath(QStringLiteral("upper/Common"));
    QDir(root.path()).mkpath(QStringLiteral("bad/commons"));
    vtest::writeText(root.filePath(QStringLiteral("file")), QStringLiteral("x"));
    vtest::ServicePtr service{new svc::ScheduleService};
    // Without a data folder there is no file to read.
    EXPECT_EQ(service->LoadHospital(), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<QString>{plat::errorText(plat::ERROR_PATH_NOT_FOUND) + kOpenFailed});
    messages.shown.clear();

    const std::vector<std::pair<QString, BOOL>> cases = {
        {root.filePath(QStringLiteral("good")), 1}, {root.filePath(QStringLiteral("upper")), 1},
        {root.filePath(QStringLiteral("bad")), 0},  {root.filePath(QStringLiteral("file")), 0},
        {root.filePath(QStringLiteral("none")), 0}, {QString(), 0}};
    for (const auto& [path, is] : cases)
        EXPECT_EQ(service->IsDataFolder(path), is) << path;

    const QString good = root.filePath(QStringLiteral("good"));
    ASSERT_EQ(service->SetDataFolder(good), 1);
    const QString bad = root.filePath(QStringLiteral("bad"));
    EXPECT_EQ(service->SetDataFolder(bad), 0);
    EXPECT_EQ(service->GetDataFolder(), good);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, bad + QStringLiteral("は\nDorvaneのデータフォルダではありません"));
    EXPECT_EQ(messages.shown[0].style, MB_OK | MB_ICONEXCLAMATION);
    // The folder already set is taken at once, even after it stopped being a data folder.
    QDir(good).rmdir(QStringLiteral("common"));
    EXPECT_EQ(service->SetDataFolder(good), 1);
}

} // namespace
