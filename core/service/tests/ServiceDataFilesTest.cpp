/*
 * Saves and loads the service's objects as files of the common folder and of a ward's folder, and
 * through a memory block, and checks what is then held, written and shown. The getters lend out
 * the object the service holds at that moment, and a successful load may put another in its place,
 * so the tests fetch it again after each load. What a save does hangs on the object's modified
 * flag: an unmodified one counts as saved without its data file being written. A refused load or
 * save answers 0, keeps the held object with its edits and explains itself in messages that the
 * fixture records.
 */
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoItemList.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "core/model/CoWarning.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/system/MemoryBlock.h"
#include "platform/system/SysError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicedatafilestest {

namespace {

// Closes the message of a failed load or save. It starts with a line break because the reason, and
// often the file's path, stands before it.
const QString kOpenFailed = QStringLiteral("\nOpen失敗");

// Points the service at the data folder before each test and wraps its getters. The helpers are
// public because the table entries of the derived fixture reach them through a reference to this
// class, where protected access would not compile.
class ServiceDataFilesTest : public vtest::ServiceTest
{
  public:
    void SetUp() override
    {
        ServiceTest::SetUp();
        ASSERT_EQ(service->SetDataFolder(dataFolder), 1);
    }

    // Returns the object the service holds, not a copy, and the caller does not release it. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value; on
    // failure the result is null.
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
    CoStaffs* staffs()
    {
        CoStaffs* out = nullptr;
        EXPECT_EQ(service->GetStaffs(&out), 1);
        return out;
    }
    // With common at 1 this is the list of the common folder, with 0 the ward's own; the service
    // holds both at once.
    CoDuties* duties(BOOL common)
    {
        CoDuties* out = nullptr;
        EXPECT_EQ(service->GetDuties(&out, common), 1);
        return out;
    }
    CoGroupSets* groups(BOOL common)
    {
        CoGroupSets* out = nullptr;
        EXPECT_EQ(service->GetGroups(&out, common), 1);
        return out;
    }
    // The collection makes the item and keeps it. The cast is unchecked, so T must be the type
    // this collection makes.
    template <class T> static T* added(CoCollection* collection)
    {
        CoItem* item = nullptr;
        collection->AddNew(&item);
        return static_cast<T*>(item);
    }
    // New items go to the end, so this finds what added() put there, also after a reload. An empty
    // collection gives null.
    template <class T> static T* last(CoCollection* collection)
    {
        return collection->GetCount() ? static_cast<T*>(collection->GetItem(collection->GetCount() - 1))
                                      : nullptr;
    }

    // A ward in the held sections whose folder exists under the given spelling.
    int addWard(const QString& folder, const QString& folderOnDisk)
    {
        CoItem* item = nullptr;
        sections()->AddNew(&item);
        auto* ward = static_cast<CoSection*>(item);
        ward->SetFolder(folder);
        // A fixed ID, so a test can add only one ward this way. It differs from 1, the ID of the
        // common section.
        ward->SetID(7);
        // An empty spelling makes no folder, which leaves a ward that is known but has no place on
        // disk.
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
    // Edit and read take the test and not a service, so they go through whichever service the
    // fixture holds when they are called. One test swaps it between the two.
    std::function<void(ServiceDataFilesTest&)> edit;
    std::function<BOOL(svc::ScheduleService&)> save;
    std::function<BOOL(svc::ScheduleService&)> load;
    // Gives the edited value back as text, or an empty string when there is nothing to read.
    std::function<QString(ServiceDataFilesTest&)> read;
    // What a load without a file gives when it differs from the object the service starts with.
    std::optional<QString> loadedDefault = std::nullopt;
};

class CommonFiles : public ServiceDataFilesTest
{
  protected:
    // Each function fetches the held object anew when it is called. A pointer stored in the table
    // would go stale as soon as a load replaced the object.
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
                 // Asks for exactly one ward, so a reload that lost the ward or brought it twice
                 // would read as empty.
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
                 // Reads the last holiday, where the edit put it, whatever stands before it in the
                 // list.
                 return h->GetCount() > 0 ? static_cast<CoHoliday*>(h->GetItem(h->GetCount() - 1))->GetName()
                                          : QString();
             }},
            {"staff", QStringLiteral("Staffs.xml"),
             [](ServiceDataFilesTest& t) { added<CoStaff>(t.staffs())->SetCode(QStringLiteral("S-0042")); },
             [this](svc::ScheduleService& s) { return s.SaveStaffs(staffs()); },
             [](svc::ScheduleService& s) { return s.LoadStaffs(); },
             [](ServiceDataFilesTest& t) {
                 auto* staff = last<CoStaff>(t.staffs());
                 return staff ? staff->GetCode() : QString();
             }},
            {"common duties", QStringLiteral("Duties.xml"),
             [](ServiceDataFilesTest& t) { added<CoDuty>(t.duties(1))->SetName(QStringLiteral("日勤")); },
             [this](svc::ScheduleService& s) { return s.SaveDuties(1, duties(1)); },
             [](svc::ScheduleService& s) { return s.LoadDuties(1); },
             [](ServiceDataFilesTest& t) {
                 // A load without a file leaves a list ending in a default duty that the service
                 // does not start with, hence the extra default given for this kind.
                 auto* duty = last<CoDuty>(t.duties(1));
                 return duty ? duty->GetName() : QString();
             },
             QStringLiteral("未定")},
            {"common groups", QStringLiteral("Groups.xml"),
             [](ServiceDataFilesTest& t) { added<CoGroupSet>(t.groups(1))->SetName(QStringLiteral("資格")); },
             [this](svc::ScheduleService& s) { return s.SaveGroups(1, groups(1)); },
             [](svc::ScheduleService& s) { return s.LoadGroups(1); },
             [](ServiceDataFilesTest& t) {
                 auto* set = last<CoGroupSet>(t.groups(1));
                 return set ? set->GetName() : QString();
             }},
        };
    }
};

TEST_F(CommonFiles, MissingFilesGiveTheDefaults)
{
    for (const FileKind& k : kinds()) {
        // Read before the load, because for most kinds the object held from the start already
        // shows the defaults a load without a file must give.
        const QString before = k.read(*this);
        EXPECT_EQ(k.load(*service), 1) << k.name;
        EXPECT_EQ(k.read(*this), k.loadedDefault.value_or(before)) << k.name;
    }
    // A file that is not there is no error, so nothing is shown.
    EXPECT_TRUE(messages.shown.empty());
    // ID 1 still finds the common section after a load that had no file to read.
    EXPECT_EQ(sections()->GetByID(1), sections()->GetCommon());
}

TEST_F(CommonFiles, EachKindIsSavedAndLoadedBack)
{
    for (const FileKind& k : kinds()) {
        k.edit(*this);
        const QString edited = k.read(*this);
        // Without this guard an edit that did nothing would make the comparison after the reload
        // hold by itself, empty against empty.
        ASSERT_FALSE(edited.isEmpty()) << k.name;
        EXPECT_EQ(k.save(*service), 1) << k.name;
        EXPECT_TRUE(QFile::exists(commonFile(k.file))) << k.name;

        // A fresh service reads what the first one wrote.
        vtest::ServicePtr other{new svc::ScheduleService};
        ASSERT_EQ(other->SetDataFolder(dataFolder), 1);
        // The helpers read through the fixture's service, so the fresh one takes its place for the
        // load. The second swap puts the first back for the next kind, and the fresh one ends with
        // this turn of the loop.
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
        // Saving nothing is a success, and no file appears, not even an empty one.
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

        // The save comes first, while the edit is pending. Both calls must fail with one message
        // each, which makes the two counted below.
        EXPECT_EQ(k.save(*service), 0) << k.name;
        EXPECT_EQ(k.load(*service), 0) << k.name;
        ASSERT_EQ(messages.shown.size(), 2u) << k.name;
        // The refusal names the file, and nothing follows it.
        for (const auto& m : messages.shown)
            EXPECT_TRUE(
                m.text.endsWith(QStringLiteral("/%1」はファイルではないため、使用できません。").arg(k.file)))
                << m.text;
        // The failed load must not have put defaults in place of the edited object.
        EXPECT_EQ(k.read(*this), edited) << k.name;

        // Only an empty folder can be removed this way, so this also shows that the failed save
        // left nothing inside.
        ASSERT_TRUE(QDir().rmdir(commonFile(k.file)));
        // Works only if the failed save left the modified flag set. Had it been cleared, this save
        // would answer 1 without writing, and the load after it would lose the edit.
        EXPECT_EQ(k.save(*service), 1) << k.name;
        EXPECT_EQ(k.load(*service), 1) << k.name;
        EXPECT_EQ(k.read(*this), edited) << k.name;
    }
}

TEST_F(ServiceDataFilesTest, WardFilesAreReadFromTheWardsFolder)
{
    // The ward is known to the service but not open: the loads and saves below find its folder by
    // the ID alone.
    const int ward = addWard(QStringLiteral("West"), QStringLiteral("West"));
    struct Case
    {
        const char* name;
        // Builds an object apart from the held one, so that a successful load can only have got
        // the value from the file.
        std::function<CoItem*()> make;
        QString file;
        std::int32_t kind;
        QString element;
        std::function<BOOL()> load;
        std::function<QString()> read;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"ward duties",
         [&] {
             auto* d = new CoDuties(service.get());
             added<CoDuty>(d)->SetName(QStringLiteral("夜勤"));
             return d;
         },
         QStringLiteral("Duties.xml"), DFK_DUTIES, QStringLiteral("Duties"),
         [&] { return service->LoadDuties(ward); }, [&] { return last<CoDuty>(duties(0))->GetName(); },
         QStringLiteral("夜勤")},
        {"ward groups",
         [&] {
             auto* g = new CoGroupSets(service.get());
             added<CoGroupSet>(g)->SetName(QStringLiteral("チーム"));
             return g;
         },
         QStringLiteral("Groups.xml"), DFK_GROUPS, QStringLiteral("Groups"),
         [&] { return service->LoadGroups(ward); }, [&] { return last<CoGroupSet>(groups(0))->GetName(); },
         QStringLiteral("チーム")},
        {"staff groups",
         [&] {
             auto* g = new CoStaffGroups(service.get());
             added<CoStaffGroup>(g);
             added<CoStaffGroup>(g);
             return g;
         },
         QStringLiteral("StaffGroups.xml"), DFK_STAFFGROUPS, QStringLiteral("StaffGroups"),
         [&] { return service->LoadStaffGroups(ward); },
         [&] {
             CoStaffGroups* held = nullptr;
             service->GetStaffGroups(&held);
             // The groups are added without names, so their number stands in for the content.
             return QString::number(held->GetCount());
         },
         QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        // Takes over the object made for this case and releases it at the end of the turn.
        CoItemPtr<CoItem> object(c.make());
        ASSERT_EQ(service->SaveObject(ward, object.get(), c.kind, c.file, c.element), 1) << c.name;
        // The common folder's file of the same name is not the ward's.
        EXPECT_FALSE(QFile::exists(commonFile(c.file))) << c.name;
        // Loading by the ward's ID replaces the ward's list, which the read then fetches with
        // common at 0.
        EXPECT_EQ(c.load(), 1) << c.name;
        EXPECT_EQ(c.read(), c.expected) << c.name;
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ServiceDataFilesTest, WardSavesNeedAnOpenWardOnlyForModifiedObjects)
{
    // Adding a group marks the new collection modified, which is what makes its save need a ward.
    CoItemPtr<CoGroupSets> changed(new CoGroupSets(service.get()));
    added<CoGroupSet>(changed.get());
    CoConditionSets* conditions = nullptr;
    ASSERT_EQ(service->GetConditions(&conditions), 1);

    // Neither the conditions nor the ward's tools were changed. There is nothing to write, so it
    // does not matter that no ward is open.
    EXPECT_EQ(service->SaveConditions(conditions), 1);
    EXPECT_EQ(service->SaveTools(0), 1);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(service->SaveGroups(0, changed.get()), 0);
    EXPECT_EQ(messages.texts(), std::vector<QString>{QStringLiteral("病棟がありません。")});
}

TEST_F(ServiceDataFilesTest, ModuleCollectionsAreLinkedToTheirManagerLists)
{
    const int ward = addWard(QStringLiteral("North"), QStringLiteral("North"));
    CoModuleManager *commonList = nullptr, *wardList = nullptr;
    service->GetToolManager(&commonList, 1);
    service->GetToolManager(&wardList, 0);
    ASSERT_NE(commonList, wardList);

    CoTools *commonBefore = nullptr, *wardBefore = nullptr, *tools = nullptr;
    service->GetTools(&commonBefore, 1);
    service->GetTools(&wardBefore, 0);
    // The 1 given to LoadTools is a section ID, that of the common section, while the 1 given to
    // GetTools is a flag for the common list. For the ward the two differ: ID 7 to load, flag 0 to
    // fetch.
    ASSERT_EQ(service->LoadTools(1), 1);
    service->GetTools(&tools, 1);
    // A load makes a new collection even when there is no file, and links it to the manager list
    // of its own side. The other side's collection stays as it was.
    EXPECT_NE(tools, commonBefore);
    EXPECT_EQ(tools->GetManager(), commonList);
    service->GetTools(&tools, 0);
    EXPECT_EQ(tools, wardBefore);

    ASSERT_EQ(service->LoadTools(ward), 1);
    service->GetTools(&tools, 0);
    EXPECT_NE(tools, wardBefore);
    EXPECT_EQ(tools->GetManager(), wardList);

    // A reloaded manager list is the one the held collections make their objects with.
    ASSERT_EQ(service->LoadConditionManager(ward), 1);
    ASSERT_EQ(service->LoadEngineManager(ward), 1);
    ASSERT_EQ(service->LoadToolManager(ward), 1);
    CoModuleManager *conditionList = nullptr, *engineList = nullptr;
    service->GetConditionManager(&conditionList);
    service->GetEngineManager(&engineList);
    service->GetToolManager(&wardList, 0);
    CoConditionSets* conditions = nullptr;
    CoEngines* engines = nullptr;
    service->GetConditions(&conditions);
    service->GetEngines(&engines);
    // The conditions and engines were not loaded again, yet they must point to the new lists. A
    // link to the replaced list would leave them making objects from one the service no longer
    // holds.
    EXPECT_EQ(conditions->GetManager(), conditionList);
    EXPECT_EQ(engines->GetManager(), engineList);
    // Still the pointer fetched before the manager was reloaded: the held collection itself was
    // linked anew, not replaced.
    EXPECT_EQ(tools->GetManager(), wardList);
    // The other order counts too: a collection loaded after its manager takes the list already
    // held.
    ASSERT_EQ(service->LoadConditions(ward), 1);
    service->GetConditions(&conditions);
    EXPECT_EQ(conditions->GetManager(), conditionList);
}

TEST_F(ServiceDataFilesTest, SavedDutiesAlwaysLeaveTheirBitmaps)
{
    // With no file this gives the default duties, at least one, so with the added one there are
    // two or more pictures to look for.
    ASSERT_EQ(service->LoadDuties(1), 1);
    CoDuties* common = duties(1);
    added<CoDuty>(common)->SetName(QStringLiteral("早番"));
    ASSERT_EQ(service->SaveDuties(1, common), 1);
    const QString bitmaps = data.filePath(QStringLiteral("common/Bitmaps/"));
    std::vector<QString> expected;
    // Pictures are named after the duty's ID and not its place in the list, so reordering duties
    // does not mix them up.
    for (int i = 0; i < common->GetCount(); ++i)
        expected.push_back(QStringLiteral("DUTY%1.bmp").arg(common->GetItem(i)->GetID()));
    ASSERT_GE(expected.size(), 2u);
    // 54 bytes are the two headers of a bitmap file, 14 + 40. The pixels are 18 by 18 at 4 bytes
    // each, 1296, which makes 1350 in all.
    for (const QString& name : expected)
        EXPECT_EQ(QFileInfo(bitmaps + name).size(), 54 + 18 * 18 * 4) << name;

    // Not modified: the file stays as it is, the bitmaps are written again.
    const QByteArray file = vtest::readBytes(commonFile(QStringLiteral("Duties.xml")));
    // With the whole folder gone, the save has to make it again before it can write a picture.
    ASSERT_TRUE(QDir(bitmaps).removeRecursively());
    // Makes sure that the next save has no data to write, so that the pictures alone are put to
    // the test.
    ASSERT_EQ(common->IsModified(), 0);
    ASSERT_EQ(service->SaveDuties(1, common), 1);
    EXPECT_EQ(vtest::readBytes(commonFile(QStringLiteral("Duties.xml"))), file);
    for (const QString& name : expected)
        EXPECT_TRUE(QFile::exists(bitmaps + name)) << name;
    EXPECT_TRUE(messages.shown.empty());
}

// Another user of the data folder leaves links where the duties' pictures go: saving the duties
// never writes where they lead, nor makes a file there.
TEST_F(ServiceDataFilesTest, DutyPicturesAreNeverWrittenThroughALink)
{
    ASSERT_EQ(service->LoadDuties(1), 1);
    CoDuties* common = duties(1);
    added<CoDuty>(common)->SetName(QStringLiteral("早番"));
    ASSERT_GE(common->GetCount(), 2);
    // The first save puts real pictures in place and settles their names. It also leaves the list
    // unmodified, but the pictures are written on the second save all the same.
    ASSERT_EQ(service->SaveDuties(1, common), 1);
    const QString bitmaps = data.filePath(QStringLiteral("common/Bitmaps/"));
    const QString first = bitmaps + QStringLiteral("DUTY%1.bmp").arg(common->GetItem(0)->GetID());
    const QString second = bitmaps + QStringLiteral("DUTY%1.bmp").arg(common->GetItem(1)->GetID());
    QTemporaryDir elsewhere;
    const QString secret = elsewhere.filePath(QStringLiteral("secret.txt"));
    const QString missing = elsewhere.filePath(QStringLiteral("made.bmp"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private");
    }
    // The two links cover two ways to go wrong: one leads to an existing file that could be
    // overwritten, the other to a name that a write would create. Each picture is removed first
    // because QFile::link does not replace a file.
    ASSERT_TRUE(QFile::remove(first) && QFile::link(secret, first));
    ASSERT_TRUE(QFile::remove(second) && QFile::link(missing, second));
    // The answer is left unchecked: what counts here is where the bytes went, not whether the save
    // calls itself a success.
    service->SaveDuties(1, common);
    EXPECT_EQ(vtest::readBytes(secret), QByteArray("private"));
    // This check follows a link to its target, so it looks at the place led to; the two checks
    // below look at the links themselves.
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(QFileInfo(first).isSymLink());
    EXPECT_TRUE(QFileInfo(second).isSymLink());
}

TEST_F(ServiceDataFilesTest, WarningListsAreNewAndTheCallers)
{
    // Each call makes a list of its own that the caller has to release, here through CoItemPtr.
    // The service is its owner in name but hands out no shared one.
    CoItemPtr<CoWarningSets> first(service->CreateWarningList());
    CoItemPtr<CoWarningSets> second(service->CreateWarningList());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetOwner(), service.get());
    EXPECT_EQ(first->GetCount(), 0);
}

TEST_F(ServiceDataFilesTest, ArchiveErrorsAreShownAndLeaveTheHeldObject)
{
    // A sound file comes first, since the cases spoil its content and the held object must still
    // show this name after each failed load.
    hospital()->SetName(QStringLiteral("保存済み"));
    ASSERT_EQ(service->SaveHospital(hospital()), 1);
    const QString saved = vtest::readText(commonFile(QStringLiteral("Hospital.xml")));
    CoItem* day = nullptr;
    holidays()->AddNew(&day);
    ASSERT_EQ(service->SaveHolidays(holidays()), 1);
    // A well-formed archive of another kind. Put in the hospital's place, it can only be refused
    // for its kind, not for its form.
    const QByteArray holidayFile = vtest::readBytes(commonFile(QStringLiteral("Holiday.xml")));

    struct Case
    {
        const char* name;
        std::function<void()> spoil;
        QString message;
    };
    const QString hospitalPath = commonFile(QStringLiteral("Hospital.xml"));
    // The message names the file it could not read.
    const QString named = QDir::toNativeSeparators(QDir::cleanPath(hospitalPath)) + kOpenFailed;
    // Each case writes the whole file anew, so none depends on the one before. They fail at
    // different points: no header at all, the wrong kind in a good header, an end missing, and no
    // content.
    const std::vector<Case> cases = {
        {"not a data file", [&] { vtest::writeText(hospitalPath, QStringLiteral("hello")); },
         QStringLiteral("ヘッダがありません。\nまたは、Dorvaneファイルではありません。\n") + named},
        {"another kind",
         [&] {
             QFile f(hospitalPath);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(holidayFile);
         },
         QStringLiteral("ファイルＩＤが違います。\n") + named},
        {"cut short", [&] { vtest::writeText(hospitalPath, saved.left(saved.size() - 40)); },
         QStringLiteral("データが壊れています。\n") + named},
        // Only a file that is not there is nothing yet; one left empty lost its contents.
        {"empty",
         [&] {
             QFile f(hospitalPath);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
         },
         QStringLiteral("データが壊れています。\n") + named},
    };
    // Kept as a pointer to compare with later: a failed load must leave this very object in place,
    // not an equal one.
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
    // The ward is in the list, but its folder is never made.
    const int ward = addWard(QStringLiteral("Gone"), QString());
    const QString ownFile = QDir::toNativeSeparators(dataFolder + QStringLiteral("/Gone/Own.xml"));
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));
    // Naming the object marks it modified. Otherwise the saves below would answer 1 without
    // looking for a ward.
    object->SetName(QStringLiteral("x"));

    struct Case
    {
        int section;
        bool save;
        QString message;
    };
    // An ID that belongs to no ward is refused before any path is formed, so its message names no
    // file. A known ward without a folder gets as far as the path and reports the system's error
    // with it.
    const std::vector<Case> cases = {
        {99, false, QStringLiteral("病棟がありません。")},
        {99, true, QStringLiteral("病棟がありません。")},
        // Saving into the open ward with none open.
        {service->GetSectionId(), true, QStringLiteral("病棟がありません。")},
        // The message names the file it could not reach.
        {ward, false, plat::errorText(plat::ERROR_PATH_NOT_FOUND) + u'\n' + ownFile + kOpenFailed},
        {ward, true, plat::errorText(plat::ERROR_PATH_NOT_FOUND) + u'\n' + ownFile + kOpenFailed},
    };
    for (const Case& c : cases) {
        messages.shown.clear();
        const BOOL result = c.save ? service->SaveObject(c.section, object.get(), 0x10006,
                                                         QStringLiteral("Own.xml"), QStringLiteral("Own"))
                                   : service->LoadObject(c.section, object.get(), 0x10006,
                                                         QStringLiteral("Own.xml"), QStringLiteral("Own"));
        EXPECT_EQ(result, 0) << c.section;
        EXPECT_EQ(messages.texts(), std::vector<QString>{c.message}) << c.section;
        // Neither a failed save nor a failed load may clear the flag, or the edit would never be
        // written.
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
    // The ward's entry and the folder on disk differ in case only, which a file system that tells
    // case apart would treat as two names.
    const int ward = addWard(QStringLiteral("East"), QStringLiteral("EAST"));
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));
    object->SetName(QStringLiteral("病棟の記録"));
    ASSERT_EQ(
        service->SaveObject(ward, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
        1);
    // The file must land in the folder that exists, not in a second one spelled as in the ward's
    // entry.
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/EAST/Own.xml")));
    CoItemPtr<CoHospital> back(new CoHospital(service.get()));
    ASSERT_EQ(
        service->LoadObject(ward, back.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")), 1);
    EXPECT_EQ(back->GetName(), QStringLiteral("病棟の記録"));

    // Taken as it stands, this folder would lead to the parent of the data folder.
    static_cast<CoSection*>(sections()->GetByID(ward))->SetFolder(QStringLiteral(".."));
    // The save above cleared the modified flag. A new name sets it again, so the refusal is really
    // reached.
    object->SetName(QStringLiteral("外"));
    messages.shown.clear();
    EXPECT_EQ(
        service->SaveObject(ward, object.get(), 0x10006, QStringLiteral("Own.xml"), QStringLiteral("Own")),
        0);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(besideData(), QStringList());
}

TEST_F(ServiceDataFilesTest, AnObjectMakesTheRoundTripThroughMemory)
{
    CoHospital* source = hospital();
    source->SetName(QStringLiteral("記憶の病院"));
    // Ten bytes cannot hold the archive. The save gets the handle by value and the test goes on
    // using it, so the block has to grow under the same handle.
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GMEM_MOVEABLE | plat::GMEM_SHARE, 10);
    ASSERT_NE(block, nullptr);

    EXPECT_EQ(service->SaveObjectToMemory(block, source, QStringLiteral("Payload")), 1);
    // Only the word at index 4 is compared: it says that the content was made for memory and not
    // for one of the data files.
    std::uint32_t header[12] = {};
    EXPECT_EQ(service->ReadMemoryHeader(block, header), 1);
    EXPECT_EQ(header[4], std::uint32_t(DFK_MEMORY));
    // Without a place for the header the call only tells whether the block holds an archive.
    EXPECT_EQ(service->ReadMemoryHeader(block, nullptr), 1);
    // The copy in memory is no save: the held object still has its edit to write.
    EXPECT_EQ(source->IsModified(), 1);

    CoItemPtr<CoHospital> copy(new CoHospital(service.get()));
    // Read with the element name it was written under, into a new object, so the name can only
    // come from the block.
    EXPECT_EQ(service->LoadObjectFromMemory(block, copy.get(), QStringLiteral("Payload")), 1);
    EXPECT_EQ(copy->GetName(), QStringLiteral("記憶の病院"));
    EXPECT_TRUE(messages.shown.empty());
    // Neither saving nor loading takes the block over; whoever allocated it frees it.
    plat::GlobalFree(block);
}

TEST_F(ServiceDataFilesTest, AMemoryBlockOfOtherDataIsRefused)
{
    // GHND clears the block, so zeros follow the 14 characters, which are copied without their
    // terminator.
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GHND, 64);
    std::memcpy(plat::GlobalLock(block), "not an archive", 14);
    plat::GlobalUnlock(block);
    CoItemPtr<CoHospital> object(new CoHospital(service.get()));

    // A header check on foreign data just answers 0. The one message expected below comes from the
    // load, and it names no file, since there is none.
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
    EXPECT_EQ(service->GetStaffs(nullptr), 0);
    EXPECT_EQ(service->GetDuties(nullptr, 1), 0);
    EXPECT_EQ(service->GetToolManager(nullptr, 0), 0);
    // A value that is neither null nor a real collection, used only to compare addresses and never
    // followed. The periods are 0 to 2, so asking for 3 must answer 0 and leave the caller's
    // pointer as it was.
    CoConditionSets* untouched = reinterpret_cast<CoConditionSets*>(this);
    EXPECT_EQ(service->GetPeriodConditions(&untouched, 3), 0);
    EXPECT_EQ(untouched, reinterpret_cast<CoConditionSets*>(this));
    EXPECT_EQ(hospital()->GetOwner(), service.get());
    EXPECT_EQ(sections()->GetOwner(), service.get());
}

TEST_F(ServiceDataFilesTest, UsedItemListsHoldTheItemsInUseInOrder)
{
    struct Case
    {
        // One flag for each item to add. The second list gives the indexes expected to remain: {1,
        // 0, 1} gives {0, 2}.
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
        // The entries are compared as pointers: the list refers to the collection's own items and
        // holds no copies.
        for (size_t i = 0; i < c.listed.size(); ++i)
            EXPECT_EQ(list->GetItem(int(i)), days->GetItem(c.listed[i]));
    }
    // Null is accepted here and gives an empty list.
    CoItemPtr<CoItemList> empty(service->CreateItemList(nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetCount(), 0);
}

// Makes a service by itself and not through the fixture, which would already have set a data
// folder.
TEST(ServiceDataFolderTest, OnlyAFolderWithACommonFolderIsADataFolder)
{
    vtest::MessageRecorder messages;
    vtest::TempFolder root;
    // The folder inside may be spelled in either case, but the name must match as a whole: commons
    // does not count as common.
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
    // Asking shows nothing, neither for a plain file, a missing path nor an empty one. The single
    // message counted further down is the one from setting a bad folder.
    for (const auto& [path, is] : cases)
        EXPECT_EQ(service->IsDataFolder(path), is) << path;

    const QString good = root.filePath(QStringLiteral("good"));
    ASSERT_EQ(service->SetDataFolder(good), 1);
    const QString bad = root.filePath(QStringLiteral("bad"));
    // A refused folder leaves the one set before in use.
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

} // namespace servicedatafilestest
