// The duty head-count item: its stored values, the template expansion, the day limits, the
// generated name, and the violation report against hand-worked rosters.
#include "core/model/CoWarning.h"
#include "platform/dialogs/Dialog.h"
#include "plugins/conditions/DayTotal/DutyHeadcountItem.h"
#include "plugins/conditions/DayTotal/DutyHeadcountSet.h"
#include "plugins/conditions/Jelvan/GroupHeadcountItem.h"
#include "plugins/conditions/Jelvan/GroupHeadcountSet.h"
#include "testing/FakeWard.h"
#include "testing/ModelFiles.h"
#include "testing/UiScript.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dutyheadcounttest {

namespace {

using vtest::FakeWard;
using Limits = DutyHeadcountItem::Limits;

constexpr int kDay = 3, kNight = 4, kRest = 5;
// Both store and load pass this same kind, so an item is read back under the kind it was written
// with.
constexpr std::int32_t kFileKind = 0x1000D;

// googletest builds a new fixture for each test, so holidays, files and edits made in one test
// never reach another. Items are locals of the test body and are gone before the ward they point
// to.
class DutyHeadcountTest : public testing::Test
{
  protected:
    DutyHeadcountTest()
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kRest, u"休み", u"休");
        ward.staff(10, u"山田").staff(11, u"佐藤").blankLine().staff(12, u"鈴木").staff(13, u"高橋");
    }
    // Binds the item to the fixture's ward and hands ownership to the caller. Tests load into a
    // second item made here, so a value that was not stored shows up as the default of a new item.
    CoItemPtr<DutyHeadcountItem> make() { return CoItemPtr<DutyHeadcountItem>(new DutyHeadcountItem(&ward)); }

    // Each store in a test goes to the same path. A second store therefore meets the file of the
    // first, which the check for leftover list entries relies on.
    BOOL store(CoItem& item)
    {
        return vtest::storeObject(item, folder.path(), file, kFileKind, u"ConditionItem");
    }
    BOOL load(CoItem& item)
    {
        return vtest::loadObject(item, folder.path(), file, kFileKind, u"ConditionItem");
    }
    // The raw stored text, for checking element names and for cutting elements out before the item
    // is loaded again.
    QString text() const { return vtest::readText(folder.filePath(file)); }

    FakeWard ward; // 2024-03-25: 7 days before, 14 in the period from Monday 1 April, 7 after
    vtest::TempFolder folder;
    const QString file = QStringLiteral("Conditions.xml");
};

TEST_F(DutyHeadcountTest, ANewItemIsATemplateWithoutLimits)
{
    auto item = make();
    EXPECT_EQ(item->GetName(), QStringLiteral("新しい勤務人数"));
    EXPECT_EQ(item->GetIsTemplate(), 1);
    EXPECT_EQ(item->GetCapabilities(), CoConditionItem::CapStaff);
    EXPECT_EQ(item->GetAxis(), 0);
    // Entries 0 to 6 are the weekdays from Sunday, entry 7 is the holiday; -1 stands for no limit.
    for (int entry = 0; entry < 8; ++entry)
        EXPECT_EQ(item->GetPattern(entry), Limits(-1, -1));
    EXPECT_TRUE(item->GetRanges().empty());
    // Indexes outside 0 to 7 are refused with 0, and a refused call must not mark the item as
    // modified, which the last check confirms.
    EXPECT_EQ(item->SetPattern(8, 1, 1), 0);
    EXPECT_EQ(item->SetPattern(-1, 1, 1), 0);
    EXPECT_FALSE(item->IsModified());
}

TEST_F(DutyHeadcountTest, EveryValueSurvivesAStoreAndLoadUnderItsElementNames)
{
    auto item = make();
    // Night stands before day on purpose: the list has to come back in its own order, not sorted
    // by id.
    item->SetDuties({kNight, kDay});
    // Each entry gets limits of its own, entry 3 for example 3..5, so mixed-up entries or a
    // swapped minimum and maximum would show. Entry 7 has a minimum but no maximum.
    for (int entry = 0; entry < 8; ++entry)
        item->SetPattern(entry, entry, entry == 7 ? -1 : entry + 2);
    // A day without limits in the middle must not end the list, and 0..0 must stay different from
    // -1..-1.
    item->SetRanges({{1, 2}, {-1, -1}, {0, 0}});
    item->SetAllStaffs(0);
    item->SetStaffTarget(11, 1);
    item->SetWeeks(0x3E);    // not stored: the kind has no day mask
    item->SetStaffPermit(4); // nor allowances
    ASSERT_EQ(store(*item), 1);
    const QString stored = text();
    // Stored lists number their entries from 1, so ItemID 1 is the entry with index 0.
    for (const char* name :
         {"Duty", "PatternMin", "PatternMax", "RangeMin", "RangeMax", "AllStaffs", "Staff"})
        EXPECT_NE(stored.indexOf(QStringLiteral("<%1 DataID=\"-1\" ItemID=\"1\">").arg(QLatin1String(name))),
                  -1)
            << name;
    for (const char* name : {"Weeks", "StaffPermit", "TotalPermit", "PermitPoint"})
        EXPECT_EQ(stored.indexOf(QLatin1String(name)), -1) << name;
    // Entry 7 has no maximum, yet its -1 is written out under ItemID 8 instead of being left out.
    EXPECT_NE(stored.indexOf(QStringLiteral("<PatternMax DataID=\"-1\" ItemID=\"8\">")), -1);

    auto loaded = make();
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_EQ(loaded->GetDuties(), (std::vector<std::int32_t>{kNight, kDay}));
    for (int entry = 0; entry < 8; ++entry)
        EXPECT_EQ(loaded->GetPattern(entry), Limits(entry, entry == 7 ? -1 : entry + 2));
    EXPECT_EQ(loaded->GetRanges(), (std::vector<Limits>{{1, 2}, {-1, -1}, {0, 0}}));
    EXPECT_EQ(loaded->GetStaffTarget(11), 1);
    // Person 12 was given no target, so this is what an unset person reads as once AllStaffs is 0.
    EXPECT_EQ(loaded->GetStaffTarget(12), 2);
    // The mask 0x3E was set before storing but never written, so the loaded item still has the
    // default of a new one.
    EXPECT_EQ(loaded->GetWeeks(), DWORD(CoConditionItem::kEveryDay));

    // A shorter list leaves none of the longer one behind.
    loaded->SetRanges({{4, 5}});
    loaded->SetDuties({kRest});
    // Written over the file with three ranges and two duties. If entries 2 and 3 stayed in it, the
    // next load would bring them back.
    ASSERT_EQ(store(*loaded), 1);
    auto again = make();
    ASSERT_EQ(load(*again), 1);
    EXPECT_EQ(again->GetRanges(), (std::vector<Limits>{{4, 5}}));
    EXPECT_EQ(again->GetDuties(), (std::vector<std::int32_t>{kRest}));
}

TEST_F(DutyHeadcountTest, AMissingMaximumRepeatsTheOneBeforeAndAMissingMinimumEndsTheRanges)
{
    auto item = make();
    item->SetRanges({{1, 6}, {2, 7}, {3, 8}, {4, 9}, {5, 10}});
    ASSERT_EQ(store(*item), 1);
    QString edited = text();
    // Cuts out the maxima 7 and 8 of the second and third range, whole lines with their breaks. On
    // loading both take the 6 of the first range, while the fourth still has its own 9.
    edited.remove(
        QRegularExpression(QStringLiteral("<RangeMax DataID=\"-1\" ItemID=\"(2|3)\">[^\\r]*\\r\\n")));
    // The fifth maximum, 10, stays in the file, but without a minimum it makes no range, so four
    // are left.
    edited.remove(QRegularExpression(QStringLiteral("<RangeMin DataID=\"-1\" ItemID=\"5\">[^\\r]*\\r\\n")));
    ASSERT_TRUE(vtest::writeText(folder.filePath(file), edited));
    auto loaded = make();
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_EQ(loaded->GetRanges(), (std::vector<Limits>{{1, 6}, {2, 6}, {3, 6}, {4, 9}}));

    // Without any maximum the first entry has none.
    edited.remove(QRegularExpression(QStringLiteral("<RangeMax DataID=\"-1\" ItemID=\"\\d\">[^\\r]*\\r\\n")));
    ASSERT_TRUE(vtest::writeText(folder.filePath(file), edited));
    // Loads into the item that already holds ranges. Their old maxima must not shine through: with
    // nothing to repeat, the first range starts at -1 and the others repeat that.
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_EQ(loaded->GetRanges(), (std::vector<Limits>{{1, -1}, {2, -1}, {3, -1}, {4, -1}}));
}

// A day typed by hand keeps its limits whatever the pattern becomes later, also when it comes to
// equal the pattern for a while; the marks of such days are kept by the stored file, and an item
// from a file that did not keep them takes the days that differ from the pattern for typed ones.
TEST_F(DutyHeadcountTest, ADayTypedByHandKeepsItsLimitsThroughEveryLaterPatternChange)
{
    // Pattern entries count from Sunday, range entries from the period's first day, a Monday. The
    // same Friday is therefore 5 in the pattern but 4 in the ranges, and one week later 4 + 7 =
    // 11.
    constexpr int kFriday = 5;
    constexpr int kTyped = 4, kOther = 11; // range entries: Fridays 5 and 12 April
    // The old pattern is copied before SetPattern overwrites it, because FollowPattern is told
    // what the entries were before the change. It then carries the new limits to the days that are
    // not marked as typed.
    const auto changeFriday = [](DutyHeadcountItem& item, Limits to) {
        const DutyHeadcountItem::Pattern before = item.GetPatternEntries();
        item.SetPattern(kFriday, to.first, to.second);
        item.FollowPattern(before);
    };
    auto item = make();
    item->SetPattern(kFriday, 10, 14);
    item->ApplyTemplate(0);
    ASSERT_EQ(item->GetRanges()[kTyped], Limits(10, 14));
    EXPECT_EQ(item->CountOwnDays(), 0);
    ASSERT_EQ(item->TypeDay(kTyped, 14, -1), 1);
    EXPECT_TRUE(item->IsOwnDay(kTyped));
    EXPECT_FALSE(item->IsOwnDay(kOther));
    // Now the pattern equals the typed day and both Fridays read 14..-1. Only the mark still tells
    // them apart, so the steps below fail if it is lost.
    changeFriday(*item, {14, -1});
    EXPECT_EQ(item->GetRanges()[kOther], Limits(14, -1));
    ASSERT_EQ(store(*item), 1);
    EXPECT_NE(text().indexOf(QStringLiteral("<RangeOwn DataID=\"-1\" ItemID=\"5\">")), -1);

    auto loaded = make();
    ASSERT_EQ(load(*loaded), 1);
    EXPECT_TRUE(loaded->IsOwnDay(kTyped)) << "the stored file keeps it, though it equals the pattern now";
    // Every day has the pattern's limits at this point; the mark alone makes the answer false.
    EXPECT_FALSE(loaded->HoldsPattern());
    changeFriday(*loaded, {12, -1});
    EXPECT_EQ(loaded->GetRanges()[kTyped], Limits(14, -1));
    EXPECT_EQ(loaded->GetRanges()[kOther], Limits(12, -1));
    EXPECT_EQ(loaded->CountOwnDays(), 1);

    // A file written before the marks were kept: the day that differs from the pattern is the
    // typed one.
    ASSERT_EQ(store(*loaded), 1);
    QString older = text();
    // Takes out the marks but leaves the ranges. The pattern's Friday is 12..-1 by now, so the
    // 14..-1 of 5 April is the one day that differs.
    older.remove(QRegularExpression(QStringLiteral("<RangeOwn DataID=\"-1\" ItemID=\"\\d+\">[^\\r]*\\r\\n")));
    ASSERT_EQ(older.indexOf(QStringLiteral("RangeOwn")), -1);
    ASSERT_TRUE(vtest::writeText(folder.filePath(file), older));
    auto old = make();
    ASSERT_EQ(load(*old), 1);
    EXPECT_EQ(old->CountOwnDays(), 1);
    EXPECT_TRUE(old->IsOwnDay(kTyped));
    changeFriday(*old, {13, -1});
    EXPECT_EQ(old->GetRanges()[kTyped], Limits(14, -1));
    EXPECT_EQ(old->GetRanges()[kOther], Limits(13, -1));
    // Brings the pattern to the typed day's value and away again. If typed days were worked out
    // anew from the values at each change, 5 April would pass for a pattern day here and follow to
    // 11.
    changeFriday(*old, {14, -1});
    changeFriday(*old, {11, -1});
    EXPECT_EQ(old->GetRanges()[kTyped], Limits(14, -1)) << "known as typed since the first change";

    // Expanding makes every day the pattern's again.
    old->ApplyTemplate(0);
    EXPECT_EQ(old->CountOwnDays(), 0);
    EXPECT_TRUE(old->HoldsPattern());
}

TEST_F(DutyHeadcountTest, ApplyTemplateExpandsThePatternOverThePeriodAndTheNext)
{
    // One holiday in each period: Wednesday 3 April and the sixth day of the next period, the
    // second of the other kind.
    ward.holiday(ward.periodDay(2)).holiday(ward.periodDay(5, 2), false);
    auto item = make();
    // The limits name their entry: n..10+n, so 7..17 can only come from the holiday entry and
    // 0..10 only from Sunday.
    for (int entry = 0; entry < 8; ++entry)
        item->SetPattern(entry, entry, 10 + entry);
    item->SetRanges({{9, 9}}); // an earlier per-day edit
    // Cleared so that the modified flag checked below can only come from ApplyTemplate.
    item->SetModified(0);
    ASSERT_EQ(item->ApplyTemplate(0), 1);
    EXPECT_EQ(item->GetIsTemplate(), 0);
    EXPECT_TRUE(item->IsModified());
    const auto& ranges = item->GetRanges();
    // One range per day, 14 + 7 = 21. The next period's days follow directly, so its sixth day is
    // index 14 + 5 = 19.
    ASSERT_EQ(int(ranges.size()), ward.periodLength(1) + ward.periodLength(2));
    // The period starts on a Monday; holidays of either kind take entry 7.
    EXPECT_EQ(ranges[0], Limits(1, 11));
    EXPECT_EQ(ranges[1], Limits(2, 12));
    EXPECT_EQ(ranges[2], Limits(7, 17));
    EXPECT_EQ(ranges[6], Limits(0, 10));
    EXPECT_EQ(ranges[size_t(ward.periodLength(1) + 5)], Limits(7, 17));
    EXPECT_EQ(ranges.back(), Limits(0, 10));
}

struct DayLimitCase
{
    const char* what;
    bool isTemplate;
    int day; // offset from the period's first day
    int min, max;
};

// A template answers from the pattern for days outside the period too. Otherwise range n belongs
// to day n of the period, and days before the first or past the last range have no limits. The
// third range falls on the holiday and still gives its own -1..6, not the pattern's 7..17.
const DayLimitCase kDayLimitCases[] = {
    {"TemplateMonday", true, 0, 1, 11},        {"TemplateHoliday", true, 2, 7, 17},
    {"TemplateDayBefore", true, -1, 0, 10}, // a Sunday of the previous period
    {"PeriodFirstDay", false, 0, 4, 5},        {"PeriodLastRange", false, 2, -1, 6},
    {"PeriodPastTheRanges", false, 3, -1, -1}, {"PeriodDayBefore", false, -1, -1, -1},
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DutyHeadcountDayLimits : public DutyHeadcountTest, public testing::WithParamInterface<DayLimitCase>
{
};

TEST_P(DutyHeadcountDayLimits, FollowThePatternOrTheRanges)
{
    const DayLimitCase& c = GetParam();
    ward.holiday(ward.periodDay(2));
    auto item = make();
    for (int entry = 0; entry < 8; ++entry)
        item->SetPattern(entry, entry, 10 + entry);
    item->SetRanges({{4, 5}, {0, 0}, {-1, 6}});
    // Pattern and ranges are both filled, so an answer from the wrong source shows: the first day
    // is 1..11 by the pattern but 4..5 by the ranges.
    item->SetIsTemplate(c.isTemplate);
    const int day = ward.periodDay(0) + c.day;
    EXPECT_EQ(item->GetDayMin(day), c.min);
    EXPECT_EQ(item->GetDayMax(day), c.max);
}

INSTANTIATE_TEST_SUITE_P(DutyHeadcount, DutyHeadcountDayLimits, testing::ValuesIn(kDayLimitCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DutyHeadcountTest, TheNameListsTheDutiesThroughTheMarkup)
{
    // The name holds duty ids in markup, not the duties' names; FormatMarkup puts those in when
    // the name is shown. An empty list leaves just the ending, and the plus sign stands only
    // between two duties.
    const std::pair<std::vector<std::int32_t>, const char16_t*> cases[] = {
        {{}, u"の人数"},
        {{kDay}, u"<Duty>3</Duty>の人数"},
        {{kDay, kNight}, u"<Duty>3</Duty>＋<Duty>4</Duty>の人数"},
    };
    for (const auto& [duties, name] : cases) {
        auto item = make();
        item->SetDuties(duties);
        item->BuildName();
        EXPECT_EQ(item->GetName(), QString::fromUtf16(name));
    }
    auto item = make();
    item->SetDuties({kDay, kNight});
    item->BuildName();
    EXPECT_EQ(ward.FormatMarkup(item->GetName(), 0), QStringLiteral("日勤＋夜勤の人数"));
}

TEST_F(DutyHeadcountTest, CheckDutiesFindsEveryListedDutyInTheWard)
{
    // The ward has no duty 8. One unknown duty fails the whole list, while an empty list passes
    // because nothing in it is missing.
    const std::pair<std::vector<std::int32_t>, BOOL> cases[] = {
        {{}, 1}, {{kDay, kRest}, 1}, {{kDay, 8}, 0}, {{8}, 0}};
    for (const auto& [duties, result] : cases) {
        auto item = make();
        item->SetDuties(duties);
        EXPECT_EQ(item->CheckDuties(), result) << duties.size();
        EXPECT_EQ(item->GetDutyCount(), int(duties.size()));
        // An index just past the end or below zero gives 0, not a duty.
        EXPECT_EQ(item->GetDuty(int(duties.size())), 0);
        EXPECT_EQ(item->GetDuty(-1), 0);
    }
}

TEST_F(DutyHeadcountTest, TheSetAnswersAsItsKind)
{
    CoItemPtr<DutyHeadcountSet> set(new DutyHeadcountSet);
    EXPECT_EQ(set->GetName(), QStringLiteral("勤務人数"));
    EXPECT_EQ(set->IsSupported(1), 1);
    EXPECT_EQ(set->IsSupported(2), 1);
    EXPECT_EQ(set->IsSupported(3), 0);
    EXPECT_EQ(set->HasDayRanges(), 1);
    // The set was made without a ward, so it gets its owner before it makes an item.
    set->SetOwner(&ward);
    CoItem* added = nullptr;
    ASSERT_EQ(set->AddNew(&added), 1);
    auto* item = static_cast<DutyHeadcountItem*>(added);
    item->SetDuties({kNight});
    item->SetPattern(1, 2, 3);
    CoItem* copy = nullptr;
    ASSERT_EQ(set->Clone(&copy), 1);
    // The clone belongs to the caller and is released here together with its items, whereas the
    // item from AddNew stays with its set.
    CoItemPtr<CoItem> owned(copy);
    auto* copied = static_cast<DutyHeadcountItem*>(static_cast<CoConditionSet*>(copy)->GetItem(0));
    EXPECT_NE(copied, item);
    EXPECT_EQ(copied->GetDuties(), (std::vector<std::int32_t>{kNight}));
    EXPECT_EQ(copied->GetPattern(1), Limits(2, 3));
    // A condition item of another class is not taken for one of this kind.
    CoItemPtr<CoConditionItem> other(new GroupHeadcountItem(&ward));
    // Both classes share the base CoConditionItem, so the call compiles; the mismatch is found at
    // run time and answered with 0.
    EXPECT_EQ(item->CopyFrom(other.get()), 0);
    EXPECT_EQ(item->CopyFrom(copied), 1);
}

TEST(HeadcountSets, AboutShowsTheKindNameWithAnOkButton)
{
    CoItemPtr<CoConditionSet> duty(new DutyHeadcountSet);
    CoItemPtr<CoConditionSet> group(new GroupHeadcountSet);
    for (CoConditionSet* set : {duty.get(), group.get()}) {
        // The script must be in place before ShowAbout, which opens a modal box that needs its
        // button clicked. A new one per set keeps the count of boxes at one.
        uitest::ModalScript script;
        script.clickButton(plat::IDOK);
        EXPECT_EQ(set->ShowAbout(1, 2), 0);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, set->GetName());
        EXPECT_EQ(script.messageBoxes()[0].type, plat::MB_OK);
    }
}

} // namespace

} // namespace dutyheadcounttest
