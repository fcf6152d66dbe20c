// The setup files the build made, opened as the program opens a data folder: through the built
// core library, with the condition modules beside it. Every ward opens with its staff, duties
// and groups, every condition set is made by its own module, and the sample's rosters break
// exactly the conditions the plan meant them to.
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoHoliday.h"
#include "core/model/CoHospital.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "installer/FolderCopy.h"
#include "installer/datasets/DataSets.h"
#include "installer/datasets/JapaneseHolidays.h"
#include "installer/datasets/SampleCheck.h"
#include "installer/datasets/SamplePlan.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <map>
#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace generateddatatest {

namespace {

using namespace dataset;

// The module file expected to make each kind of condition. A kind that the wards start to use
// needs an entry here, or EveryConditionSetIsMadeByItsOwnModule stops at it.
const std::map<int, const char*> kModuleOfKind = {
    {DutyHeadcount, "DayTotal.so"}, {DutyCount, "StaffTotal.so"},        {ForbiddenDutyPattern, "Fostrum.so"},
    {DutyPattern, "Brevik.so"},     {ConsecutiveWorkDays, "Tenwick.so"}, {GroupHeadcount, "Jelvan.so"},
};

// One generated data folder and what it should hold. The specification is the same one the build
// wrote the folder from, so the tests compare the files with their source.
struct Set
{
    const char* what;
    const char* folder; // below the setup folder
    DataSetSpec spec;
    std::set<int> kinds; // the condition kinds each ward states
};

// The order matters: the holiday test takes entry 1 and the sample test entry 2. DutyPattern is
// expected of the two-shift set alone, since only that form has the 夜勤 and 明け sequence.
const Set kSets[] = {
    {"two-shift",
     "DefaultData/２交代/Data",
     twoShiftSet(),
     {DutyHeadcount, DutyCount, ForbiddenDutyPattern, DutyPattern, ConsecutiveWorkDays, GroupHeadcount}},
    {"three-shift",
     "DefaultData/３交代/Data",
     threeShiftSet(),
     {DutyHeadcount, DutyCount, ForbiddenDutyPattern, ConsecutiveWorkDays, GroupHeadcount}},
    {"sample",
     "サンプル",
     sampleSet(),
     {DutyHeadcount, DutyCount, ForbiddenDutyPattern, ConsecutiveWorkDays, GroupHeadcount}},
};

// The built core library, loaded once: a process never unloads it.
CoScheduleInterface* service()
{
    // The initializer runs once, and a failure is kept as null too, so SetUp then fails every test
    // instead of trying again. All tests share this one service and whatever state they leave in
    // it.
    static CoScheduleInterface* made = [] {
        // RTLD_NOW makes a library with an unresolved function fail here and not in the middle of
        // a test.
        void* library = dlopen(VANTOR_SCHEDULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        auto entry =
            library ? reinterpret_cast<CoScheduleInterface* (*)()>(dlsym(library, "GetScheduleInterface"))
                    : nullptr;
        CoScheduleInterface* s = entry ? entry() : nullptr;
        return s && s->Initialize() ? s : nullptr;
    }();
    return made;
}

// The file name of the library that holds the object's class, or an empty string when none is
// found. The object must have virtual functions: its first word is then the pointer to its virtual
// table, which lies in the library that made it.
QString moduleFileOf(const void* object)
{
    Dl_info info{};
    if (!dladdr(*reinterpret_cast<void* const*>(object), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).fileName();
}

// Each test works on its own copies of the setup folders in a temporary directory, while the
// service behind them is shared. A test therefore sets the data folder first and only then loads
// or opens anything.
class GeneratedDataTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_NE(service(), nullptr); }
    // Runs also after a failed assertion, so a test that stops early does not leave its ward open
    // for the next one. The service is null here when SetUp has failed.
    void TearDown() override
    {
        if (service())
            service()->CloseWard();
    }

    // A copy of a generated data folder, so that opening it changes nothing of the setup files.
    QString copyOf(const char* folder)
    {
        // The running number gives each copy a fresh folder: the first is 1, the second 2. The
        // sample test builds the same path again from copies.
        const QString to = scratch.path() + QStringLiteral("/") + QString::number(++copies);
        const auto outcome =
            ristow::copyFolder(QStringLiteral(VANTOR_SETUP_FOLDER "/") + QString::fromUtf8(folder), to);
        EXPECT_EQ(outcome.result, ristow::FolderResult::Done) << outcome.error;
        return to;
    }
    // The ward names of the current data folder with their IDs, in name order. Wards of the same
    // name would fall together into one entry, which the size checks of the callers would show.
    std::map<QString, int> wards() const
    {
        std::map<QString, int> out;
        CoSections* sections = nullptr;
        // Read again on each call, because the data folder changes between the sets.
        service()->LoadSections();
        service()->GetSections(&sections);
        for (int i = 0; sections && i < sections->GetCount(); ++i) {
            const auto* ward = static_cast<const CoSection*>(sections->GetItem(i));
            out[ward->GetName()] = ward->GetID();
        }
        return out;
    }

    QTemporaryDir scratch;
    int copies = 0;
};

TEST_F(GeneratedDataTest, EveryWardOpensWithItsStaffDutiesAndGroups)
{
    for (const Set& set : kSets) {
        SCOPED_TRACE(set.what);
        ASSERT_EQ(service()->SetDataFolder(copyOf(set.folder)), 1);
        CoHospital* hospital = nullptr;
        ASSERT_EQ(service()->LoadHospital(), 1);
        service()->GetHospital(&hospital);
        EXPECT_EQ(hospital->GetName(), set.spec.hospital);
        const std::map<QString, int> ids = wards();
        ASSERT_EQ(ids.size(), set.spec.wards.size());
        for (const WardSpec& ward : set.spec.wards) {
            SCOPED_TRACE(ward.name.toStdString());
            ASSERT_TRUE(ids.count(ward.name));
            // A fixed month keeps this check independent of the day it is run on.
            ASSERT_EQ(service()->OpenWard(ids.at(ward.name), CoDate(2026, 4, 1).Pack(), QString(), 1), 1);
            EXPECT_EQ(service()->GetStaffCount(), ward.staff);
            // Only names are compared, as sets, so the order of the duties is free. Built-in
            // duties are left out because the specification does not list them.
            std::set<QString> duties, expected;
            CoDuties* held = nullptr;
            service()->GetDuties(&held, 0);
            for (int i = 0; held && i < held->GetCount(); ++i)
                if (!held->GetItem(i)->IsBuiltIn())
                    duties.insert(static_cast<const CoDuty*>(held->GetItem(i))->GetName());
            for (const DutySpec& d : dutiesOf(set.spec.shifts))
                expected.insert(QString::fromUtf16(d.name));
            EXPECT_EQ(duties, expected);
            // Every person is scheduled by the engines and has a seniority group.
            std::map<int, int> seniority; // item -> people
            CoGroupSets* groups = nullptr;
            service()->GetGroups(&groups, 0);
            const CoGroupSet* experience = nullptr;
            for (int i = 0; groups && i < groups->GetCount(); ++i)
                if (static_cast<const CoGroupSet*>(groups->GetItem(i))->GetFullName() == u"経験")
                    experience = static_cast<const CoGroupSet*>(groups->GetItem(i));
            // The group set is looked up by its name, and the loop below reads its ID, so the test
            // cannot go on without it.
            ASSERT_NE(experience, nullptr);
            for (int p = 0; p < service()->GetStaffCount(); ++p) {
                const int id = service()->GetStaffId(p);
                EXPECT_EQ(service()->GetStaffGroupItem(id, 4, 0), 1);
                ++seniority[service()->GetStaffGroupItem(id, experience->GetID(), 0)];
                EXPECT_GT(service()->GetStaffGroupItem(id, 1, 0), 0) << "qualification";
            }
            // All three seniority items occur in each ward, and item 0 is not among them: nobody
            // is left without one.
            EXPECT_EQ(seniority.size(), 3u);
            EXPECT_EQ(seniority.count(0), 0u);
            service()->CloseWard();
        }
    }
}

// Opens every ward of every set and looks at the condition templates themselves: which library
// made them, whether their settings are complete, and whether the ward states just the kinds
// listed in kSets.
TEST_F(GeneratedDataTest, EveryConditionSetIsMadeByItsOwnModule)
{
    for (const Set& set : kSets) {
        SCOPED_TRACE(set.what);
        ASSERT_EQ(service()->SetDataFolder(copyOf(set.folder)), 1);
        for (const auto& [name, id] : wards()) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_EQ(service()->OpenWard(id, CoDate(2026, 4, 1).Pack(), QString(), 1), 1);
            CoConditionSets* templates = nullptr;
            ASSERT_EQ(service()->GetConditions(&templates), 1);
            std::set<int> kinds;
            for (int i = 0; i < templates->GetCount(); ++i) {
                auto* conditions = static_cast<CoConditionSet*>(templates->GetItem(i));
                // A set without items states no condition, so its kind is not counted for the
                // ward.
                if (conditions->GetCount() == 0)
                    continue;
                kinds.insert(conditions->GetID());
                SCOPED_TRACE(conditions->GetID());
                EXPECT_EQ(conditions->GetIsUse(), 1);
                ASSERT_TRUE(kModuleOfKind.count(conditions->GetID()));
                // The set and, further down, each of its items are checked apart, since they are
                // objects of different classes.
                EXPECT_EQ(moduleFileOf(conditions),
                          QString::fromLatin1(kModuleOfKind.at(conditions->GetID())));
                for (int k = 0; k < conditions->GetCount(); ++k) {
                    auto* item = static_cast<CoConditionItem*>(conditions->GetItem(k));
                    SCOPED_TRACE(item->GetSubName().toStdString());
                    EXPECT_EQ(moduleFileOf(item), moduleFileOf(conditions));
                    EXPECT_FALSE(item->GetSubName().isEmpty());
                    EXPECT_EQ(item->GetIsTemplate(), 1);
                    EXPECT_EQ(item->CheckDuties(), 1);
                    EXPECT_EQ(item->CheckGroups(), 1);
                    EXPECT_TRUE(item->GetSettingProblem().isEmpty()) << item->GetSettingProblem();
                    // The condition's name reads with real duty names.
                    EXPECT_FALSE(service()->FormatMarkup(item->GetName(), 0).contains(u"不明"));
                }
            }
            // Equality finds a missing kind as well as one too many.
            EXPECT_EQ(kinds, set.kinds);
            service()->CloseWard();
        }
    }
}

// Checks days that only a rule for a single year can give, at the far end of the ten years ahead
// and in a Golden Week, by opening the month of each day and reading its calendar entry.
TEST_F(GeneratedDataTest, TheHolidaysReachTheCalendarOfTheComingYears)
{
    ASSERT_EQ(service()->SetDataFolder(copyOf(kSets[1].folder)), 1);
    const int ward = wards().begin()->second;
    const int first = QDate::currentDate().year();
    // The equinox ten years on, and a Golden Week whose substitute holiday falls on the 6th.
    int goldenWeek = first;
    // With the 3rd or the 4th of May on a Sunday, the holidays after it push the substitute to the
    // 6th. A Sunday on the 5th is passed over, because its substitute is the plain Monday after
    // it. From 2027 the search ends at 2031, when the 4th is a Sunday.
    while (QDate(goldenWeek, 5, 3).dayOfWeek() != 7 && QDate(goldenWeek, 5, 4).dayOfWeek() != 7)
        ++goldenWeek;
    // The equinox checks look ten years ahead, and the Golden Week must lie within the same span.
    ASSERT_LE(goldenWeek, first + 10);
    const struct
    {
        QDate date;
        const char16_t* text;
    } days[] = {
        {QDate(first + 10, 3, vernalEquinoxDay(first + 10)), u"春分の日"},
        {QDate(first + 10, 9, autumnalEquinoxDay(first + 10)), u"秋分の日"},
        {QDate(goldenWeek, 5, 6), u"振替休日"},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.date.toString(Qt::ISODate).toStdString());
        ASSERT_EQ(service()->OpenWard(ward, CoDate(d.date.year(), d.date.month(), 1).Pack(), QString(), 1),
                  1);
        const int day = service()->GetDayIndex(CoDate(d.date.year(), d.date.month(), d.date.day()).Pack());
        ASSERT_GE(day, 0);
        EXPECT_TRUE(service()->GetDayInfo(day)->IsHoliday());
        EXPECT_EQ(service()->GetDayInfo(day)->GetInfo(), QString::fromUtf16(d.text));
        // The same weekday a week later is no holiday, so the mark comes from the date and not
        // from the weekday. The equinoxes and the 6th of May are early enough for that day to lie
        // in the same month.
        EXPECT_FALSE(service()->GetDayInfo(day + 7)->IsHoliday());
        service()->CloseWard();
    }
}

// Makes the plan again and compares it with the files in two ways: the duty in each cell, then the
// number of violations of each condition, for the current month and for the previous one.
TEST_F(GeneratedDataTest, TheSampleRostersBreakExactlyThePlannedConditions)
{
    ASSERT_EQ(service()->SetDataFolder(copyOf(kSets[2].folder)), 1);
    const std::map<QString, int> ids = wards();
    ASSERT_EQ(ids.size(), 1u);
    const int ward = ids.begin()->second;
    // The sample's months are the rosters the build wrote: the latest is the current month.
    QStringList months = QDir(scratch.path() + QStringLiteral("/%1/%2").arg(copies).arg(ids.begin()->first))
                             .entryList({QStringLiteral("????????.xml")}, QDir::Files, QDir::Name);
    // Names of the form yyyyMMdd.xml sort by date, so the first file is the previous month and the
    // last the current one. The month comes from the files, not the clock, so the test still holds
    // when it runs in a later month than the build.
    ASSERT_EQ(months.size(), 2) << months.join(u' ');
    const QDate current = QDate::fromString(months.last().left(8), QStringLiteral("yyyyMMdd"));
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(QDate::fromString(months.first().left(8), QStringLiteral("yyyyMMdd")), current.addMonths(-1));

    ASSERT_EQ(service()->OpenWard(ward, CoDate(current.year(), current.month(), 1).Pack(), QString(), 1), 1);
    // The ward must be open at the current month first, because plainWeekday asks its calendar.
    // The plan uses only the year and month of the day it is given, so the 1st gives the same plan
    // as the day of the build.
    const auto plan = planSample(current, [](const QDate& d) { return plainWeekday(*service(), d); });
    ASSERT_TRUE(plan);
    // The roster holds what the plan put, duty by duty, over both months.
    CoDuties* duties = nullptr;
    service()->GetDuties(&duties, 0);
    // Duty IDs belong to the data folder and roles to the plan; the duty name is what both sides
    // have in common.
    std::map<int, QString> nameOf;
    for (int i = 0; i < duties->GetCount(); ++i)
        nameOf[duties->GetItem(i)->GetID()] = static_cast<const CoDuty*>(duties->GetItem(i))->GetName();
    std::map<Role, QString> nameOfRole;
    for (const DutySpec& d : dutiesOf(Shifts::Three))
        nameOfRole[d.role] = QString::fromUtf16(d.name);
    // Staff member s of the plan has the code 1 followed by s + 1 in three digits.
    ASSERT_EQ(service()->GetStaffCount(), kSampleStaff);
    // Leads from the plan's staff number to the position in the open ward, which may be ordered
    // differently. Code 1001 gives "001", thus staff member 0, and 1030 gives 29.
    std::map<int, int> positionOf;
    for (int p = 0; p < kSampleStaff; ++p)
        positionOf[service()->GetStaff(p)->GetCode().mid(1).toInt() - 1] = p;
    // Two people with the same code would share an entry and make the map smaller.
    ASSERT_EQ(positionOf.size(), std::size_t(kSampleStaff));
    int cells = 0;
    for (QDate d = plan->first; d <= current.addMonths(1).addDays(-1); d = d.addDays(1)) {
        const int day = service()->GetDayIndex(CoDate(d.year(), d.month(), d.day()).Pack());
        for (int s = 0; s < kSampleStaff; ++s, ++cells)
            ASSERT_EQ(nameOf[service()->GetCellDuty(day, positionOf[s])], nameOfRole[plan->at(s, d)])
                << d.toString(Qt::ISODate).toStdString() << " staff " << s;
    }
    // Proves that the loop went over both months in full: March and April have 61 days, which
    // makes 1830 cells for 30 staff.
    EXPECT_EQ(cells, kSampleStaff * int(plan->first.daysTo(current.addMonths(1))));

    std::map<QString, int> meant;
    for (const PlannedViolation& p : plan->planned)
        meant[p.item] = p.warnings;
    const std::map<QString, int> counted = countWarnings(*service(), 1);
    // The three-shift form has three head-counts, three forbidden sequences, the working run, two
    // counts per person and two veteran conditions. Items without a violation are listed too, so
    // all 11 must appear.
    EXPECT_EQ(counted.size(), 11u);
    for (const auto& [item, count] : counted)
        EXPECT_EQ(count, meant.count(item) ? meant[item] : 0) << item;
    // The loop above sees only the conditions found; this one reports a planned violation whose
    // condition is absent from the ward.
    for (const auto& [item, count] : meant)
        EXPECT_TRUE(counted.count(item)) << item;
    service()->CloseWard();

    // The previous month breaks nothing.
    ASSERT_EQ(
        service()->OpenWard(ward, CoDate(plan->first.year(), plan->first.month(), 1).Pack(), QString(), 1),
        1);
    // Period 1 is the month the ward was opened at, here the previous one. The plan puts no fault
    // into it, so every item must show 0.
    const std::map<QString, int> before = countWarnings(*service(), 1);
    EXPECT_EQ(before.size(), 11u);
    for (const auto& [item, count] : before)
        EXPECT_EQ(count, 0) << item;
}

} // namespace

} // namespace generateddatatest
