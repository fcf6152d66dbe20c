// The plug-in modules as the service finds and uses them: the scan of a folder, the manager
// lists brought in line with the modules at every load, the objects the modules make, and the
// tools switched on and off. The test modules are copied into a folder of each test's own.
#include "core/interfaces/CoDataFiles.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleInfo.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/service/ServiceMessages.h"
#include "core/service/ServiceStartup.h"
#include "core/service/tests/ServiceFixture.h"
#include "testing/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicemodulestest {

namespace {

struct Entry
{
    QString file;
    BOOL inUse;
};

// One line of a manager list as the reconciliation leaves it.
using Line = std::tuple<QString, int, int, BOOL>; // file, kind id, order, in use

class ServiceModulesTest : public vtest::ServiceTest
{
  protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_TRUE(modules.isValid());
    }

    // A built test module under the name a test gives it.
    void put(const QString& built, const QString& as)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_TEST_MODULES "/") + built, modules.filePath(as)))
            << built;
    }
    void scan() { ASSERT_EQ(service->ScanModules(modules.path()), 1); }
    CoModuleInfo* record(const QString& file) const
    {
        for (CoModuleInfo* r : service->moduleRecords())
            if (r->GetFile() == file)
                return r;
        return nullptr;
    }
    bool loaded(const QString& file) const { return record(file) && record(file)->GetLibraryHandle(); }

    int addWard()
    {
        EXPECT_EQ(service->SetDataFolder(dataFolder), 1);
        CoSections* sections = nullptr;
        service->GetSections(&sections);
        CoItem* item = nullptr;
        sections->AddNew(&item);
        auto* ward = static_cast<CoSection*>(item);
        ward->SetFolder(QStringLiteral("West"));
        ward->SetID(7);
        QDir(dataFolder).mkpath(QStringLiteral("West"));
        return ward->GetID();
    }

    void writeList(int section, std::int32_t fileKind, const QString& name, const std::vector<Entry>& entries)
    {
        CoItemPtr<CoModuleManager> list(new CoModuleManager(service.get()));
        for (const Entry& e : entries) {
            CoItem* item = nullptr;
            ASSERT_EQ(list->AddNew(&item), 1);
            auto* entry = static_cast<CoConditionModule*>(item);
            entry->SetFile(e.file);
            entry->SetPath(modules.path());
            entry->SetNo(0);
            entry->SetIsUse(e.inUse);
        }
        // A store keeps the elements of a file it did not read, so the list starts from nothing.
        QFile::remove(service->sectionFolder(section) + name + QStringLiteral(".xml"));
        ASSERT_EQ(service->SaveObject(section, list.get(), fileKind, name + QStringLiteral(".xml"), name), 1);
    }

    static std::vector<Line> lines(CoModuleManager* list)
    {
        std::vector<Line> out;
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* e = static_cast<CoConditionModule*>(list->GetItem(i));
            out.emplace_back(e->GetFile(), e->GetContentID(), e->GetOrder(), e->GetIsUse());
        }
        return out;
    }
    static std::vector<int> ids(CoCollection* objects)
    {
        std::vector<int> out;
        for (int i = 0; i < objects->GetCount(); ++i)
            out.push_back(objects->GetItem(i)->GetID());
        return out;
    }

    CoModuleManager* conditionManager()
    {
        CoModuleManager* out = nullptr;
        service->GetConditionManager(&out);
        return out;
    }
    CoConditionSets* conditions()
    {
        CoConditionSets* out = nullptr;
        service->GetConditions(&out);
        return out;
    }
    CoEngines* engines()
    {
        CoEngines* out = nullptr;
        service->GetEngines(&out);
        return out;
    }
    // Gives a tool an order no tool is made with, leaving it unmodified.
    static void markTool(CoItem* tool, int order)
    {
        ASSERT_NE(tool, nullptr);
        tool->SetOrder(order);
        tool->SetModified(0);
    }
    CoTools* tools(BOOL common)
    {
        CoTools* out = nullptr;
        service->GetTools(&out, common);
        return out;
    }

    QTemporaryDir modules;
};

TEST_F(ServiceModulesTest, ScanKeepsTheModulesOfTheFolderInNameOrderButNotTheCoreLibrary)
{
    put("TestCondition.so", "B.so");
    put("TestWardTool.so", "A.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_SCHEDULE_LIBRARY), modules.filePath("libSchedule.so")));
    ASSERT_TRUE(QDir(modules.path()).mkdir(QStringLiteral("C.so")));

    scan();

    std::vector<std::pair<QString, int>> found;
    for (CoModuleInfo* r : service->moduleRecords()) {
        found.emplace_back(r->GetFile(), r->GetModuleType());
        EXPECT_EQ(r->GetPath(), modules.path());
        EXPECT_EQ(r->GetLibraryHandle(), nullptr);
        EXPECT_EQ(r->GetOwner(), service.get());
    }
    EXPECT_EQ(found, (std::vector<std::pair<QString, int>>{{"A.so", 4}, {"B.so", 1}}));

    QTemporaryDir empty;
    EXPECT_EQ(service->ScanModules(empty.path()), 0);
    EXPECT_EQ(service->moduleRecords().size(), 2u);
}

// The modules' folder is written into ward files: a start from another folder must find the same
// modules there, so it is absolute whatever name the loader was given.
TEST(ModuleFolderTest, TheFolderOfTheCoreLibraryIsAbsoluteWhateverNameTheLoaderKept)
{
    const QString here = QDir::currentPath();
    const struct
    {
        const char* loaded;
        QString folder;
    } cases[] = {
        {"./build/bin/libSchedule.so", here + QStringLiteral("/build/bin")},
        {"bin/../lib/libSchedule.so", here + QStringLiteral("/lib")},
        {"libSchedule.so", here},
        {"/opt/dorvane/bin/libSchedule.so", QStringLiteral("/opt/dorvane/bin")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::folderOfLoadedFile(QString::fromLatin1(c.loaded)), c.folder) << c.loaded;
    const QString folder = svc::coreLibraryFolder();
    EXPECT_TRUE(QDir::isAbsolutePath(folder)) << qPrintable(folder);
}

TEST_F(ServiceModulesTest, ConditionListsFollowTheModulesFoundAndTheTemplatesGainEveryKind)
{
    put("TestCondition.so", "A.so");
    put("TestCondition.so", "B.so");
    put("TestConditionWish.so", "Wish.so");
    put("TestConditionKind5.so", "Five.so");
    scan();
    const int ward = addWard();
    writeList(ward, DFK_CONDITIONMANAGER, "ConditionManager",
              {{"Gone.so", 1}, {"B.so", 1}, {"A.so", 1}, {"Five.so", 0}, {"Wish.so", 1}});

    ASSERT_EQ(service->LoadConditionModules(ward), 1);

    // The missing module's entry is gone; orders run by kind id, then list order; of two entries
    // of kind 11 in use the first in the list stays in use, whatever the scan order.
    EXPECT_EQ(lines(conditionManager()),
              (std::vector<Line>{
                  {"Wish.so", 4, 1, 1}, {"Five.so", 5, 2, 0}, {"B.so", 11, 3, 1}, {"A.so", 11, 4, 0}}));
    EXPECT_FALSE(conditionManager()->IsModified());
    EXPECT_TRUE(loaded("B.so"));
    EXPECT_TRUE(loaded("Wish.so"));
    EXPECT_FALSE(loaded("A.so"));
    EXPECT_FALSE(loaded("Five.so"));

    // A set for every kind but the wishes: kind 5 only listed, not in use, so it gets the stand-in.
    EXPECT_EQ(ids(conditions()), (std::vector<int>{5, 11}));
    auto* five = static_cast<CoConditionSet*>(conditions()->GetByID(5));
    auto* eleven = static_cast<CoConditionSet*>(conditions()->GetByID(11));
    EXPECT_FALSE(five->GetIsUse());
    EXPECT_TRUE(eleven->GetIsUse());
    EXPECT_EQ(eleven->GetName(), QStringLiteral("試験条件"));
    EXPECT_EQ(eleven->GetParent(), conditions());
    EXPECT_EQ(eleven->GetOwner(), service.get());
    EXPECT_TRUE(messages.shown.empty());

    // Once no entry of kind 11 is in use its set is a stand-in and no module of it stays loaded.
    writeList(ward, DFK_CONDITIONMANAGER, "ConditionManager", {{"B.so", 0}, {"A.so", 0}});
    ASSERT_EQ(service->LoadConditionModules(ward), 1);
    // The modules the list no longer names come back as new entries in use, in scan order.
    EXPECT_EQ(lines(conditionManager()),
              (std::vector<Line>{
                  {"Wish.so", 4, 1, 1}, {"Five.so", 5, 2, 1}, {"B.so", 11, 3, 0}, {"A.so", 11, 4, 0}}));
    EXPECT_FALSE(loaded("B.so"));
    ASSERT_NE(conditions()->GetByID(11), nullptr);
    EXPECT_FALSE(conditions()->GetByID(11)->GetIsUse());
}

TEST_F(ServiceModulesTest, ExactlyOneEngineIsInUseAfterTheLoad)
{
    put("TestEngine1.so", "One.so");
    put("TestEngine2.so", "Two.so");
    scan();
    const int ward = addWard();
    writeList(ward, DFK_ENGINEMANAGER, "EngineManager", {{"One.so", 1}, {"Two.so", 1}});
    struct Case
    {
        BOOL first, second; // as the file holds them
        BOOL expectFirst, expectSecond;
    };
    const Case cases[] = {{0, 0, 1, 0}, {1, 1, 1, 0}, {0, 1, 0, 1}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(service->LoadEngineModules(ward), 1);
        ASSERT_EQ(ids(engines()), (std::vector<int>{1, 2}));
        engines()->SetIsUseAt(0, c.first);
        engines()->SetIsUseAt(1, c.second);
        ASSERT_EQ(service->SaveObject(ward, engines(), DFK_ENGINES, "Engines.xml", "Engines"), 1);

        ASSERT_EQ(service->LoadEngineModules(ward), 1);

        ASSERT_EQ(ids(engines()), (std::vector<int>{1, 2}));
        EXPECT_EQ(engines()->GetIsUseAt(0), c.expectFirst) << c.first << c.second;
        EXPECT_EQ(engines()->GetIsUseAt(1), c.expectSecond) << c.first << c.second;
        EXPECT_EQ(engines()->GetItem(0)->GetOwner(), service.get());
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ServiceModulesTest, WardToolsListenFromTheirAttachUntilTheWardCloses)
{
    put("TestWardTool.so", "Tool.so");
    put("TestEngine1.so", "Engine.so");
    scan();
    const int ward = addWard();
    writeList(ward, DFK_TOOLMANAGER, "ToolManager", {{"Tool.so", 1}});
    writeList(ward, DFK_ENGINEMANAGER, "EngineManager", {{"Engine.so", 1}});

    ASSERT_EQ(service->LoadWardModules(ward), 1);
    EXPECT_EQ(ids(tools(0)), std::vector<int>{1});
    EXPECT_EQ(ids(engines()), std::vector<int>{1});
    EXPECT_TRUE(tools(1)->GetCount() == 0);
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_TRUE(messages.shown.empty());

    ASSERT_EQ(service->AttachTools(0, 1), 1);
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("試験ツール 1/2")});

    // Loading the ward's lists again replaces the tools; the deleted one is not called again.
    ASSERT_EQ(service->LoadToolModules(ward), 1);
    ASSERT_EQ(service->AttachTools(0, 1), 1);
    messages.shown.clear();
    service->Notify(SEV_OPEN, SES_BEGIN);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("試験ツール 2/1")});

    ASSERT_EQ(service->CloseWard(), 1);
    messages.shown.clear();
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ServiceModulesTest, AnOpenedWardHasItsModulesItsToolsAndWishConditionsInEveryPeriod)
{
    put("TestWardTool.so", "Tool.so");
    put("TestConditionWish.so", "Wish.so");
    put("TestConditionKind5.so", "Kind5.so");
    scan();
    const int ward = addWard();
    CoSections* sections = nullptr;
    service->GetSections(&sections);
    ASSERT_EQ(service->SaveSections(sections), 1);
    writeList(ward, DFK_TOOLMANAGER, "ToolManager", {{"Tool.so", 1}});
    writeList(ward, DFK_CONDITIONMANAGER, "ConditionManager", {{"Wish.so", 1}, {"Kind5.so", 1}});

    ASSERT_EQ(service->OpenWard(ward, CoDate(2004, 2, 10).Pack(), QString(), 0), 1);
    // The wish conditions are kept per period, never among the templates.
    EXPECT_EQ(ids(conditions()), std::vector<int>{5});
    for (int period = 0; period < 3; ++period) {
        CoConditionSets* periodConditions = nullptr;
        ASSERT_EQ(service->GetPeriodConditions(&periodConditions, period), 1);
        EXPECT_EQ(ids(periodConditions), std::vector<int>{WishDuty}) << period;
        EXPECT_EQ(periodConditions->GetManager(), conditionManager()) << period;
        EXPECT_EQ(periodConditions->IsModified(), 0) << period;
    }
    messages.shown.clear();
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_EQ(messages.shown.size(), 1u);
    ASSERT_EQ(service->CloseWard(), 1);
    messages.shown.clear();
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_TRUE(messages.shown.empty());
    CoConditionSets* none = nullptr;
    EXPECT_EQ(service->GetPeriodConditions(&none, 1), 0);
}

TEST_F(ServiceModulesTest, AListThatCannotBeReadStopsTheWardsLoad)
{
    put("TestEngine1.so", "Engine.so");
    scan();
    const int ward = addWard();
    writeList(ward, DFK_ENGINEMANAGER, "EngineManager", {{"Engine.so", 1}});
    // A file of another kind under the condition list's name.
    CoItemPtr<CoModuleManager> other(new CoModuleManager(service.get()));
    other->MarkModified();
    ASSERT_EQ(service->SaveObject(ward, other.get(), DFK_TOOLMANAGER, "ConditionManager.xml", "ToolManager"),
              1);

    EXPECT_EQ(service->LoadWardModules(ward), 0);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(engines()->GetCount(), 0);
    EXPECT_FALSE(loaded("Engine.so"));
}

TEST_F(ServiceModulesTest, CommonToolsOfTheDataFolderListenAndAreReplacedWithIt)
{
    put("TestCommonTool.so", "Log.so");
    put("TestWardTool.so", "Tool.so");
    scan();

    ASSERT_EQ(service->SetDataFolder(dataFolder), 1);

    CoModuleManager* list = nullptr;
    service->GetToolManager(&list, 1);
    EXPECT_EQ(lines(list), (std::vector<Line>{{"Log.so", 2, 1, 1}}));
    EXPECT_EQ(ids(tools(1)), std::vector<int>{2});
    EXPECT_EQ(tools(0)->GetCount(), 0);
    // The tool is marked, so a tool made anew tells itself from it wherever it lies in memory.
    constexpr int kMarked = 7777;
    markTool(tools(1)->GetItem(0), kMarked);
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("試験共通ツール 1/2")});

    // Another data folder: the tool is made anew, and only the new one listens.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("common")));
    ASSERT_EQ(service->SetDataFolder(other.path()), 1);
    ASSERT_EQ(ids(tools(1)), std::vector<int>{2});
    EXPECT_NE(tools(1)->GetItem(0)->GetOrder(), kMarked);
    messages.shown.clear();
    service->Notify(SEV_OPEN, SES_END);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("試験共通ツール 2/2")});

    // Reading the tool file again while the tools listen: the tools read take their place.
    ASSERT_EQ(service->SaveTools(1), 1);
    markTool(tools(1)->GetItem(0), kMarked);
    ASSERT_EQ(service->LoadTools(1), 1);
    ASSERT_EQ(ids(tools(1)), std::vector<int>{2});
    EXPECT_NE(tools(1)->GetItem(0)->GetOrder(), kMarked);
    messages.shown.clear();
    service->Notify(SEV_SAVE, SES_END);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("試験共通ツール 1/2")});

    // A ward's closing leaves the common tools listening.
    service->CloseWard();
    messages.shown.clear();
    service->Notify(SEV_SAVE, SES_BEGIN);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("試験共通ツール 1/1")});
}

// A damaged file of paper or tool settings.
struct DamagedSettingsCase
{
    const char* what;
    bool common;
    const char* file;
    BOOL forReference;
};

class DamagedSettingsTest : public ServiceModulesTest,
                            public ::testing::WithParamInterface<DamagedSettingsCase>
{
  protected:
    static QByteArray bytesOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The test tools scanned and the settings file's folder made; call it in ASSERT_NO_FATAL_FAILURE.
    void prepare()
    {
        put("TestWardTool.so", "Tool.so");
        put("TestCommonTool.so", "Log.so");
        scan();
        folder = dataFolder + (GetParam().common ? QStringLiteral("/common/") : QStringLiteral("/West/"));
        ASSERT_TRUE(QDir().mkpath(folder));
        path = folder + QString::fromUtf8(GetParam().file);
    }

    // The ward, saved in the list of wards, with the ward's tool in its list; its id.
    int wardWithTool()
    {
        const int ward = addWard();
        CoSections* sections = nullptr;
        service->GetSections(&sections);
        EXPECT_EQ(service->SaveSections(sections), 1);
        writeList(ward, DFK_TOOLMANAGER, "ToolManager", {{"Tool.so", 1}});
        return ward;
    }

    QString folder; // holds the settings file
    QString path;   // the settings file
};

TEST_P(DamagedSettingsTest, IsNamedAndSetAsideAndTheWardOpensWithItsSettingsNew)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    const QByteArray damaged("not a data file");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(damaged) == damaged.size());
    }
    const int ward = wardWithTool();

    ASSERT_EQ(service->OpenWard(ward, CoDate(2004, 2, 10).Pack(), QString(), GetParam().forReference), 1);
    const QStringList aside = QDir(folder).entryList(
        {QString::fromUtf8(GetParam().file) + QStringLiteral(".damaged-*")}, QDir::Files);
    const QString named = svc::errorMessageText(ARCERR_BADHEADER, QDir::toNativeSeparators(path)) + u'\n';
    if (GetParam().forReference) {
        // The ward's files belong to its holder.
        EXPECT_TRUE(aside.isEmpty());
        EXPECT_EQ(bytesOf(path), damaged);
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{
                      named + QStringLiteral("このファイルは読まずに、設定を初期の状態にして開きます。")});
    } else {
        ASSERT_EQ(aside.size(), 1);
        const QString asidePath = folder + aside[0];
        EXPECT_EQ(bytesOf(asidePath), damaged);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(messages.texts(),
                  std::vector<QString>{
                      named + QStringLiteral(
                                  "このファイルは「%1」に名前を変えて残し、設定を初期の状態にして開きます。")
                                  .arg(QDir::toNativeSeparators(asidePath))});
    }
    // Every tool of the lists is there, with new settings.
    EXPECT_EQ(ids(tools(0)), std::vector<int>{1});
    EXPECT_EQ(ids(tools(1)), std::vector<int>{2});
    CoPapers* papers = nullptr;
    ASSERT_EQ(service->GetPapers(&papers), 1);
    EXPECT_EQ(papers->GetCount(), 0);
    if (!GetParam().forReference) {
        // The settings are saved anew where the damaged file was.
        tools(GetParam().common)->MarkModified();
        ASSERT_EQ(service->SaveTools(GetParam().common), 1);
        papers->MarkModified();
        ASSERT_EQ(service->SavePapers(papers), 1);
        messages.shown.clear();
        ASSERT_EQ(service->OpenWard(ward, CoDate(2004, 2, 10).Pack(), QString(), 0), 1);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_TRUE(QFileInfo::exists(path));
    }
}

// Another user of the data folder puts a folder, FIFO, socket, device or link where the file of
// paper or tool settings belongs. It is named and never opened nor followed, the ward opens with
// those settings new, and the holder of the ward moves it aside, so that the settings can be saved
// at the name again.
TEST_P(DamagedSettingsTest, AnythingButAFileInItsPlaceIsNamedAndTheWardOpensWithItsSettingsNew)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_TRUE(vtest::shareWithOtherUser(folder));
    const QString name = QString::fromUtf8(GetParam().file);
    const int ward = wardWithTool();
    const QString anew = QStringLiteral("設定を初期の状態にして開きます。");
    // The common settings are read as the data folder is opened, the ward's as the ward opens.
    const auto open = [&](BOOL forReference) {
        if (GetParam().common) {
            ASSERT_EQ(service->LoadCommonToolModules(), 1);
        }
        ASSERT_EQ(service->OpenWard(ward, CoDate(2004, 2, 10).Pack(), QString(), forReference), 1)
            << "the ward opens";
    };
    // A file of the user's own outside the data folder, which a link there must never reach.
    const QString mine = outside.filePath(QStringLiteral("mine.xml"));
    const QByteArray myOwn("my own settings");
    {
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(myOwn) == myOwn.size());
    }

    struct Planted
    {
        std::string what;
        std::function<bool()> plant;
        QString refused; // what the refusal says
        QString why;     // in the name it is set aside under
    };
    std::vector<Planted> planted;
    for (const vtest::Odd odd :
         {vtest::Odd::Fifo, vtest::Odd::Folder, vtest::Odd::Socket, vtest::Odd::Device}) {
        // Only the superuser makes a device node.
        if (odd != vtest::Odd::Device || geteuid() == 0)
            planted.push_back({vtest::oddName(odd),
                               [&, odd] { return vtest::plantOddAsOtherUser(odd, path); },
                               QStringLiteral("「%1」はファイルではないため、使用できません。").arg(path),
                               QStringLiteral("not-a-file")});
    }
    planted.push_back({"link", [&] { return vtest::plantLinkAsOtherUser(mine, path); },
                       QStringLiteral("「%1」はリンクのため、使用できません。").arg(path),
                       QStringLiteral("link")});

    for (const Planted& thing : planted) {
        SCOPED_TRACE(thing.what);
        ASSERT_TRUE(thing.plant());
        const vtest::Entry stands = vtest::entryAt(path);
        messages.shown.clear();
        ASSERT_NO_FATAL_FAILURE(open(GetParam().forReference));
        const QStringList aside = QDir(folder).entryList({name + u'.' + thing.why + QStringLiteral("-*")},
                                                         QDir::AllEntries | QDir::System);
        // Every tool of the lists is there, with new settings.
        EXPECT_EQ(ids(tools(0)), std::vector<int>{1});
        EXPECT_EQ(ids(tools(1)), std::vector<int>{2});
        CoPapers* papers = nullptr;
        ASSERT_EQ(service->GetPapers(&papers), 1);
        EXPECT_EQ(papers->GetCount(), 0);
        if (GetParam().forReference) {
            // The ward's files belong to its holder.
            EXPECT_TRUE(aside.isEmpty());
            EXPECT_EQ(vtest::entryAt(path), stands);
            EXPECT_EQ(messages.texts(),
                      std::vector<QString>{thing.refused + QStringLiteral("\n読まずに、") + anew});
        } else {
            ASSERT_EQ(aside.size(), 1);
            const QString asidePath = folder + aside[0];
            EXPECT_EQ(vtest::entryAt(asidePath), stands) << "moved aside as it stood";
            EXPECT_EQ(vtest::entryAt(path), vtest::Entry{}) << "the name is free";
            EXPECT_EQ(messages.texts(),
                      std::vector<QString>{thing.refused + u'\n' +
                                           QStringLiteral("「%1」に名前を変えて残し、").arg(asidePath) +
                                           anew});
            // The settings are saved anew at the name, and read back without a word.
            tools(GetParam().common)->MarkModified();
            ASSERT_EQ(service->SaveTools(GetParam().common), 1);
            papers->MarkModified();
            ASSERT_EQ(service->SavePapers(papers), 1);
            EXPECT_EQ(vtest::entryAt(path).type, mode_t(S_IFREG));
            messages.shown.clear();
            ASSERT_NO_FATAL_FAILURE(open(0));
            EXPECT_TRUE(messages.shown.empty());
            ASSERT_TRUE(QFile::remove(path));
            const QByteArray native = asidePath.toLocal8Bit();
            if (::rmdir(native.constData()) != 0) {
                ASSERT_EQ(::unlink(native.constData()), 0);
            }
        }
        EXPECT_EQ(bytesOf(mine), myOwn) << "the user's own file, untouched";
        service->CloseWard();
        const QByteArray native = path.toLocal8Bit();
        if (::rmdir(native.constData()) != 0)
            ::unlink(native.constData());
    }

    // A link in place of the folder that holds the file is no settings file's to set aside: the
    // read is refused, naming the link, and nothing is renamed.
    const QString holder = folder.chopped(1);
    const QString real = holder + QStringLiteral(".real");
    ASSERT_TRUE(QDir().rename(holder, real));
    ASSERT_TRUE(QFile::link(real, holder));
    messages.shown.clear();
    const int section = GetParam().common ? 1 : ward;
    EXPECT_EQ(
        name == QStringLiteral("Papers.xml") ? service->LoadPapers(section) : service->LoadTools(section), 0);
    EXPECT_EQ(
        messages.texts(),
        std::vector<QString>{QStringLiteral("「%1」はリンクのため、使用できません。\n%2").arg(holder, path)});
    EXPECT_EQ(QDir(real).entryList({name + QStringLiteral(".*")}, QDir::AllEntries | QDir::System),
              QStringList{});
    ASSERT_TRUE(QFile::remove(holder));
    ASSERT_TRUE(QDir().rename(real, holder));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSettingsTest,
                         ::testing::Values(DamagedSettingsCase{"ward_papers", false, "Papers.xml", 0},
                                           DamagedSettingsCase{"ward_tools", false, "Tools.xml", 0},
                                           DamagedSettingsCase{"common_tools", true, "Tools.xml", 0},
                                           DamagedSettingsCase{"ward_papers_for_reference", false,
                                                               "Papers.xml", 1}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace servicemodulestest
