// The holiday dialog on a copy of the holidays, driven by the user's keys and clicks: the year,
// month and day fields with what they store, rules by weekday, deleting and the balloons of
// fields out of range.
#include "core/dialogs/CoHolidayDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoHoliday.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace holidaydlgtest {

namespace {

using namespace plat;

// The balloon text expected at a year, month or day out of range. It is compared whole, so a
// change of wording in the dialog must be made here too.
const QString kOutOfRange = QStringLiteral("範囲外です");

// Plain values for add(), filled by position, so the order of the fields matters. {u"成人の日", 1, 0,
// 1, 0, 2, 1} reads: by weekday, every year, January, no day, the second week, Monday. A year or
// month of 0 stands for every one, and a day of -1 for the last of the month.
struct Rule
{
    const char16_t* name;
    DWORD pattern;
    int year, month, day, thWeek, week;
};

class HolidayDlgTest : public dtest::DialogTest
{
  protected:
    // Rules saved into the data folder and read back, so that they count as read from the file.
    void stored(std::initializer_list<Rule> rules)
    {
        // The rules go into the list the service holds, since that is the list saved and loaded
        // below.
        CoHolidays* held = nullptr;
        service->GetHolidays(&held);
        for (const Rule& r : rules)
            add(held, r);
        ASSERT_EQ(service->SaveHolidays(held), 1);
        ASSERT_EQ(service->LoadHolidays(), 1);
        // The list is asked for again after loading, so that the copy is made from what the
        // service holds after the read and not through a pointer taken before it.
        service->GetHolidays(&held);
        CoItem* copy = nullptr;
        // The dialog edits its list in place. Working on a clone keeps the service's own list out
        // of the test's reach, and holidays takes the clone over in place of its empty list.
        held->Clone(&copy);
        holidays.reset(static_cast<CoHolidays*>(copy));
    }
    // Appends a rule and sets just the fields of Rule. Whatever else a holiday has keeps what
    // AddNew gave it, which the test of the boxes and the colour relies on.
    static CoHoliday* add(CoHolidays* list, const Rule& r)
    {
        CoItem* item = nullptr;
        list->AddNew(&item);
        auto* h = static_cast<CoHoliday*>(item);
        h->SetName(QString::fromUtf16(r.name));
        h->SetPattern(r.pattern);
        h->SetYear(r.year);
        h->SetMonth(r.month);
        h->SetDay(r.day);
        h->SetThWeek(r.thWeek);
        h->SetWeek(r.week);
        return h;
    }
    // The rule as it stands in the list under the dialog. It can be read inside a step too, which
    // is how the tests see that an edit is written before OK.
    CoHoliday* rule(int row) const { return static_cast<CoHoliday*>(holidays->GetItem(row)); }
    // Runs the dialog modally on holidays and returns the id it ended with. The step has to end
    // the dialog itself, with OK or Escape, as the call comes back only then.
    INT_PTR runHolidays(uitest::Step step)
    {
        CoHolidayDlg dialog(service.get(), holidays.get());
        return run(dialog, std::move(step));
    }
    static HWND gridOf(HWND dlg) { return GetDlgItem(dlg, CoHolidayDlg::IDC_GRID); }
    static void clickRow(HWND dlg, int row)
    {
        // Moving the test clock on first keeps two clicks in a row too far apart to be taken for a
        // double click.
        testClock().advance(2000);
        RECT r{};
        // The row goes in the low word and the column in the high word. Column 5 holds the name;
        // the middle of that cell is what gets clicked.
        SendMessage(gridOf(dlg), GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(5)),
                    reinterpret_cast<LPARAM>(&r));
        uitest::click(gridOf(dlg), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // Types into a list's field as the user does.
    static void typeIntoList(HWND dlg, int id, const QString& text)
    {
        HWND list = GetDlgItem(dlg, id);
        // The text of such a list is typed into an edit child of its own, so focus and keys must
        // go there. A list without that child gets them itself.
        HWND field = GetDlgItem(list, kComboEditId);
        SetFocus(field ? field : list);
        // Selecting everything makes the typed text replace the old. For an empty text there is
        // nothing to type, and the old text would stay, so Delete removes the selection instead.
        SendMessage(field ? field : list, EM_SETSEL, 0, -1);
        if (text.isEmpty())
            uitest::pressKey(VK_DELETE);
        else
            uitest::typeText(text);
    }
    // Picks an entry of a drop-down list with the arrow keys.
    static void pickEntry(HWND dlg, int id, int entry)
    {
        HWND list = GetDlgItem(dlg, id);
        SetFocus(list);
        int at = int(SendMessage(list, CB_GETCURSEL));
        // With nothing chosen the list answers -1, and the first Down chooses entry 0, so counting
        // starts there. For entry 2 that makes three presses in all; from entry 2 to entry 5 it is
        // also three, without this first step.
        if (at < 0) {
            uitest::pressKey(VK_DOWN);
            at = 0;
        }
        for (; at < entry; ++at)
            uitest::pressKey(VK_DOWN);
        for (; at > entry; --at)
            uitest::pressKey(VK_UP);
        // The loops count presses and not what the list did with them, so the entry reached is
        // checked here.
        EXPECT_EQ(SendMessage(list, CB_GETCURSEL), entry);
    }
    static QString cellText(HWND dlg, int row, int column)
    {
        // Plays the grid's part: it sends the dialog the notification by which the grid asks its
        // parent for a cell's text. The text can thus be checked without painting or reading
        // pixels.
        CoGridNotify nm;
        nm.hdr = {gridOf(dlg), UINT_PTR(CoHolidayDlg::IDC_GRID), GRN_GETCELLVALUE};
        nm.Row = row;
        nm.Column = column;
        nm.Item = reinterpret_cast<CoItem*>(SendMessage(gridOf(dlg), GRM_GETROWITEM, WPARAM(row)));
        SendMessage(dlg, WM_NOTIFY, WPARAM(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm));
        // The result is a number that may carry a pointer. Values up to 0xFFFF are not taken as
        // one and give an empty string; above that it is read as UTF-16 text and copied at once.
        return nm.Result > 0xFFFF ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result))
                                  : QString();
    }

    // The list the dialog works on, empty at the start of each test. It is built with service, a
    // member of the base class, which is therefore ready before it.
    CoItemPtr<CoHolidays> holidays{new CoHolidays(service.get())};
};

// Types the three fields, presses OK and looks at the outcome. "26" is stored as 2026, 毎 and an
// empty month as 0, 末 as -1. 2099 is the last year taken, since 2100 is refused, and so are 150
// and 2000.
TEST_F(HolidayDlgTest, TheYearMonthAndDayFieldsStoreTheirValuesOrAreRefused)
{
    const struct
    {
        const char* what;
        QString year, month, day;
        int storedYear, storedMonth, storedDay;
        // The id of the one field that must be refused. The stored values of such a case are not
        // looked at.
        int faultyField; // 0: accepted
    } cases[] = {
        {"a two-digit year", QStringLiteral("26"), QStringLiteral("1"), QStringLiteral("1"), 2026, 1, 1, 0},
        {"the last year", QStringLiteral("2099"), QStringLiteral("12"), QStringLiteral("31"), 2099, 12, 31,
         0},
        {"every year and month, last day", QStringLiteral("毎"), QStringLiteral("毎"), QStringLiteral("末"),
         0, 0, -1, 0},
        {"an empty month", QStringLiteral("毎"), QString(), QStringLiteral("5"), 0, 0, 5, 0},
        {"the year 2000", QStringLiteral("2000"), QStringLiteral("1"), QStringLiteral("1"), 0, 0, 0,
         CoHolidayDlg::IDC_YEAR},
        {"the year 150", QStringLiteral("150"), QStringLiteral("1"), QStringLiteral("1"), 0, 0, 0,
         CoHolidayDlg::IDC_YEAR},
        {"the year 2100", QStringLiteral("2100"), QStringLiteral("1"), QStringLiteral("1"), 0, 0, 0,
         CoHolidayDlg::IDC_YEAR},
        {"month 13", QStringLiteral("毎"), QStringLiteral("13"), QStringLiteral("1"), 0, 0, 0,
         CoHolidayDlg::IDC_MONTH},
        {"day 0", QStringLiteral("毎"), QStringLiteral("1"), QStringLiteral("0"), 0, 0, 0,
         CoHolidayDlg::IDC_DAY},
        {"day 32", QStringLiteral("毎"), QStringLiteral("1"), QStringLiteral("32"), 0, 0, 0,
         CoHolidayDlg::IDC_DAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new list with one blank rule, so that no value typed in an earlier case
        // can make a later one pass.
        holidays.reset(new CoHolidays(service.get()));
        add(holidays.get(), {u"記念日", 0, 0, 0, 0, 0, 0});
        holidays->SetModified(0);
        messages.answer = IDOK;
        const INT_PTR result = runHolidays([&](HWND dlg) {
            typeIntoList(dlg, CoHolidayDlg::IDC_YEAR, c.year);
            typeIntoList(dlg, CoHolidayDlg::IDC_MONTH, c.month);
            typeIntoList(dlg, CoHolidayDlg::IDC_DAY, c.day);
            clickItem(dlg, IDOK);
            // A refused OK must leave the dialog open with one balloon and the caret in the faulty
            // list's edit child. Escape then ends the dialog, which would otherwise keep running;
            // hence IDCANCEL as the result below.
            if (c.faultyField) {
                EXPECT_FALSE(dialogEnded(dlg));
                EXPECT_EQ(dtest::balloonTexts(dlg, CoHolidayDlg::IDC_INFO),
                          std::vector<QString>{kOutOfRange});
                EXPECT_EQ(GetFocus(), GetDlgItem(GetDlgItem(dlg, c.faultyField), kComboEditId));
                uitest::pressKey(VK_ESCAPE);
            }
        });
        EXPECT_EQ(result, c.faultyField ? IDCANCEL : IDOK);
        if (!c.faultyField) {
            EXPECT_EQ(rule(0)->GetYear(), c.storedYear);
            EXPECT_EQ(rule(0)->GetMonth(), c.storedMonth);
            EXPECT_EQ(rule(0)->GetDay(), c.storedDay);
        }
    }
}

// A rule with several faulty fields has them all on the screen at one OK, each at its field and
// none over another or over a faulty field, so that one OK tells everything to mend.
TEST_F(HolidayDlgTest, TheFaultsOfARuleAreShownTogether)
{
    // The rule starts out valid, so the faults found at OK come from the four fields typed below.
    add(holidays.get(), {u"記念日", 0, 0, 1, 1, 0, 0});
    holidays->SetModified(0);
    messages.answer = IDOK;
    const int faulty[] = {CoHolidayDlg::IDC_NAME, CoHolidayDlg::IDC_YEAR, CoHolidayDlg::IDC_MONTH,
                          CoHolidayDlg::IDC_DAY};
    const INT_PTR result = runHolidays([&](HWND dlg) {
        typeInto(dlg, CoHolidayDlg::IDC_NAME, QString());
        typeIntoList(dlg, CoHolidayDlg::IDC_YEAR, QStringLiteral("150"));
        typeIntoList(dlg, CoHolidayDlg::IDC_MONTH, QStringLiteral("13"));
        typeIntoList(dlg, CoHolidayDlg::IDC_DAY, QStringLiteral("0"));
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        // The balloons are expected in the order name, year, month, day. The empty name has a text
        // of its own; the other three share one.
        EXPECT_EQ(
            dtest::balloonTexts(dlg, CoHolidayDlg::IDC_INFO),
            (std::vector<QString>{QStringLiteral("未入力です"), kOutOfRange, kOutOfRange, kOutOfRange}));
        const auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(dlg, CoHolidayDlg::IDC_INFO));
        ASSERT_NE(info, nullptr);
        for (HWND b : info->balloons()) {
            EXPECT_TRUE(IsWindowVisible(b)) << windowText(b).toStdString() << " waits for its turn";
            RECT balloon{}, field{}, common{};
            GetWindowRect(b, &balloon);
            // Each balloon is held against all four fields, its own included. Both rectangles are
            // in screen coordinates, so they can be intersected directly; IntersectRect gives 0
            // when they share no area.
            for (const int id : faulty) {
                GetWindowRect(GetDlgItem(dlg, id), &field);
                EXPECT_FALSE(IntersectRect(&common, &balloon, &field)) << "over field " << id;
            }
        }
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Follows one rule through its fields. The rule and the grid take a value while it is typed, but
// the field's own text is put into its standard form on leaving it. Grid columns 1, 2 and 3 show
// year, month and day.
TEST_F(HolidayDlgTest, LeavingAFieldShowsWhatItStandsFor)
{
    add(holidays.get(), {u"記念日", 0, 0, 1, 1, 0, 0});
    runHolidays([&](HWND dlg) {
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_YEAR), QStringLiteral("毎"));
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_MONTH), QStringLiteral("1"));
        typeIntoList(dlg, CoHolidayDlg::IDC_YEAR, QStringLiteral("26"));
        EXPECT_EQ(rule(0)->GetYear(), 2026) << "written as typed";
        EXPECT_EQ(cellText(dlg, 0, 1), QStringLiteral("2026年"));
        // Tab is what moves the focus away and so turns the typed 26 into 2026; the rule held 2026
        // already.
        uitest::pressKey(VK_TAB);
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_YEAR), QStringLiteral("2026"));
        typeIntoList(dlg, CoHolidayDlg::IDC_MONTH, QString());
        uitest::pressKey(VK_TAB);
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_MONTH), QStringLiteral("毎"));
        EXPECT_EQ(cellText(dlg, 0, 2), QStringLiteral("毎月"));
        typeIntoList(dlg, CoHolidayDlg::IDC_DAY, QStringLiteral("-1"));
        uitest::pressKey(VK_TAB);
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_DAY), QStringLiteral("末"));
        EXPECT_EQ(cellText(dlg, 0, 3), QStringLiteral("末日"));
        // 0 is the stored value for every year, so it is taken as 毎 here, whereas a typed day of 0
        // is refused.
        typeIntoList(dlg, CoHolidayDlg::IDC_YEAR, QStringLiteral("0"));
        uitest::pressKey(VK_TAB);
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_YEAR), QStringLiteral("毎"));
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(rule(0)->GetYear(), 0);
    EXPECT_EQ(rule(0)->GetMonth(), 0);
    EXPECT_EQ(rule(0)->GetDay(), -1);
}

TEST_F(HolidayDlgTest, RulesByWeekdayStoreTheEntriesChosen)
{
    add(holidays.get(), {u"成人の日", 0, 0, 1, 15, 0, 0});
    runHolidays([&](HWND dlg) {
        // A rule with pattern 0 opens by date, with the week list hidden. The choice by weekday
        // swaps the day field for the lists of week and weekday.
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CoHolidayDlg::IDC_THWEEK)));
        clickItem(dlg, CoHolidayDlg::IDC_BYWEEKDAY);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CoHolidayDlg::IDC_THWEEK)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, CoHolidayDlg::IDC_WEEKDAY)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, CoHolidayDlg::IDC_DAY)));
        pickEntry(dlg, CoHolidayDlg::IDC_THWEEK, 2);
        pickEntry(dlg, CoHolidayDlg::IDC_WEEKDAY, 1);
        EXPECT_EQ(cellText(dlg, 0, 4), QStringLiteral("第２月曜日"));
        // The day's cell goes empty while the rule goes by weekday, though the rule keeps its day
        // 15, as the way back to a date shows further down.
        EXPECT_EQ(cellText(dlg, 0, 3), QString());
        EXPECT_EQ(rule(0)->GetThWeek(), 2);
        EXPECT_EQ(rule(0)->GetWeek(), 1);
        // Calendar rows: "２週の" stands for -1.
        pickEntry(dlg, CoHolidayDlg::IDC_THWEEK, 5);
        pickEntry(dlg, CoHolidayDlg::IDC_WEEKDAY, 3);
        EXPECT_EQ(cellText(dlg, 0, 4), QStringLiteral("２週の水曜日"));
        // Back to a date: the rule's own day.
        clickItem(dlg, CoHolidayDlg::IDC_BYDATE);
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_DAY), QStringLiteral("15"));
        // Going by date and back must not lose the week and weekday chosen before: the checks
        // after the dialog still find -1 and 3, with the day 15 beside them.
        clickItem(dlg, CoHolidayDlg::IDC_BYWEEKDAY);
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(rule(0)->GetPattern(), 1u);
    EXPECT_EQ(rule(0)->GetThWeek(), -1);
    EXPECT_EQ(rule(0)->GetWeek(), 3);
    EXPECT_EQ(rule(0)->GetDay(), 15);
}

// The two conversions must undo each other. Entries 0 to 4 are their own values, and from 5 on the
// value is 4 minus the entry: 5 gives -1, 8 gives -4. A value with no entry, such as 5, gives -1,
// which as an entry means none chosen.
TEST_F(HolidayDlgTest, WeekEntriesAndThWeekValuesMatch)
{
    const int values[] = {0, 1, 2, 3, 4, -1, -2, -3, -4};
    for (int entry = 0; entry < 9; ++entry) {
        EXPECT_EQ(CoHolidayDlg::thWeekOf(entry), values[entry]);
        EXPECT_EQ(CoHolidayDlg::weekEntry(values[entry]), entry);
    }
    EXPECT_EQ(CoHolidayDlg::weekEntry(5), -1);
    EXPECT_EQ(CoHolidayDlg::weekEntry(-5), -1);
}

// A rule by weekday never had a day: shown first, it must still let the user move on and accept.
TEST_F(HolidayDlgTest, ARuleByWeekdayWithoutADayCanBeLeftButATypedDayZeroCannot)
{
    add(holidays.get(), {u"成人の日", 1, 0, 1, 0, 2, 1});
    add(holidays.get(), {u"元日", 0, 0, 1, 1, 0, 0});
    const INT_PTR result = runHolidays([&](HWND dlg) {
        // The stored day of 0 is shown as an empty field, not as a 0 that would count as out of
        // range.
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_DAY), QString());
        clickRow(dlg, 1);
        EXPECT_EQ(SendMessage(gridOf(dlg), GRM_GETCURROW), 1);
        EXPECT_EQ(dtest::balloonTexts(dlg, CoHolidayDlg::IDC_INFO), std::vector<QString>{});
        // A day of 0 typed while by date is refused also once the rule goes by weekday.
        typeIntoList(dlg, CoHolidayDlg::IDC_DAY, QStringLiteral("0"));
        // This hides the day field while its typed 0 is still unaccepted. OK must refuse it all
        // the same, so the test goes back to the date to type a valid day.
        clickItem(dlg, CoHolidayDlg::IDC_BYWEEKDAY);
        clickItem(dlg, IDOK);
        EXPECT_FALSE(dialogEnded(dlg));
        EXPECT_EQ(dtest::balloonTexts(dlg, CoHolidayDlg::IDC_INFO), std::vector<QString>{kOutOfRange});
        clickItem(dlg, CoHolidayDlg::IDC_BYDATE);
        typeIntoList(dlg, CoHolidayDlg::IDC_DAY, QStringLiteral("1"));
        // OK is pressed with the weekday rule shown, so that its missing day is put to the test at
        // accepting as well as at leaving the row.
        clickRow(dlg, 0);
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(rule(0)->GetPattern(), 1u);
    EXPECT_EQ(rule(0)->GetThWeek(), 2);
}

TEST_F(HolidayDlgTest, RulesFromTheFileAreDeletedOnlyAfterAYes)
{
    // Goes through the file, since the question before deleting depends on where a rule came from;
    // rules merely added in memory would not raise it.
    stored({{u"元日", 0, 0, 1, 1, 0, 0}, {u"成人の日", 1, 0, 1, 0, 2, 1}});
    const INT_PTR result = runHolidays([&](HWND dlg) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoHolidayDlg::IDC_DELETE)));
        messages.answer = IDNO;
        clickItem(dlg, CoHolidayDlg::IDC_DELETE);
        EXPECT_EQ(holidays->GetCount(), 2);
        messages.answer = IDYES;
        clickItem(dlg, CoHolidayDlg::IDC_DELETE);
        ASSERT_EQ(holidays->GetCount(), 1);
        // With the first rule gone, the one after it becomes current and fills the fields.
        EXPECT_EQ(itemTextOf(dlg, CoHolidayDlg::IDC_NAME), QStringLiteral("成人の日"));
        // A rule added here goes without a question.
        clickItem(dlg, CoHolidayDlg::IDC_ADD);
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoHolidayDlg::IDC_USE));
        EXPECT_EQ(holidays->GetCount(), 2);
        clickItem(dlg, CoHolidayDlg::IDC_DELETE);
        EXPECT_EQ(holidays->GetCount(), 1);
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // Two questions for three deletions: one answered No, one answered Yes, and none for the rule
    // added in the dialog.
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(
        messages.shown[0].text,
        QStringLiteral("既存祝日は削除ではなく\n「使用しない」にするのが良策です。\n削除を実行しますか？"));
    EXPECT_EQ(messages.shown[0].style, 0x34u);
}

TEST_F(HolidayDlgTest, TheBoxesAndTheColourAreStoredAndShown)
{
    add(holidays.get(), {u"記念日", 0, 0, 5, 3, 0, 0});
    holidays->SetModified(0);
    const INT_PTR result = runHolidays([&](HWND dlg) {
        // These are the settings of a rule just made by AddNew: in use, a holiday, moved on from a
        // Sunday, and with its first colour. A change of those defaults shows up here.
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoHolidayDlg::IDC_USE), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoHolidayDlg::IDC_ISHOLIDAY), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoHolidayDlg::IDC_SUNDAYNEXT), BST_CHECKED);
        EXPECT_EQ(SendDlgItemMessage(dlg, CoHolidayDlg::IDC_COLOR, CLRM_GETCOLOR, 0, 0), 0x0000FF);
        clickItem(dlg, CoHolidayDlg::IDC_ISHOLIDAY);
        clickItem(dlg, CoHolidayDlg::IDC_SUNDAYNEXT);
        clickItem(dlg, CoHolidayDlg::IDC_USE);
        // Read while the dialog is open: the boxes write to the rule at the click and do not wait
        // for OK.
        EXPECT_EQ(rule(0)->GetKind(), 1u);
        EXPECT_EQ(rule(0)->GetIsUse(), 0);
        // The colour is set by message instead of through a picker. That it reached the rule is
        // checked after the dialog has closed.
        SendDlgItemMessage(dlg, CoHolidayDlg::IDC_COLOR, CLRM_SETCOLOR, kDefaultColor, 1);
        typeInto(dlg, CoHolidayDlg::IDC_NAME, QStringLiteral("憲法記念日"));
        EXPECT_EQ(cellText(dlg, 0, 5), QStringLiteral("憲法記念日"));
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("holiday-dialog"));
        // Empty descriptions are refused.
        typeInto(dlg, CoHolidayDlg::IDC_NAME, QString());
        clickItem(dlg, IDOK);
        EXPECT_EQ(dtest::balloonTexts(dlg, CoHolidayDlg::IDC_INFO),
                  std::vector<QString>{QStringLiteral("未入力です")});
        EXPECT_EQ(dtest::coveredByBalloons(dlg, CoHolidayDlg::IDC_INFO, CoHolidayDlg::IDC_NAME),
                  std::vector<QString>{});
        typeInto(dlg, CoHolidayDlg::IDC_NAME, QStringLiteral("憲法記念日"));
        clickItem(dlg, CoHolidayDlg::IDC_HELP);
        clickItem(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(rule(0)->GetSundayNext(), 0);
    EXPECT_EQ(rule(0)->GetColor(), kDefaultColor);
    EXPECT_EQ(rule(0)->GetName(), QStringLiteral("憲法記念日"));
    // One click on the help button makes exactly one request, whose last number is this dialog's
    // topic.
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{17, 0, 5}}));
}

TEST_F(HolidayDlgTest, HolidaysAcceptedThroughTheRunnerReachTheirFile)
{
    uitest::ModalScript script;
    // The step is queued before the dialog is opened, because RunSettingsDialog comes back only
    // once the dialog has ended.
    script.then([&](HWND dlg) {
        clickItem(dlg, CoHolidayDlg::IDC_ADD);
        typeInto(dlg, CoHolidayDlg::IDC_NAME, QStringLiteral("開院記念日"));
        typeIntoList(dlg, CoHolidayDlg::IDC_MONTH, QStringLiteral("4"));
        typeIntoList(dlg, CoHolidayDlg::IDC_DAY, QStringLiteral("10"));
        clickItem(dlg, IDOK);
    });
    ASSERT_EQ(service->RunSettingsDialog(owner, SDK_HOLIDAYS, 0, 0, 0), 1);
    // Loading again makes the checks below look at what was written to the file and not at what
    // was left in memory.
    ASSERT_EQ(service->LoadHolidays(), 1);
    CoHolidays* held = nullptr;
    service->GetHolidays(&held);
    ASSERT_EQ(held->GetCount(), 1);
    const auto* h = static_cast<const CoHoliday*>(held->GetItem(0));
    EXPECT_EQ(h->GetName(), QStringLiteral("開院記念日"));
    EXPECT_EQ(h->GetMonth(), 4);
    EXPECT_EQ(h->GetDay(), 10);
    // No year was typed, so the rule holds every year; 2027 stands for one that appears nowhere in
    // the input.
    EXPECT_TRUE(h->MatchesDate(vtest::packed(2027, 4, 10)));
}

} // namespace

} // namespace holidaydlgtest
