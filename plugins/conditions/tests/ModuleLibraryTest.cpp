// The condition modules as a user's installation meets them: copied beside a copy of the core
// library, found by its scan, bound by a ward's module list, making the ward's condition sets,
// and their conditions going through the ward's files and back unchanged.
#include "core/interfaces/CoDataFiles.h"
#include "core/interfaces/CoModuleInterface.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoWarning.h"
#include "plugins/conditions/Ambrot/GroupCombinationItem.h"
#include "plugins/conditions/Brevik/CoDutyPatternItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/Decentralize/DutySpreadItem.h"
#include "plugins/conditions/Nolsen/ForbiddenGroupCombinationItem.h"
#include "plugins/conditions/Pardine/WeekdayBalanceItem.h"
#include "plugins/conditions/StaffTotal/DutyCountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternItem.h"
#include "plugins/conditions/Holidays/ConsecutiveHolidaysItem.h"
#include "plugins/conditions/Request/CoRequestSet.h"
#include "plugins/conditions/Sorvil/DutyIntervalItem.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkItem.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace modulelibrarytest {

namespace {

// One condition module: the library file, the kind its set is found by, and the name that set must
// show.
struct Module
{
    const char* file;
    int kind;
    const char16_t* name;
    bool extracts = false; // offers the extraction page
};

// This table drives the whole fixture: SetUp copies each file, makeWard lists it in the ward, and
// the first test checks kind, name and features. A new row therefore needs its library built into
// the module folder. The kinds need not be in order, since sets are looked up by number.
const Module kModules[] = {
    {"DayTotal.so", 1, u"勤務人数"},          {"StaffTotal.so", 2, u"勤務回数"},
    {"Ambrot.so", 10, u"グループ組み合わせ"}, {"Nolsen.so", 11, u"禁止グループ組み合わせ"},
    {"Jelvan.so", 12, u"グループ人数"},       {"Decentralize.so", 13, u"勤務の分散化"},
    {"Pardine.so", 14, u"勤務曜日の平均化"},
    {"Tenwick.so", 5, u"連続勤務日数", true},  {"Sorvil.so", 6, u"勤務間隔", true},
    {"Fostrum.so", 3, u"禁止勤務パターン", true},  {"Holidays.so", 8, u"連休"},
    {"Request.so", 4, u"希望勤務"},             {"Brevik.so", 7, u"勤務パターン"},
};

// Any day of the wanted period opens it. The ward's periods start on the 1st of the month, so this
// date leads to the period file 20040201.xml.
const PackedDate kFeb2004 = CoDate(2004, 2, 10).Pack();

// Gives each test its own install folder and data folder with one ward in it. The tests then
// follow one path: open the ward, add conditions, save, close, open again and compare. Duty
// numbers are kept in the fixture, so they remain usable after the ward is reopened.
class ModuleLibraryTest : public testing::Test
{
  protected:
    // The steps build on each other: the files must be in place before the library is loaded, and
    // the service must be initialized and have its data folder before makeWard can save anything.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANTOR_SCHEDULE_LIBRARY), install.filePath("libSchedule.so")));
        for (const Module& m : kModules)
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(VANTOR_MODULE_FOLDER "/") + m.file, install.filePath(m.file)))
                << m.file;
        // RTLD_NOW resolves all symbols at once, so an unresolved one fails here with a text from
        // dlerror instead of in the middle of a test. RTLD_LOCAL keeps the library's symbols from
        // serving libraries loaded later.
        library =
            dlopen(QFile::encodeName(install.filePath("libSchedule.so")).constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        // dlsym looks for the plain name, so the library has to export this function under C
        // linkage and with exactly this signature; the cast checks neither.
        auto entry = reinterpret_cast<CoScheduleInterface* (*)()>(dlsym(library, "GetScheduleInterface"));
        ASSERT_NE(entry, nullptr);
        service = entry();
        ASSERT_NE(service, nullptr);
        ASSERT_EQ(service->Initialize(), 1);
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("common")));
        ASSERT_EQ(service->SetDataFolder(data.path()), 1);
        // A fatal failure inside makeWard only returns from makeWard, but googletest then skips
        // the test body, so nothing more is needed as long as this stays the last step.
        makeWard();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when service may still be null. It comes before
        // the fixture's members are destroyed, so the ward is closed while its folders still
        // exist.
        if (service)
            service->CloseWard();
        // The service and its modules stay loaded: the library is never unloaded in a process.
    }

    // Prepares on disk what open() needs: a section entry with its folder, and the ward's module
    // list. The ward itself is not opened here.
    void makeWard()
    {
        ASSERT_EQ(service->LoadSections(), 1);
        CoSections* sections = nullptr;
        ASSERT_EQ(service->GetSections(&sections), 1);
        CoItem* item = nullptr;
        ASSERT_EQ(sections->AddNew(&item), 1);
        auto* section = static_cast<CoSection*>(item);
        section->SetName(QStringLiteral("東病棟"));
        section->SetFolder(QStringLiteral("east"));
        // Monthly periods from the 1st make February 2004 one period and fix the period file's
        // name, which the tests spell out.
        section->SetRange(CoSection::RangeMonth);
        section->SetMonthStart(1);
        ASSERT_EQ(service->SaveSections(sections), 1);
        // The number is read after the save, as open() does for the duties, and from then on
        // identifies the ward in each call.
        ward = section->GetID();
        // Must be the same name as given to SetFolder above; wardFile() builds its paths from it
        // too.
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("east")));

        // The ward's module list names every kind, each by its own file in the install folder.
        CoItemPtr<CoModuleManager> list(new CoModuleManager(service));
        for (const Module& m : kModules) {
            CoItem* added = nullptr;
            ASSERT_EQ(list->AddNew(&added), 1);
            auto* entry = static_cast<CoConditionModule*>(added);
            // The entry says where the library lies but not which kind it holds. The kind that the
            // manager reports after opening is compared with the table in the first test.
            entry->SetFile(QString::fromLatin1(m.file));
            entry->SetPath(install.path());
            entry->SetNo(0);
        }
        // Has to be saved before the ward is first opened, because opening is what binds the
        // modules named in this list.
        ASSERT_EQ(service->SaveObject(ward, list.get(), DFK_CONDITIONMANAGER,
                                      QStringLiteral("ConditionManager.xml"),
                                      QStringLiteral("ConditionManager")),
                  1);
    }

    // Opens the ward; the first time also gives it two duties.
    void open()
    {
        ASSERT_EQ(service->OpenWard(ward, kFeb2004, QString(), 0), 1);
        // On a second opening the duties come from the ward's files. Adding them again would give
        // the ward duplicates and leave dutyIds with four entries instead of two.
        if (!dutyIds.empty())
            return;
        CoDuties* duties = nullptr;
        ASSERT_EQ(service->GetDuties(&duties, 0), 1);
        std::vector<CoItem*> added;
        for (const char16_t* name : {u"日勤", u"準夜"}) {
            CoItem* item = nullptr;
            ASSERT_EQ(duties->AddNew(&item), 1);
            static_cast<CoDuty*>(item)->SetName(QString::fromUtf16(name));
            added.push_back(item);
        }
        // Numbers are given by the store.
        ASSERT_EQ(service->SaveDuties(0, duties), 1);
        // Keeps the order of the names above, so index 0 is the day duty 日勤 and index 1 the
        // evening duty 準夜 throughout the tests.
        for (const CoItem* item : added)
            dutyIds.push_back(item->GetID());
        ASSERT_GT(dutyIds[0], 1);
    }

    // Asks the service anew on each call, so after a reopening it answers the sets of the ward as
    // just read. Item pointers taken before CloseWard must be fetched again in the same way. The
    // result is null if the service sets nothing.
    CoConditionSets* templates() const
    {
        CoConditionSets* out = nullptr;
        service->GetConditions(&out);
        return out;
    }
    // The sets of the open period. A kind may have no set here yet, so callers look it up first
    // and add it with AddKind when it is absent.
    CoConditionSets* periodConditions() const
    {
        CoConditionSets* out = nullptr;
        service->GetPeriodConditions(&out, 1);
        return out;
    }
    QString wardFile(const QString& name) const { return data.path() + QStringLiteral("/east/") + name; }

    // A head-count item of each kind with every value of its own set.
    void fill(CoConditionSets* sets, bool isTemplate) const
    {
        CoItem* added = nullptr;
        auto* duty = static_cast<CoConditionSet*>(sets->GetByID(DutyHeadcount));
        ASSERT_NE(duty, nullptr);
        ASSERT_EQ(duty->AddNew(&added), 1);
        auto* perDay = static_cast<DutyHeadcountItem*>(added);
        perDay->SetDuties({dutyIds[0], dutyIds[1]});
        // Entries 0 and 7 are the two ends of the eight-entry pattern. One has both limits, the
        // other a minimum of 1 and no maximum, so a reader that loses the -1 is noticed.
        perDay->SetPattern(0, 2, 4);
        perDay->SetPattern(7, 1, -1);
        // Only a period item gets day limits. The four pairs cover both limits, none, a maximum of
        // 0 and a minimum alone, so that 0 and -1 cannot be mixed up unnoticed on the way through
        // the file.
        if (!isTemplate)
            perDay->SetRanges({{1, 2}, {-1, -1}, {0, 0}, {3, -1}});
        perDay->SetIsTemplate(isTemplate);
        perDay->SetSubName(QStringLiteral("平日の日勤"));
        perDay->SetAllStaffs(0);
        // The tests that use this helper create no staff 21 or 22. The targets are plain numbers
        // to the item and have to survive the file regardless.
        perDay->SetStaffTarget(21, CoConditionItem::TargetIncluded);
        perDay->SetStaffTarget(22, CoConditionItem::TargetExcluded);
        // The name is derived from the duties, so it is built after they are set.
        perDay->BuildName();

        auto* group = static_cast<CoConditionSet*>(sets->GetByID(GroupHeadcount));
        ASSERT_NE(group, nullptr);
        ASSERT_EQ(group->AddNew(&added), 1);
        auto* teams = static_cast<GroupHeadcountItem*>(added);
        teams->SetDuties({4});
        teams->SetGroupSet(5);
        // Deliberately not in ascending order: the reloaded list must be 2, 1 again, which shows
        // that the file keeps the order.
        teams->SetGroupItems({2, 1});
        teams->SetLimits(1, 3);
        // Sets bits 1 to 5 and no others. As this is a selection of days, BuildMemo below has
        // something to mention, and the template test expects that text after reloading.
        teams->SetWeeks(0x003E);
        teams->SetLevel(2);
        teams->SetIsHint(1);
        teams->BuildName();
        teams->BuildMemo();
        teams->SetIsTemplate(isTemplate);
    }

    // Removed with its copied libraries when the fixture is destroyed, although the process still
    // has them loaded; on Linux a mapped library stays usable after its file is deleted.
    QTemporaryDir install;
    vtest::TempFolder data;
    void* library = nullptr;
    CoScheduleInterface* service = nullptr;
    int ward = 0;
    std::vector<std::int32_t> dutyIds;
};

// Checks the binding from both ends: the manager's entries must report the kind expected of each
// file, and the set found under that kind must really come from that file.
TEST_F(ModuleLibraryTest, EveryKindGetsTheSetOfItsOwnModule)
{
    // ASSERT inside open() only leaves open(). The wrapper is what stops the test itself before it
    // uses a ward that did not open.
    ASSERT_NO_FATAL_FAILURE(open());
    CoModuleManager* manager = nullptr;
    ASSERT_EQ(service->GetConditionManager(&manager), 1);
    std::map<int, QString> fileOfKind;
    for (int i = 0; i < manager->GetCount(); ++i) {
        auto* entry = static_cast<CoConditionModule*>(manager->GetItem(i));
        EXPECT_TRUE(entry->GetIsUse());
        EXPECT_NE(entry->GetInterface(), nullptr);
        // Indexed by the kind the loaded module reports, not by list position. A kind that no
        // entry reports shows up below as a failed comparison of file names.
        fileOfKind[entry->GetContentID()] = entry->GetFile();
    }
    CoConditionSets* sets = templates();
    ASSERT_NE(sets, nullptr);
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.file);
        EXPECT_EQ(fileOfKind[m.kind], QString::fromLatin1(m.file));
        auto* set = static_cast<CoConditionSet*>(sets->GetByID(m.kind));
        // Wishes belong to a period: the templates have no set of them.
        if (m.kind == WishDuty) {
            EXPECT_EQ(set, nullptr);
            continue;
        }
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetName(), QString::fromUtf16(m.name));
        EXPECT_TRUE(set->GetIsUse());
        EXPECT_EQ(set->GetCount(), 0);
        EXPECT_EQ(set->GetOwner(), service);
        // The set's code lies in the module's own file.
        Dl_info info{};
        // The first word of an object with virtual methods is its vtable pointer under the C++ ABI
        // used on Linux. The vtable lies in the library that defines the class, so dladdr on that
        // address names the file the set came from. A result of 0 means the address belongs to no
        // loaded library.
        ASSERT_NE(dladdr(*reinterpret_cast<void**>(set), &info), 0);
        EXPECT_EQ(QFileInfo(QFile::decodeName(info.dli_fname)).fileName(), QString::fromLatin1(m.file));
        // Just the two head-count kinds have limits per day.
        EXPECT_EQ(set->HasDayRanges(), m.kind == DutyHeadcount || m.kind == GroupHeadcount);
        // Feature 1 is expected of the kinds flagged in the table and also of both head-counts,
        // whose rows leave the flag off.
        EXPECT_EQ(set->IsSupported(1), m.extracts || m.kind == DutyHeadcount || m.kind == GroupHeadcount);
        EXPECT_EQ(set->IsSupported(2), 1);
    }
}

TEST_F(ModuleLibraryTest, TemplatesRoundTripThroughTheWardsConditionFile)
{
    ASSERT_NO_FATAL_FAILURE(open());
    fill(templates(), true);
    // Names show through the markup; the duties exist.
    auto* made = static_cast<CoConditionItem*>(
        static_cast<CoConditionSet*>(templates()->GetByID(DutyHeadcount))->GetItem(0));
    // FormatMarkup puts the ward's duty names in place of the numbered tags. The item's own name
    // keeps the tags, as the check after reloading shows.
    EXPECT_EQ(service->FormatMarkup(made->GetName(), 0), QStringLiteral("日勤＋準夜の人数"));
    EXPECT_EQ(made->CheckDuties(), 1);
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    // Taken as raw bytes, so the comparison at the end also notices changes in order, spacing or
    // encoding.
    const QByteArray saved = vtest::readBytes(wardFile(QStringLiteral("Conditions.xml")));
    ASSERT_FALSE(saved.isEmpty());
    // Closing and reopening makes the checks below look at what was read from the file, not at the
    // items still in memory.
    ASSERT_EQ(service->CloseWard(), 1);

    ASSERT_NO_FATAL_FAILURE(open());
    auto* duty = static_cast<CoConditionSet*>(templates()->GetByID(DutyHeadcount));
    auto* group = static_cast<CoConditionSet*>(templates()->GetByID(GroupHeadcount));
    ASSERT_EQ(duty->GetCount(), 1);
    ASSERT_EQ(group->GetCount(), 1);
    auto* perDay = static_cast<DutyHeadcountItem*>(duty->GetItem(0));
    EXPECT_EQ(perDay->GetName(),
              QStringLiteral("<Duty>%1</Duty>＋<Duty>%2</Duty>の人数").arg(dutyIds[0]).arg(dutyIds[1]));
    EXPECT_EQ(perDay->GetDuties(), dutyIds);
    EXPECT_EQ(perDay->GetPattern(0), DutyHeadcountItem::Limits(2, 4));
    EXPECT_EQ(perDay->GetPattern(7), DutyHeadcountItem::Limits(1, -1));
    EXPECT_EQ(perDay->GetStaffTarget(22), CoConditionItem::TargetExcluded);
    auto* teams = static_cast<GroupHeadcountItem*>(group->GetItem(0));
    EXPECT_EQ(teams->GetGroupItems(), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(teams->GetWeeks(), DWORD(0x003E));
    EXPECT_EQ(teams->GetMemo(), QStringLiteral("曜日の指定があります"));

    // Everything written again from what was read gives the same file.
    templates()->MarkModified();
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    const QByteArray again = vtest::readBytes(wardFile(QStringLiteral("Conditions.xml")));
    // Covers more than the single checks above: a value that was written but not read back
    // properly, such as the level, the hint or the sub-name, would make the second file differ.
    EXPECT_EQ(again, saved);
}

TEST_F(ModuleLibraryTest, PeriodConditionsRoundTripThroughThePeriodFile)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CoConditionSets* sets = periodConditions();
    ASSERT_NE(sets, nullptr);
    // Both sets must exist before fill() looks them up, since it adds items but no sets.
    for (const int kind : {int(DutyHeadcount), int(GroupHeadcount)}) {
        CoItem* out = nullptr;
        if (!sets->GetByID(kind)) {
            ASSERT_EQ(sets->AddKind(kind, &out), 1);
        }
    }
    fill(sets, false);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 1), 1);
    const QString file = wardFile(QStringLiteral("20040201.xml"));
    const QString saved = vtest::readText(file);
    // Makes sure that day limits were written at all; without them the comparison of the two texts
    // would say nothing about them.
    ASSERT_NE(saved.indexOf(QStringLiteral("RangeMin")), -1);
    ASSERT_EQ(service->CloseWard(), 1);

    ASSERT_NO_FATAL_FAILURE(open());
    auto* duty = static_cast<CoConditionSet*>(periodConditions()->GetByID(DutyHeadcount));
    ASSERT_NE(duty, nullptr);
    ASSERT_EQ(duty->GetCount(), 1);
    auto* perDay = static_cast<DutyHeadcountItem*>(duty->GetItem(0));
    EXPECT_FALSE(perDay->GetIsTemplate());
    // February 2004 has 29 days, yet exactly the four stored pairs must come back. Loading does
    // not fill up a short list from the pattern; that happens when a report runs, and none runs
    // here.
    EXPECT_EQ(perDay->GetRanges(),
              (std::vector<DutyHeadcountItem::Limits>{{1, 2}, {-1, -1}, {0, 0}, {3, -1}}));
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 1), 1);
    EXPECT_EQ(vtest::readText(file), saved);
}

// The sequence conditions go through the ward's condition file and back unchanged.
TEST_F(ModuleLibraryTest, SequenceConditionsRoundTripThroughTheWardsConditionFile)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CoItem* added = nullptr;
    auto* work = static_cast<CoConditionSet*>(templates()->GetByID(ConsecutiveWorkDays));
    ASSERT_NE(work, nullptr);
    ASSERT_EQ(work->AddNew(&added), 1);
    auto* days = static_cast<ConsecutiveWorkItem*>(added);
    days->SetDays(5);
    // The evening duty is the one that interrupts the work, which is why the name below speaks of
    // consecutive work other than 準夜.
    days->SetRestDuties({dutyIds[1]});
    days->SetStaffPermit(1);
    days->UpdateName();
    EXPECT_EQ(service->FormatMarkup(days->GetName(), 0), QStringLiteral("準夜以外の連続勤務を 5日間までとする"));
    auto* gaps = static_cast<CoConditionSet*>(templates()->GetByID(DutyInterval));
    ASSERT_NE(gaps, nullptr);
    ASSERT_EQ(gaps->AddNew(&added), 1);
    auto* gap = static_cast<DutyIntervalItem*>(added);
    gap->SetFromDuties({dutyIds[1]});
    // The evening duty stands in both lists, so the file has to keep the two lists apart and the
    // second one in order.
    gap->SetToDuties({dutyIds[0], dutyIds[1]});
    gap->SetDutyWidth(3);
    gap->SetWeeks(0x003E);
    gap->BuildName();
    EXPECT_EQ(service->FormatMarkup(gap->GetName(), 0), QStringLiteral("準夜と日勤準夜の間隔を 3日あける"));

    // Both conditions go into the same file with one save, so the bytes compared at the end cover
    // the two modules together.
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    const QByteArray saved = vtest::readBytes(wardFile(QStringLiteral("Conditions.xml")));
    ASSERT_EQ(service->CloseWard(), 1);
    ASSERT_NO_FATAL_FAILURE(open());
    // Looked up anew, because the pointers from before CloseWard belong to the ward as it was
    // then.
    work = static_cast<CoConditionSet*>(templates()->GetByID(ConsecutiveWorkDays));
    ASSERT_EQ(work->GetCount(), 1);
    days = static_cast<ConsecutiveWorkItem*>(work->GetItem(0));
    EXPECT_EQ(days->GetDays(), 5);
    EXPECT_EQ(days->GetRestDuties(), std::vector<std::int32_t>{dutyIds[1]});
    EXPECT_EQ(days->GetStaffPermit(), 1);
    gaps = static_cast<CoConditionSet*>(templates()->GetByID(DutyInterval));
    ASSERT_EQ(gaps->GetCount(), 1);
    gap = static_cast<DutyIntervalItem*>(gaps->GetItem(0));
    EXPECT_EQ(gap->GetFromDuties(), std::vector<std::int32_t>{dutyIds[1]});
    EXPECT_EQ(gap->GetToDuties(), (std::vector<std::int32_t>{dutyIds[0], dutyIds[1]}));
    EXPECT_EQ(gap->GetDutyWidth(), 3);
    EXPECT_EQ(gap->GetWeeks(), DWORD(0x003E));

    templates()->MarkModified();
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    EXPECT_EQ(vtest::readBytes(wardFile(QStringLiteral("Conditions.xml"))), saved);
}

TEST_F(ModuleLibraryTest, CountConditionsRoundTripThroughTheWardsConditionFile)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Adds an item to the set of a kind. ASSERT cannot be used in a function that returns a value,
    // so failures are recorded with EXPECT and answered with null. The ternary keeps a missing set
    // from being dereferenced.
    const auto add = [&](int kind) {
        auto* set = static_cast<CoConditionSet*>(templates()->GetByID(kind));
        CoItem* added = nullptr;
        EXPECT_NE(set, nullptr) << kind;
        EXPECT_EQ(set ? set->AddNew(&added) : 0, 1) << kind;
        return added;
    };
    const int day = dutyIds[0], night = dutyIds[1];
    auto* forbidden = static_cast<ForbiddenGroupCombinationItem*>(add(ForbiddenGroupCombination));
    auto* required = static_cast<GroupCombinationItem*>(add(GroupCombination));
    auto* perStaff = static_cast<DutyCountItem*>(add(DutyCount));
    auto* weekdays = static_cast<WeekdayBalanceItem*>(add(WeekdayBalance));
    auto* spread = static_cast<DutySpreadItem*>(add(DutySpread));
    // Stops here if one of the five could not be made; the casts above pass a null through
    // unchanged.
    ASSERT_TRUE(forbidden && required && perStaff && weekdays && spread);
    forbidden->SetDuties({day});
    forbidden->SetGroupSet(3);
    forbidden->SetGroupLists({1}, {2});
    required->SetDuties({night});
    required->SetGroupSet(3);
    // The second list repeats group 1 from the first, and both entries must come back in this
    // order.
    required->SetGroupLists({1}, {1, 2});
    required->SetJoin(1);
    perStaff->SetDuties({day, night});
    perStaff->SetHalfCount(1);
    perStaff->SetAllStaffs(0);
    // One person's limits of 2 to 4, entered for staff 7. The person need not exist in the ward,
    // because only storage is tested here. All staff is switched off just before, and that flag is
    // checked after reloading too.
    perStaff->SetRecords({{.Staff = 7, .Kind = DutyCountItem::SCK_GIVEN, .SetMin = 2, .SetMax = 4, .Min = 2, .Max = 4}});
    weekdays->SetDuties({night});
    weekdays->SetCounts(1, 2);
    weekdays->SetWeeks(0x41);
    spread->SetDuties({day});
    spread->SetDifference(1);
    spread->SetTotalPermit(2);
    perStaff->BuildName();
    // The expected text goes through FormatMarkup as well, so this compares the built markup and
    // does not depend on how the duties are called.
    EXPECT_EQ(service->FormatMarkup(perStaff->GetName(), 0),
              service->FormatMarkup(QStringLiteral("<Duty>%1</Duty>＋<Duty>%2</Duty>の回数").arg(day).arg(night), 0));

    ASSERT_EQ(service->SaveConditions(templates()), 1);
    const QByteArray saved = vtest::readBytes(wardFile(QStringLiteral("Conditions.xml")));
    ASSERT_EQ(service->CloseWard(), 1);
    ASSERT_NO_FATAL_FAILURE(open());
    // Counterpart of add after reloading: gives the single item of a kind, or null with a recorded
    // failure if the set is missing or holds another number of items.
    const auto first = [&](int kind) {
        auto* set = static_cast<CoConditionSet*>(templates()->GetByID(kind));
        EXPECT_EQ(set ? set->GetCount() : 0, 1) << kind;
        return set && set->GetCount() == 1 ? set->GetItem(0) : nullptr;
    };
    forbidden = static_cast<ForbiddenGroupCombinationItem*>(first(ForbiddenGroupCombination));
    required = static_cast<GroupCombinationItem*>(first(GroupCombination));
    perStaff = static_cast<DutyCountItem*>(first(DutyCount));
    weekdays = static_cast<WeekdayBalanceItem*>(first(WeekdayBalance));
    spread = static_cast<DutySpreadItem*>(first(DutySpread));
    ASSERT_TRUE(forbidden && required && perStaff && weekdays && spread);
    EXPECT_EQ(forbidden->GetGroupList2(), std::vector<std::int32_t>{2});
    EXPECT_EQ(required->GetGroupList2(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(required->GetJoin(), 1);
    EXPECT_EQ(perStaff->GetAllStaffs(), 0);
    ASSERT_EQ(perStaff->GetRecords().size(), 1u);
    EXPECT_EQ(perStaff->GetRecords()[0].SetMax, 4);
    EXPECT_EQ(perStaff->GetHalfCount(), 1);
    EXPECT_EQ(weekdays->GetCountEnd(), 2);
    EXPECT_EQ(weekdays->GetWeeks(), DWORD(0x41));
    EXPECT_EQ(spread->GetDifference(), 1);
    EXPECT_EQ(spread->GetTotalPermit(), 2);

    templates()->MarkModified();
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    EXPECT_EQ(vtest::readBytes(wardFile(QStringLiteral("Conditions.xml"))), saved);
}

TEST_F(ModuleLibraryTest, TheReportReadsTheOpenWardsCells)
{
    // Three nurses of the ward.
    ASSERT_EQ(service->LoadStaffs(), 1);
    CoStaffs* staffs = nullptr;
    ASSERT_EQ(service->GetStaffs(&staffs), 1);
    std::vector<CoItem*> nurses;
    for (const char16_t* name : {u"看護 一郎", u"看護 二郎", u"看護 三郎"}) {
        CoItem* added = nullptr;
        ASSERT_EQ(staffs->AddNew(&added), 1);
        CoItem* entry = nullptr;
        // Name, ward and date belong to a history entry inside the person, so each nurse needs one
        // besides the staff item itself.
        ASSERT_EQ(static_cast<CoStaff*>(added)->AddNew(&entry), 1);
        auto* history = static_cast<CoStaffHistory*>(entry);
        history->SetName(QString::fromUtf16(name));
        history->SetSection(ward);
        // Well before February 2004, so the nurses already belong to the ward throughout the
        // period that is opened.
        history->SetDate(CoDate(2000, 1, 1).Pack());
        nurses.push_back(added);
    }
    ASSERT_EQ(service->SaveStaffs(staffs), 1);
    std::vector<int> nurseIds;
    // Read after the save, when the store has given the numbers. They are what links the nurses to
    // their rows once the ward is open.
    for (const CoItem* nurse : nurses)
        nurseIds.push_back(nurse->GetID());
    ASSERT_NO_FATAL_FAILURE(open()); // reloads the staff

    // Two of them on the day duty on 3 February, a day that allows one.
    const int day = service->GetDayIndex(CoDate(2004, 2, 3).Pack());
    for (int i = 0; i < 2; ++i) {
        // Cells are addressed by day index and position in the staff list, not by date and staff
        // number, so both are translated by the service first.
        CoRosterCell* cell = service->GetCell(day, service->GetStaffPosition(nurseIds[size_t(i)]));
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->SetDuty(dutyIds[0]), 1);
    }
    auto* set = static_cast<CoConditionSet*>(templates()->GetByID(DutyHeadcount));
    CoItem* added = nullptr;
    ASSERT_EQ(set->AddNew(&added), 1);
    auto* item = static_cast<DutyHeadcountItem*>(added);
    item->SetDuties({dutyIds[0]});
    // All eight pattern entries allow at most one person, so the result does not depend on which
    // entry applies to 3 February. With no minimum, the days without anybody on duty give no
    // warning.
    for (int entry = 0; entry < 8; ++entry)
        item->SetPattern(entry, -1, 1);

    CoItemPtr<CoWarningSets> warnings(service->CreateWarningList());
    ASSERT_NE(warnings, nullptr);
    // Two people against a maximum of 1 on a single day make one violation in the whole period.
    EXPECT_EQ(set->CountViolations(warnings.get()), 1);
    // The report runs the template step itself when the item has no day limits yet.
    EXPECT_EQ(item->GetIsTemplate(), 0);
    ASSERT_EQ(warnings->GetCount(), 1);
    // The result is nested: a set per condition kind, in it an item per condition, and in that the
    // single warnings. Each level is checked for holding exactly one entry before it is opened.
    auto* warningSet = static_cast<CoWarningSet*>(warnings->GetItem(0));
    EXPECT_EQ(warningSet->GetConditionSetID(), int(DutyHeadcount));
    ASSERT_EQ(warningSet->GetCount(), 1);
    auto* warningItem = static_cast<CoWarningItem*>(warningSet->GetItem(0));
    ASSERT_EQ(warningItem->GetCount(), 1);
    auto* warning = static_cast<CoWarning*>(warningItem->GetItem(0));
    EXPECT_EQ(warning->GetName(), QStringLiteral("<Date>%1</Date>、1人多過ぎます。").arg(day));
    // After formatting, the date tag is replaced and the rest of the sentence must follow
    // unchanged.
    EXPECT_TRUE(service->FormatMarkup(warning->GetName(), 0).endsWith(QStringLiteral("、1人多過ぎます。")));
    EXPECT_FALSE(service->FormatMarkup(warning->GetName(), 0).startsWith(QStringLiteral("#")));
}

// Forbidden sequences and days off go through the ward's condition file, a wish through the
// period's file, and come back unchanged; the wish is found again by the roster window's query.
TEST_F(ModuleLibraryTest, PatternHolidayAndWishConditionsRoundTripThroughTheWardsFiles)
{
    ASSERT_NO_FATAL_FAILURE(open());
    CoItem* added = nullptr;
    auto* patterns = static_cast<CoConditionSet*>(templates()->GetByID(ForbiddenDutyPattern));
    ASSERT_NE(patterns, nullptr);
    ASSERT_EQ(patterns->AddNew(&added), 1);
    auto* pattern = static_cast<ForbiddenPatternItem*>(added);
    // List 0 holds the duties of the first day of the sequence and list 1 those of the next, as
    // the name with its dash shows: 準夜, then 準夜 or 日勤.
    pattern->SetList(0, {dutyIds[1]});
    pattern->SetList(1, {dutyIds[1], dutyIds[0]});
    pattern->SetWeeks(0x003E);
    pattern->SetStaffPermit(2);
    // Builds the name and the memo from the settings, so it follows the setters. The permitted
    // number and the chosen weekdays both appear in the memo checked after reloading.
    pattern->BuildTexts();
    EXPECT_EQ(service->FormatMarkup(pattern->GetName(), 0), QStringLiteral("準夜 - 準夜日勤のパターンが禁止"));
    auto* holidays = static_cast<CoConditionSet*>(templates()->GetByID(ConsecutiveHolidays));
    ASSERT_NE(holidays, nullptr);
    ASSERT_EQ(holidays->AddNew(&added), 1);
    auto* pairs = static_cast<ConsecutiveHolidaysItem*>(added);
    // All values travel in one struct, so a single comparison after reloading covers them,
    // including those left at their defaults.
    ConsecutiveHolidaysItem::Settings settings;
    settings.duty = {dutyIds[0]};
    settings.holidaysCount = 2;
    settings.forbidDuty1 = {dutyIds[1]};
    settings.freeHolidayCount = 1;
    settings.decentralize = 1;
    pairs->SetSettings(settings);
    pairs->BuildTexts();
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    const QByteArray saved = vtest::readBytes(wardFile(QStringLiteral("Conditions.xml")));

    CoConditionSets* period = periodConditions();
    // Wishes exist per period only, and a new period may not have their set yet.
    if (!period->GetByID(WishDuty)) {
        CoItem* out = nullptr;
        ASSERT_EQ(period->AddKind(WishDuty, &out), 1);
    }
    auto* wishes = static_cast<CoRequestSet*>(period->GetByID(WishDuty));
    ASSERT_EQ(wishes->AddNew(&added), 1);
    auto* wish = static_cast<CoRequestItem*>(added);
    const PackedDate day = CoDate(2004, 2, 10).Pack();
    wish->SetStaff(7);
    // Two start dates with a sequence of two lists: the wish covers the 10th and 11th and the 20th
    // and 21st.
    wish->SetDates({day, CoDate(2004, 2, 20).Pack()});
    wish->SetList(0, {dutyIds[0]});
    wish->SetList(1, {dutyIds[1]});
    // Turns the wish into its opposite, which the name expresses as wishing for anything other
    // than the sequence.
    wish->SetNegative(1);
    wish->SetLevel(1);
    wish->UpdateName();
    EXPECT_EQ(service->FormatMarkup(wish->GetName(), 0).contains(QStringLiteral("日勤 - 準夜以外を希望")), true);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 1), 1);
    const QString periodFile = wardFile(QStringLiteral("20040201.xml"));
    const QString savedPeriod = vtest::readText(periodFile);
    ASSERT_EQ(service->CloseWard(), 1);

    ASSERT_NO_FATAL_FAILURE(open());
    patterns = static_cast<CoConditionSet*>(templates()->GetByID(ForbiddenDutyPattern));
    ASSERT_EQ(patterns->GetCount(), 1);
    pattern = static_cast<ForbiddenPatternItem*>(patterns->GetItem(0));
    EXPECT_EQ(pattern->lists().list(1), (std::vector<std::int32_t>{dutyIds[1], dutyIds[0]}));
    EXPECT_EQ(pattern->GetWeeks(), DWORD(0x003E));
    EXPECT_EQ(pattern->GetMemo(), QStringLiteral("許容回数、曜日の指定があります"));
    holidays = static_cast<CoConditionSet*>(templates()->GetByID(ConsecutiveHolidays));
    ASSERT_EQ(holidays->GetCount(), 1);
    EXPECT_EQ(static_cast<ConsecutiveHolidaysItem*>(holidays->GetItem(0))->settings(), settings);
    wishes = static_cast<CoRequestSet*>(periodConditions()->GetByID(WishDuty));
    ASSERT_NE(wishes, nullptr);
    ASSERT_EQ(wishes->GetCount(), 1);
    // The 21st is covered although it is not among the stored dates: it is the second day of the
    // sequence that starts on the 20th. The 12th, two days after the first start, is already
    // outside.
    EXPECT_EQ(wishes->HasWish(7, CoDate(2004, 2, 21).Pack()), 1);
    EXPECT_EQ(wishes->GetWishLevel(7, day), 1);
    EXPECT_EQ(wishes->HasWish(7, CoDate(2004, 2, 12).Pack()), 0);

    // The templates and the period are saved to different files, so both are written again and
    // each is compared with its own first version.
    templates()->MarkModified();
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    EXPECT_EQ(vtest::readBytes(wardFile(QStringLiteral("Conditions.xml"))), saved);
    ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 1), 1);
    EXPECT_EQ(vtest::readText(periodFile), savedPeriod);
}

// A duty pattern goes through the ward's condition file and back unchanged, its name shown
// through the markup with the ward's duty names.
TEST_F(ModuleLibraryTest, DutyPatternRoundTripsThroughTheWardsConditionFile)
{
    ASSERT_NO_FATAL_FAILURE(open());
    auto* patterns = static_cast<CoConditionSet*>(templates()->GetByID(DutyPattern));
    ASSERT_NE(patterns, nullptr);
    // This kind offers no extraction, in line with its row in the table.
    EXPECT_EQ(patterns->IsSupported(CoConditionSet::FeatureExtract), 0);
    CoItem* added = nullptr;
    ASSERT_EQ(patterns->AddNew(&added), 1);
    auto* pattern = static_cast<CoDutyPatternItem*>(added);
    // A new item carries this placeholder until BuildTexts derives a name from its lists.
    EXPECT_EQ(pattern->GetName(), QStringLiteral("新しい勤務パターン"));
    pattern->SetList(0, {dutyIds[1]});
    pattern->SetList(1, {dutyIds[0], dutyIds[1]});
    // Set for the first position only. The check on position 1 after reloading must still give 0,
    // so the file has to keep the value with its position.
    pattern->SetCheck(0, CoDutyPatternItem::Both);
    pattern->SetWeeks(0x003E);
    pattern->SetStaffPermit(1);
    pattern->BuildTexts();
    // The equals sign in the name stands where the forbidden pattern of the same form has a dash.
    EXPECT_EQ(service->FormatMarkup(pattern->GetName(), 0), QStringLiteral("準夜＝日勤準夜のパターンとする"));
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    const QByteArray saved = vtest::readBytes(wardFile(QStringLiteral("Conditions.xml")));
    ASSERT_EQ(service->CloseWard(), 1);

    ASSERT_NO_FATAL_FAILURE(open());
    patterns = static_cast<CoConditionSet*>(templates()->GetByID(DutyPattern));
    ASSERT_EQ(patterns->GetCount(), 1);
    pattern = static_cast<CoDutyPatternItem*>(patterns->GetItem(0));
    EXPECT_EQ(pattern->lists().list(0), std::vector<std::int32_t>{dutyIds[1]});
    EXPECT_EQ(pattern->lists().list(1), (std::vector<std::int32_t>{dutyIds[0], dutyIds[1]}));
    EXPECT_EQ(pattern->GetCheck(0), CoDutyPatternItem::Both);
    EXPECT_EQ(pattern->GetCheck(1), 0);
    EXPECT_EQ(pattern->GetWeeks(), DWORD(0x003E));
    EXPECT_EQ(pattern->GetMemo(), QStringLiteral("許容回数、曜日の指定があります"));

    templates()->MarkModified();
    ASSERT_EQ(service->SaveConditions(templates()), 1);
    EXPECT_EQ(vtest::readBytes(wardFile(QStringLiteral("Conditions.xml"))), saved);
}

} // namespace

} // namespace modulelibrarytest
