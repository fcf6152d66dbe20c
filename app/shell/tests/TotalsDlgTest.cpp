// The totals settings dialogs run modally over the program's main frame on a copy of a ward's
// totals, driven by the user's clicks and keys through the modal script, the totals checked
// afterwards and the pictures at key pixels.
#include "Mesk5Fixture.h"

#include "app/roster/CoTotals.h"
#include "app/roster/TotalsDlg.h"
#include "app/shell/HelpLauncher.h"
#include "core/controls/CoWeekBox.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "core/model/CoDuty.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <QCoreApplication>
#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace totalsdlgtest {

using namespace mesk5test;
using namespace totalsdlg;
using mesk5::HelpLauncher;

namespace {

class TotalsDlgTest : public Mesk5Test
{
  protected:
    void SetUp() override
    {
        Mesk5Test::SetUp();
        writeKey(dataFolder, DWORD(wardId), DWORD(today()));
        ASSERT_TRUE(start());
        ASSERT_TRUE(service()->IsWardOpen());
        ASSERT_TRUE(service()->GetDuties(&duties, 0));
        for (int i = 0; i < duties->GetCount(); ++i)
            if (duties->GetItem(i)->GetIsUse())
                shownDuties.push_back(duties->GetItem(i)->GetID());
        ASSERT_GE(shownDuties.size(), 4u);
    }
    static CoScheduleInterface* service() { return GetScheduleInterface(); }
    HWND frame() const { return app->mainFrame()->hwnd(); }

    CoDayTotal* addDayTotal(DayTotals& totals, const QString& name, std::vector<int> dutyIds,
                            std::vector<int> excepts = {}, const QString& zero = {})
    {
        CoItem* item = nullptr;
        EXPECT_TRUE(totals.AddNew(&item));
        auto* total = static_cast<CoDayTotal*>(item);
        total->SetName(name);
        total->SetZero(zero);
        for (int id : dutyIds)
            total->AddDuty(id);
        for (int id : excepts)
            total->AddExcept(id);
        return total;
    }
    QString dutyName(int id) const { return static_cast<CoDuty*>(duties->GetByID(id))->GetName(); }
    // The grid row that shows a duty or staff member.
    static int rowOf(HWND grid, int id)
    {
        const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
        for (int r = 0; r < rows; ++r)
            if (SendMessage(grid, GRM_GETROWID, WPARAM(r), 0) == id)
                return r;
        return -1;
    }
    static std::vector<int> markedIds(HWND grid)
    {
        std::vector<int> ids;
        const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
        for (int r = 0; r < rows; ++r)
            if (SendMessage(grid, GRM_GETMARK, WPARAM(r), 0) == 1)
                ids.push_back(int(SendMessage(grid, GRM_GETROWID, WPARAM(r), 0)));
        return ids;
    }
    static void clickCell(HWND grid, int row, int column)
    {
        RECT r{};
        SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)), reinterpret_cast<LPARAM>(&r));
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void clickControl(HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        RECT r{};
        GetClientRect(control, &r);
        uitest::click(control, std::min(8, r.right / 2), r.bottom / 2);
    }
    static std::vector<int> dutiesOf(const CoDayTotal* total)
    {
        std::vector<int> out;
        for (int i = 0; i < total->GetDutyCount(); ++i)
            out.push_back(total->GetDuty(i));
        return out;
    }
    static std::vector<int> exceptsOf(const CoDayTotal* total)
    {
        std::vector<int> out;
        for (int i = 0; i < total->GetExceptCount(); ++i)
            out.push_back(total->GetExcept(i));
        return out;
    }
    // The text the items grid asks the dialog for.
    static QString cellText(HWND dlg, int row, int column)
    {
        HWND grid = GetDlgItem(dlg, IDC_ITEMS);
        CoGridNotify nm;
        nm.hdr.hwndFrom = grid;
        nm.hdr.idFrom = UINT_PTR(IDC_ITEMS);
        nm.hdr.code = GRN_GETCELLVALUE;
        nm.Row = row;
        nm.Column = column;
        nm.Item = reinterpret_cast<CoItem*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(row), 0));
        SendMessage(dlg, WM_NOTIFY, WPARAM(IDC_ITEMS), reinterpret_cast<LPARAM>(&nm));
        return nm.Result ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result)) : QString();
    }
    static UINT checkState(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id); }
    // Whether the dialog's picture has anything but the button face inside the control's rectangle.
    static bool drawsSomething(const QImage& shot, HWND dlg, int id)
    {
        RECT r{}, w{};
        GetWindowRect(GetDlgItem(dlg, id), &r);
        GetWindowRect(dlg, &w);
        const QRgb face = toQRgb(GetSysColor(COLOR_BTNFACE));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if ((shot.pixel(x - w.left, y - w.top) & 0xFFFFFF) != (face & 0xFFFFFF))
                    return true;
        return false;
    }
    static void keep(const QImage& shot, const char* name)
    {
        const QByteArray folder = qgetenv("VANTOR_SHOTS");
        if (!folder.isEmpty())
            shot.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
    }

    // Runs the dialog over the frame; each step answers the next modal window.
    INT_PTR run(CoCollection* totals, CoDayTotalsDlg::Mode mode, int row, BOOL readOnly,
                std::vector<uitest::Step> steps, int dialogs = 1)
    {
        uitest::ModalScript script;
        for (auto& step : steps)
            script.then(std::move(step));
        CoDayTotalsDlg dlg(service(), totals, mode, row, readOnly);
        const INT_PTR result = dlg.DoModal(frame());
        EXPECT_EQ(script.dialogsSeen(), dialogs);
        boxes = script.messageBoxes();
        return result;
    }

    CoDuties* duties = nullptr;
    std::vector<int> shownDuties;
    QStringList helps;
    HelpRecorder recorder{helps};
    std::vector<MessageBoxParams> boxes;
};

TEST_F(TotalsDlgTest, TheDayTotalsDialogShowsTheCurrentTotalAndTheUsersEditsChangeIt)
{
    Owned<DayTotals> totals(new DayTotals(service()));
    const int a = shownDuties[1], b = shownDuties[2], c = shownDuties[3];
    addDayTotal(*totals, QStringLiteral("日勤計"), {a});
    addDayTotal(*totals, QStringLiteral("夜勤計"), {b, c}, {service()->GetStaffId(0)}, QStringLiteral("-"));
    totals->SetModified(0);

    const INT_PTR result = run(&*totals, CoDayTotalsDlg::DayTotalsMode, 1, FALSE, {[&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("縦計の設定"));
        HWND items = GetDlgItem(dlg, IDC_ITEMS);
        HWND dutyGrid = GetDlgItem(dlg, IDC_DUTIES);
        EXPECT_EQ(SendMessage(items, GRM_GETCURROW), 1);
        EXPECT_EQ(SendMessage(dutyGrid, GRM_GETROWCOUNT), LRESULT(shownDuties.size()))
            << "duties in use only";
        // The starting row: its title, its duties marked, "-" greys the zero box, the icon shows
        // the excepted staff.
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), QStringLiteral("夜勤計"));
        EXPECT_EQ(markedIds(dutyGrid), (std::vector<int>{b, c}));
        EXPECT_EQ(checkState(dlg, IDC_NOZERO), BST_INDETERMINATE);
        EXPECT_EQ(checkState(dlg, IDC_USE), BST_CHECKED);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_HIGHICON)));
        EXPECT_EQ(cellText(dlg, 1, 2), dutyName(b) + QStringLiteral("、") + dutyName(c));
        const QImage first = uitest::screenImage(dlg);
        keep(first, "daytotals-start");
        EXPECT_TRUE(drawsSomething(first, dlg, IDC_HIGHICON));

        // The grey zero box ticks: no zeros.
        clickControl(dlg, IDC_NOZERO);
        EXPECT_EQ(checkState(dlg, IDC_NOZERO), BST_CHECKED);
        EXPECT_EQ(static_cast<CoDayTotal*>(totals->GetItem(1))->GetZero(), QString());
        clickControl(dlg, IDC_NOZERO);
        EXPECT_EQ(static_cast<CoDayTotal*>(totals->GetItem(1))->GetZero(), QStringLiteral("0"));

        // The first row: no excepted staff, no icon; a second duty leaves the title alone.
        clickCell(items, 0, 1);
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), QStringLiteral("日勤計"));
        EXPECT_EQ(checkState(dlg, IDC_NOZERO), BST_CHECKED);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_HIGHICON)));
        EXPECT_FALSE(drawsSomething(uitest::screenImage(dlg), dlg, IDC_HIGHICON));
        clickCell(dutyGrid, rowOf(dutyGrid, c), 0);
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), QStringLiteral("日勤計"));
        // The use box follows the grid's and the grid the box.
        clickControl(dlg, IDC_USE);
        EXPECT_FALSE(totals->GetItem(0)->GetIsUse());
        clickCell(items, 0, 0);
        EXPECT_TRUE(totals->GetItem(0)->GetIsUse());
        EXPECT_EQ(checkState(dlg, IDC_USE), BST_CHECKED);

        // A new total: its one marked duty names it; the user's own title replaces that.
        clickControl(dlg, IDC_ADD);
        EXPECT_EQ(SendMessage(items, GRM_GETCURROW), 2);
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), QStringLiteral("新しい縦計"));
        EXPECT_TRUE(markedIds(dutyGrid).empty());
        clickCell(dutyGrid, rowOf(dutyGrid, a), 0);
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), dutyName(a));
        clickCell(dutyGrid, rowOf(dutyGrid, b), 0);
        EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), dutyName(a)) << "a second duty keeps the title";
        clickControl(dlg, IDC_TITLE);
        uitest::pressKey(VK_END);
        uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_HOME); });
        uitest::typeText(QStringLiteral("合計"));
        EXPECT_EQ(cellText(dlg, 2, 1), QStringLiteral("合計"));
        clickControl(dlg, IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(totals->GetCount(), 3);
    const auto* first = static_cast<CoDayTotal*>(totals->GetItem(0));
    EXPECT_EQ(dutiesOf(first), (std::vector<int>{a, c})) << "grid order";
    EXPECT_EQ(static_cast<CoDayTotal*>(totals->GetItem(1))->GetZero(), QStringLiteral("0"));
    const auto* added = static_cast<CoDayTotal*>(totals->GetItem(2));
    EXPECT_EQ(added->GetName(), QStringLiteral("合計"));
    EXPECT_EQ(dutiesOf(added), (std::vector<int>{a, b}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TotalsDlgTest, MarksKeepTheDutiesTheGridDoesNotShowAndBackKeepsStaffOutsideTheOrder)
{
    // A duty taken out of use and one the ward no longer has, neither shown in the grid.
    CoItem* unused = duties->GetByID(shownDuties[3]);
    unused->SetIsUse(0);
    const int gone = 9999;
    ASSERT_EQ(duties->GetByID(gone), nullptr);
    const int a = shownDuties[1], b = shownDuties[2];
    const int outsider = 99999; // a staff id this period's order does not hold
    ASSERT_LT(service()->GetStaffPosition(outsider), 0);
    const int s0 = service()->GetStaffId(0), s2 = service()->GetStaffId(2);
    Owned<DayTotals> totals(new DayTotals(service()));
    auto* total = addDayTotal(*totals, QStringLiteral("計"), {unused->GetID(), a, gone}, {outsider, s0});
    totals->SetModified(0);

    const INT_PTR result = run(
        &*totals, CoDayTotalsDlg::DayTotalsMode, 0, FALSE,
        {[&](HWND dlg) {
             HWND dutyGrid = GetDlgItem(dlg, IDC_DUTIES);
             EXPECT_EQ(markedIds(dutyGrid), std::vector<int>{a});
             EXPECT_EQ(cellText(dlg, 0, 2), dutyName(unused->GetID()) + QStringLiteral("、") + dutyName(a) +
                                                QStringLiteral("、") + dutyName(CoDuties::UnknownID));
             clickCell(dutyGrid, rowOf(dutyGrid, b), 0);
             EXPECT_EQ(dutiesOf(total), (std::vector<int>{a, b, unused->GetID(), gone}));
             clickCell(dutyGrid, rowOf(dutyGrid, a), 0);
             EXPECT_EQ(dutiesOf(total), (std::vector<int>{b, unused->GetID(), gone}));
             clickControl(dlg, IDC_ADVANCED);
             EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_HIGHICON)));
             clickControl(dlg, IDOK);
         },
         [&](HWND adv) {
             EXPECT_EQ(windowText(adv), QStringLiteral("縦計の設定（高度な設定）"));
             EXPECT_EQ(windowText(GetDlgItem(adv, IDC_NAME)), QStringLiteral("計"));
             HWND staff = GetDlgItem(adv, IDC_STAFF);
             EXPECT_EQ(SendMessage(staff, GRM_GETROWCOUNT), LRESULT(service()->GetStaffCount()));
             EXPECT_EQ(SendMessage(staff, GRM_GETMARK, WPARAM(rowOf(staff, s0)), 0), 0);
             EXPECT_EQ(SendMessage(staff, GRM_GETMARK, WPARAM(rowOf(staff, s2)), 0), 1);
             // The user leaves out one more of the order.
             clickCell(staff, rowOf(staff, s2), 0);
             clickControl(adv, IDOK);
         }},
        2);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(exceptsOf(total), (std::vector<int>{s0, s2, outsider}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TotalsDlgTest, TheDayTotalsAdvancedDialogSetsEveryoneInOrOutAndTakesOneZeroCharacter)
{
    Owned<DayTotals> totals(new DayTotals(service()));
    auto* total = addDayTotal(*totals, QStringLiteral("計"), {shownDuties[1]}, {service()->GetStaffId(1)});
    totals->SetModified(0);
    std::vector<int> everyone;
    for (int p = 0; p < service()->GetStaffCount(); ++p)
        everyone.push_back(service()->GetStaffId(p));

    struct Case
    {
        const char* what;
        int button; // 0: none
        std::vector<int> excepts;
    };
    const Case cases[] = {
        {"untouched", 0, {service()->GetStaffId(1)}},
        {"everyone out", IDC_NONE, everyone},
        {"everyone in", IDC_ALL, {}},
    };
    for (const Case& c : cases) {
        total->ClearExcepts();
        total->AddExcept(service()->GetStaffId(1));
        total->SetModified(0);
        uitest::ModalScript script;
        script.then([&](HWND adv) {
            if (c.button)
                clickControl(adv, c.button);
            clickControl(adv, IDC_ZERO);
            uitest::typeText(QStringLiteral("-x"));
            keep(uitest::screenImage(adv), "daytotal-advanced");
            uitest::pressKey(VK_RETURN);
        });
        CoDayTotalAdvDlg(service(), total).DoModal(frame());
        EXPECT_EQ(script.dialogsSeen(), 1) << c.what;
        EXPECT_EQ(exceptsOf(total), c.excepts) << c.what;
        EXPECT_EQ(total->GetZero(), QStringLiteral("-")) << c.what;
    }
}

TEST_F(TotalsDlgTest, CancelAsksOnlyAfterChangesAndAReadOnlyDialogNeitherAsksNorAccepts)
{
    Owned<DayTotals> totals(new DayTotals(service()));
    addDayTotal(*totals, QStringLiteral("計"), {shownDuties[1]});
    totals->SetModified(0);
    // Untouched: closes at once.
    EXPECT_EQ(run(&*totals, CoDayTotalsDlg::DayTotalsMode, 0, FALSE,
                  {[](HWND dlg) { clickControl(dlg, IDCANCEL); }}),
              IDCANCEL);
    EXPECT_TRUE(boxes.empty());

    // Changed: the question; its Cancel keeps the dialog, its OK leaves.
    int answered = 0;
    const INT_PTR result = run(&*totals, CoDayTotalsDlg::DayTotalsMode, 0, FALSE,
                               {[&](HWND dlg) {
                                    clickCell(GetDlgItem(dlg, IDC_DUTIES), 2, 0);
                                    clickControl(dlg, IDCANCEL);
                                    EXPECT_TRUE(IsWindow(dlg));
                                    EXPECT_EQ(answered, 1);
                                    clickControl(dlg, IDCANCEL);
                                },
                                [&](HWND box) {
                                    ++answered;
                                    uitest::pressKey(VK_ESCAPE);
                                    (void)box;
                                },
                                [&](HWND) { uitest::pressKey(VK_RETURN); }},
                               3);
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));

    // Read-only: OK greyed, changes dropped without a question.
    const INT_PTR readOnly = run(&*totals, CoDayTotalsDlg::DayTotalsMode, 0, TRUE, {[](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        clickCell(GetDlgItem(dlg, IDC_DUTIES), 2, 0);
        uitest::pressKey(VK_RETURN);
        EXPECT_TRUE(IsWindow(dlg));
        uitest::pressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(readOnly, IDCANCEL);
    EXPECT_TRUE(boxes.empty());
}

// Read-only, as for a ward opened for reference, every total and its advanced settings may be
// looked at but nothing takes a change.
TEST_F(TotalsDlgTest, AReadOnlyDialogAndItsAdvancedDialogTakeNoChange)
{
    Owned<DayTotals> day(new DayTotals(service()));
    addDayTotal(*day, QStringLiteral("計"), {shownDuties[1]});
    addDayTotal(*day, QStringLiteral("夜"), {shownDuties[2]});
    Owned<StaffTotals> staff(new StaffTotals(service()));
    for (int k = 1; k <= 2; ++k) {
        CoItem* item = nullptr;
        ASSERT_TRUE(staff->AddNew(&item));
        static_cast<CoStaffTotal*>(item)->AddDuty(shownDuties[std::size_t(k)]);
    }
    struct Case
    {
        const char* what;
        CoCollection* totals;
        CoDayTotalsDlg::Mode mode;
    };
    for (const Case& c : {Case{"day totals", &*day, CoDayTotalsDlg::DayTotalsMode},
                          Case{"staff totals", &*staff, CoDayTotalsDlg::StaffTotalsMode}}) {
        SCOPED_TRACE(c.what);
        c.totals->SetModified(0);
        const INT_PTR result = run(c.totals, c.mode, 0, TRUE,
                                   {[&](HWND dlg) {
                                        vtest::expectLocked(dlg, {IDCANCEL, IDC_HELP, IDC_ADVANCED});
                                        // Another total chosen is shown locked as well.
                                        HWND items = GetDlgItem(dlg, IDC_ITEMS);
                                        SetFocus(items);
                                        uitest::pressKey(VK_DOWN);
                                        EXPECT_EQ(SendMessage(items, GRM_GETCURROW), 1);
                                        vtest::expectLocked(dlg, {IDCANCEL, IDC_HELP, IDC_ADVANCED});
                                        clickControl(dlg, IDC_ADVANCED);
                                        clickControl(dlg, IDCANCEL);
                                    },
                                    [&](HWND adv) {
                                        vtest::expectLocked(adv, {IDOK, IDC_HELP});
                                        clickControl(adv, IDOK);
                                    }},
                                   2);
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(c.totals->IsModified());
    }
}

TEST_F(TotalsDlgTest, TheStaffTotalsDialogAndItsAdvancedDialogSetTypeDaysAndZero)
{
    Owned<StaffTotals> totals(new StaffTotals(service()));
    CoItem* item = nullptr;
    ASSERT_TRUE(totals->AddNew(&item));
    auto* total = static_cast<CoStaffTotal*>(item);
    total->AddDuty(shownDuties[1]);
    totals->SetModified(0);
    DWORD shownMask = 0;
    const INT_PTR result =
        run(&*totals, CoDayTotalsDlg::StaffTotalsMode, -1, FALSE,
            {[&](HWND dlg) {
                 EXPECT_EQ(windowText(dlg), QStringLiteral("横計の設定"));
                 EXPECT_EQ(SendMessage(GetDlgItem(dlg, IDC_ITEMS), GRM_GETCURROW), 0);
                 EXPECT_EQ(windowText(GetDlgItem(dlg, IDC_TITLE)), QStringLiteral("新しい横計"));
                 EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_HIGHICON)));
                 clickControl(dlg, IDC_ADVANCED);
                 // Back: the icon tells of the changed type and days.
                 EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, IDC_HIGHICON)));
                 keep(uitest::screenImage(dlg), "stafftotals-back");
                 clickControl(dlg, IDOK);
             },
             [&](HWND adv) {
                 EXPECT_EQ(windowText(adv), QStringLiteral("横計の設定（高度な設定）"));
                 HWND type = GetDlgItem(adv, IDC_TYPE);
                 EXPECT_EQ(SendMessage(type, CB_GETCOUNT, 0, 0), 4);
                 EXPECT_EQ(SendMessage(type, CB_GETCURSEL, 0, 0), 0);
                 HWND weeks = GetDlgItem(adv, IDC_WEEKS);
                 EXPECT_EQ(SendMessage(weeks, WBM_GETMASK, 0, 0), 0x7F7F);
                 SetFocus(type);
                 uitest::pressKey(VK_DOWN);
                 uitest::pressKey(VK_DOWN);
                 HWND box = GetDlgItem(weeks, week::kFirstBoxId);
                 RECT r{};
                 GetClientRect(box, &r);
                 uitest::click(box, r.bottom / 2, r.bottom / 2);
                 shownMask = DWORD(SendMessage(weeks, WBM_GETMASK, 0, 0));
                 clickControl(adv, IDC_ZERO);
                 uitest::typeText(QStringLiteral("x"));
                 keep(uitest::screenImage(adv), "stafftotal-advanced");
                 clickControl(adv, IDOK);
             }},
            2);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(total->GetCountType(), CoStaffTotal::WorkingHours);
    EXPECT_NE(shownMask, 0x7F7Fu);
    EXPECT_EQ(total->GetWeeks(), shownMask);
    EXPECT_EQ(total->GetZero(), QStringLiteral("x"));
}

TEST_F(TotalsDlgTest, HelpOfEachDialogOpensItsPage)
{
    Owned<DayTotals> days(new DayTotals(service()));
    addDayTotal(*days, QStringLiteral("計"), {shownDuties[1]});
    Owned<StaffTotals> staff(new StaffTotals(service()));
    CoItem* item = nullptr;
    ASSERT_TRUE(staff->AddNew(&item));
    days->SetModified(0);
    staff->SetModified(0);
    const QString base = HelpLauncher::builtInBase();
    const QString totalsPage = base + QStringLiteral("?Index=7_frmset.html&Right=7_2_log.html");
    struct Case
    {
        const char* what;
        CoCollection* totals;
        CoDayTotalsDlg::Mode mode;
        bool advanced;
        UINT key; // 0: the Help button
        QString page;
    };
    const Case cases[] = {
        {"totals, Help button: the start page", &*days, CoDayTotalsDlg::DayTotalsMode, false, 0, base},
        {"totals, F1", &*staff, CoDayTotalsDlg::StaffTotalsMode, false, VK_F1, base},
        {"day total advanced, F1", &*days, CoDayTotalsDlg::DayTotalsMode, true, VK_F1, totalsPage},
        {"staff total advanced, Help button", &*staff, CoDayTotalsDlg::StaffTotalsMode, true, 0, totalsPage},
    };
    for (const Case& c : cases) {
        helps.clear();
        const auto ask = [&](HWND dlg) {
            if (c.key)
                uitest::pressKey(c.key);
            else
                clickControl(dlg, IDC_HELP);
            QCoreApplication::processEvents();
        };
        std::vector<uitest::Step> steps{[&](HWND dlg) {
            if (c.advanced)
                clickControl(dlg, IDC_ADVANCED);
            else
                ask(dlg);
            clickControl(dlg, IDCANCEL);
        }};
        if (c.advanced)
            steps.push_back([&](HWND adv) {
                ask(adv);
                clickControl(adv, IDOK);
            });
        run(c.totals, c.mode, 0, FALSE, steps, c.advanced ? 2 : 1);
        EXPECT_EQ(helps, QStringList{c.page}) << c.what;
    }
}

TEST_F(TotalsDlgTest, AnAcceptedEditIsSavedIntoTheWardAndTakenOverOnlyWhenTheSaveSucceeds)
{
    const int a = shownDuties[1];
    const auto load = [&] {
        auto* loaded = new DayTotals(service());
        EXPECT_TRUE(service()->LoadObject(wardId, loaded, kDayTotalsFileKind, QStringLiteral("DayTotals.xml"),
                                          QStringLiteral("DayTotals")));
        return loaded;
    };
    Owned<DayTotals> held(load());
    ASSERT_EQ(held->GetCount(), 0);
    const auto addOne = [&](HWND dlg) {
        clickControl(dlg, IDC_ADD);
        HWND dutyGrid = GetDlgItem(dlg, IDC_DUTIES);
        clickCell(dutyGrid, rowOf(dutyGrid, a), 0);
        clickControl(dlg, IDOK);
    };
    {
        uitest::ModalScript script;
        script.then(addOne);
        EXPECT_TRUE(EditTotals(service(), frame(), &*held, CoDayTotalsDlg::DayTotalsMode, 0, FALSE));
    }
    ASSERT_EQ(held->GetCount(), 1);
    const int firstId = held->GetItem(0)->GetID();
    EXPECT_NE(firstId, 0) << "the saved total has its id";
    {
        Owned<DayTotals> stored(load());
        ASSERT_EQ(stored->GetCount(), 1);
        EXPECT_EQ(dutiesOf(static_cast<CoDayTotal*>(stored->GetItem(0))), std::vector<int>{a});
    }

    // A second total, then the dialog asked for the first by its id.
    {
        uitest::ModalScript script;
        script.then(addOne);
        EXPECT_TRUE(EditTotals(service(), frame(), &*held, CoDayTotalsDlg::DayTotalsMode, 0, FALSE));
    }
    ASSERT_EQ(held->GetCount(), 2);
    int startRow = -1;
    {
        uitest::ModalScript script;
        script.then([&](HWND dlg) {
            startRow = int(SendMessage(GetDlgItem(dlg, IDC_ITEMS), GRM_GETCURROW));
            clickControl(dlg, IDCANCEL);
        });
        EXPECT_FALSE(EditTotals(service(), frame(), &*held, CoDayTotalsDlg::DayTotalsMode,
                                held->GetItem(1)->GetID(), FALSE));
    }
    EXPECT_EQ(startRow, 1);

    // A file that cannot be written: the user is told, the ward's totals stay as they were.
    CoSections* sections = nullptr;
    service()->GetSections(&sections);
    const QString file = dataFolder + u'/' + static_cast<CoSection*>(sections->GetByID(wardId))->GetFolder() +
                         QStringLiteral("/DayTotals.xml");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    {
        uitest::ModalScript script;
        script.then(addOne).pressKey(VK_RETURN);
        EXPECT_TRUE(EditTotals(service(), frame(), &*held, CoDayTotalsDlg::DayTotalsMode, 0, FALSE));
        EXPECT_EQ(script.dialogsSeen(), 2);
    }
    EXPECT_EQ(held->GetCount(), 2);
}

} // namespace

} // namespace totalsdlgtest
