// The open and temporary-save dialogs on a real data folder, driven by the user's keys and
// clicks: the ward and date chosen, the saved rosters of the period that opens, and where a save
// goes.
#include "core/dialogs/CoOpenDlg.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoDateEditProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoSection.h"
#include "core/service/CoRosterFileList.h"
#include "platform/controls/ComboBox.h"
#include "platform/graphics/SysColors.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace opendlgtest {

namespace {

using namespace plat;
using vtest::packed;

// Three wards are set up: months starting on the 16th, four-week cycles from 5 January 2026, and
// months starting on the 1st. Tests of the open dialog alone use runOpen and read chosen; those
// that need the service to act on the answer queue a step in a ModalScript and call
// RunSettingsDialog.
class OpenDlgTest : public dtest::DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        month16 = folder.addWard({QStringLiteral("東病棟"), CoSection::RangeMonth, 16});
        // Counting 28 days from 5 January gives the starts the tests rely on: 2 February, 2 March
        // and 30 March 2026.
        fourWeeks =
            folder.addWard({QStringLiteral("西病棟"), CoSection::RangeFourWeeks, 1, 0, packed(2026, 1, 5)});
        month1 = folder.addWard({QStringLiteral("南病棟"), CoSection::RangeMonth, 1});
        folder.addStaff(QStringLiteral("看護 花子"), month16, packed(2000, 1, 1));
    }

    // Runs the open dialog by itself, with step doing the user's part while the dialog is up, and
    // returns how it was closed. The dialog object dies at the end of this call, so its answers
    // are copied into chosen first, after a cancel as well as after OK. A second run overwrites
    // the answers of the first.
    INT_PTR runOpen(int ward, PackedDate date, DWORD flags, uitest::Step step)
    {
        CoOpenDlg dialog(service.get(), folder.sections(), ward, date, flags);
        const INT_PTR result = run(dialog, std::move(step));
        chosen = {dialog.GetSectionId(), dialog.GetDate(), dialog.GetReadOnly(), dialog.GetTempFile()};
        return result;
    }
    static PackedDate dateOf(HWND dlg)
    {
        return PackedDate(SendDlgItemMessage(dlg, CoOpenDlg::IDC_DATE, DEM_GETDATE, 0, 0));
    }
    // Names come back in list order. CB_GETLBTEXT is given no buffer length, so a ward name used
    // here has to fit in 63 UTF-16 units and its terminating zero.
    static std::vector<QString> wardNames(HWND dlg)
    {
        std::vector<QString> out;
        HWND list = GetDlgItem(dlg, CoOpenDlg::IDC_WARD);
        const int count = int(SendMessage(list, CB_GETCOUNT));
        for (int i = 0; i < count; ++i) {
            char16_t buffer[64] = {};
            SendMessage(list, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
            out.push_back(QString::fromUtf16(buffer));
        }
        return out;
    }
    // Saves of a ward's period: the main roster, then temporary saves with these comments.
    void saveRosters(int ward, PackedDate date, std::initializer_list<const char16_t*> comments,
                     BOOL conditions = 0)
    {
        ASSERT_EQ(service->OpenWard(ward, date, QString(), 0), 1);
        ASSERT_EQ(service->SaveWard(QString(), QString(), 0, 0), 1);
        // File names follow the start of the period that was opened, which need not be the date
        // passed in: for a ward shown a month ahead, 16 March opens the period of 16 February and
        // the first save is Temp\20260216_1.xml. The number counts from 1 in the order of the
        // comments.
        const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
        int n = 0;
        for (const char16_t* comment : comments) {
            const QString name =
                QString::asprintf("Temp\\%04d%02d%02d_%d.xml", begin.Year, begin.Month, begin.Day, ++n);
            ASSERT_EQ(service->SaveWard(name, QString::fromUtf16(comment), conditions, 0), 1);
        }
        service->CloseWard();
    }
    // Result carries either a text pointer or a small number. Values up to 0xFFFF are not followed
    // as pointers and give an empty string, so a cell without text and a cell with a small number
    // look alike to the caller. SendMessage returns only after the parent has answered, so nm can
    // live on the stack.
    static QString cellText(HWND grid, int row, int column)
    {
        // The grid asks its parent, as it does when it paints.
        CoGridNotify nm;
        nm.hdr = {grid, UINT_PTR(GetDlgCtrlID(grid)), GRN_GETCELLVALUE};
        nm.Row = row;
        nm.Column = column;
        SendMessage(GetParent(grid), WM_NOTIFY, WPARAM(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm));
        return nm.Result > 0xFFFF ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result))
                                  : QString();
    }
    // Clicks the middle of the row's cell in column 2, where the comments stand. The test clock is
    // moved on by 2000 first, so that two clicks in a row do not fall at the same moment, as the
    // halves of a double click would.
    static void clickRow(HWND grid, int row)
    {
        testClock().advance(2000);
        RECT r{};
        SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(2)), reinterpret_cast<LPARAM>(&r));
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    struct Chosen
    {
        int ward = 0;
        PackedDate date = 0;
        BOOL readOnly = 0;
        QString tempFile;
    } chosen;

  public:
    // Public because the tests take pointers such as &OpenDlgTest::month16: a test body belongs to
    // a derived class, and C++ lets a derived class form a pointer to a protected member only
    // through its own name, not through the base's.
    int month16 = 0, fourWeeks = 0, month1 = 0;
};

// The nearer start wins, and a tie goes forward. With months starting on the 16th, 2 March 2026
// lies 14 days from both 16 February and 16 March and moves to 16 March, while 1 March is 13 days
// after one and 15 before the other, so it goes back.
TEST_F(OpenDlgTest, TheDateMovesToTheNearestPeriodStartOfTheWard)
{
    // 2026-01-05 starts a four-week cycle: 2 March and 30 March start periods.
    const struct
    {
        const char* what;
        int OpenDlgTest::*ward;
        PackedDate date;
        PackedDate aligned;
    } cases[] = {
        {"14 days either side: forwards", &OpenDlgTest::month16, packed(2026, 3, 2), packed(2026, 3, 16)},
        {"13 days after beats 15 before", &OpenDlgTest::month16, packed(2026, 3, 1), packed(2026, 2, 16)},
        {"already a start", &OpenDlgTest::month16, packed(2026, 3, 16), packed(2026, 3, 16)},
        {"the last day of a month", &OpenDlgTest::month1, packed(2026, 3, 31), packed(2026, 4, 1)},
        {"the middle of a month", &OpenDlgTest::month1, packed(2026, 3, 16), packed(2026, 3, 1)},
        {"four weeks, 14 days either side", &OpenDlgTest::fourWeeks, packed(2026, 3, 16),
         packed(2026, 3, 30)},
        {"four weeks, 13 days after", &OpenDlgTest::fourWeeks, packed(2026, 3, 15), packed(2026, 3, 2)},
        {"four weeks, a start", &OpenDlgTest::fourWeeks, packed(2026, 3, 2), packed(2026, 3, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const INT_PTR result = runOpen(this->*c.ward, c.date, 0, [&](HWND dlg) {
            EXPECT_EQ(dateOf(dlg), c.aligned);
            uitest::pressKey(VK_RETURN);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(chosen.ward, this->*c.ward);
        EXPECT_EQ(chosen.date, c.aligned);
        EXPECT_EQ(chosen.tempFile, QString());
    }
}

// A ward taken out of use disappears from the list. Asking for no ward (0), for an id no ward has
// (9999) or for the one out of use must all end the same way: nothing selected, and OK disabled
// until the user picks a ward.
TEST_F(OpenDlgTest, OnlyWardsInUseAreOfferedAndOpenWaitsForOne)
{
    auto* south = static_cast<CoSection*>(folder.sections()->GetByID(month1));
    south->SetIsUse(0);
    ASSERT_EQ(service->SaveSections(folder.sections()), 1);
    for (const int initial : {0, 9999, month1}) {
        SCOPED_TRACE(initial);
        const INT_PTR result = runOpen(initial, packed(2026, 3, 2), 0, [&](HWND dlg) {
            EXPECT_EQ(windowText(dlg), QStringLiteral("勤務表を開く"));
            EXPECT_EQ(wardNames(dlg),
                      (std::vector<QString>{QStringLiteral("東病棟"), QStringLiteral("西病棟")}));
            EXPECT_EQ(SendDlgItemMessage(dlg, CoOpenDlg::IDC_WARD, CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_EXPAND)));
            uitest::pressKey(VK_RETURN); // nothing to open yet
            EXPECT_FALSE(dialogEnded(dlg));
            // The first ward by the keys: open is offered, the saved rosters still are not.
            SetFocus(GetDlgItem(dlg, CoOpenDlg::IDC_WARD));
            // With nothing selected, Down takes the first entry, the ward starting on the 16th,
            // and choosing a ward moves the date for it: 2 March becomes 16 March.
            uitest::pressKey(VK_DOWN);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_EXPAND)));
            EXPECT_EQ(dateOf(dlg), packed(2026, 3, 16));
            // The new ward moves the date that is showing, not the one the dialog was given. 2
            // March is itself a start of the four-week ward, but the field now holds 16 March, 14
            // days from both 2 March and 30 March, and the tie goes forward.
            uitest::pressKey(VK_DOWN);
            EXPECT_EQ(dateOf(dlg), packed(2026, 3, 30)) << "the four-week ward's start";
            dtest::DialogTest::clickItem(dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(chosen.ward, fourWeeks);
        EXPECT_EQ(chosen.date, packed(2026, 3, 30));
    }
}

// One key press moves a whole period, Down later and Up earlier. In the four-week ward 2 March
// goes to 30 March, then back over 2 March to 2 February; in the month ward 16 January goes to 16
// February, then back to 16 December of the year before.
TEST_F(OpenDlgTest, AFourWeekWardStepsByWholeCyclesAndAMonthWardByMonths)
{
    runOpen(fourWeeks, packed(2026, 3, 2), 0, [&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, CoOpenDlg::IDC_DATE));
        uitest::pressKey(VK_DOWN);
        EXPECT_EQ(dateOf(dlg), packed(2026, 3, 30));
        uitest::pressKey(VK_UP);
        uitest::pressKey(VK_UP);
        EXPECT_EQ(dateOf(dlg), packed(2026, 2, 2));
        uitest::pressKey(VK_ESCAPE);
    });
    runOpen(month16, packed(2026, 1, 16), 0, [&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, CoOpenDlg::IDC_DATE));
        uitest::pressKey(VK_DOWN);
        EXPECT_EQ(dateOf(dlg), packed(2026, 2, 16));
        uitest::pressKey(VK_UP);
        uitest::pressKey(VK_UP);
        EXPECT_EQ(dateOf(dlg), packed(2025, 12, 16));
        dtest::DialogTest::clickItem(dlg, IDOK);
    });
    EXPECT_EQ(chosen.date, packed(2025, 12, 16));
}

// Without the flag the box starts clear and the user may tick it; with OPEN_FORCEREADONLY it
// starts ticked and disabled. readOnly is 1 after both runs, first because of the user's click and
// then in spite of it.
TEST_F(OpenDlgTest, ReferenceModeIsChosenOrForced)
{
    runOpen(month16, packed(2026, 3, 16), 0, [&](HWND dlg) {
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_READONLY)));
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoOpenDlg::IDC_READONLY), BST_UNCHECKED);
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_READONLY);
        dtest::DialogTest::clickItem(dlg, IDOK);
    });
    EXPECT_EQ(chosen.readOnly, 1);
    runOpen(month16, packed(2026, 3, 16), CoOpenDlg::OPEN_FORCEREADONLY, [&](HWND dlg) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_READONLY)));
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoOpenDlg::IDC_READONLY), BST_CHECKED);
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_READONLY);
        dtest::DialogTest::clickItem(dlg, IDOK);
    });
    EXPECT_EQ(chosen.readOnly, 1);
}

// A ward whose month is named after the next one is shown a month ahead: the date the program
// passes lies in the next period, and the open goes back a month.
TEST_F(OpenDlgTest, TheSavesListedAreThoseOfThePeriodThatOpens)
{
    vtest::WardSettings north{QStringLiteral("北病棟"), CoSection::RangeMonth, 16, 1};
    const int ward = folder.addWard(north);
    // The two periods are given different numbers of saves, so the row count tells which one is
    // listed: the main roster and one save make 2 rows, the other period would make 3.
    saveRosters(ward, packed(2026, 3, 16), {u"今月の案"});
    saveRosters(ward, packed(2026, 4, 16), {u"来月の案", u"来月の別案"});
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        EXPECT_EQ(dateOf(dlg), packed(2026, 3, 16));
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_EXPAND);
        HWND grid = GetDlgItem(dlg, CoOpenDlg::IDC_GRID);
        EXPECT_EQ(GetFocus(), grid);
        ASSERT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 2);
        EXPECT_EQ(cellText(grid, 0, 2), QStringLiteral("【メイン】"));
        EXPECT_EQ(cellText(grid, 1, 2), QStringLiteral("今月の案"));
        EXPECT_EQ(cellText(grid, 1, 1), QString());
        EXPECT_FALSE(cellText(grid, 1, 0).isEmpty()) << "the time of the save";
        clickRow(grid, 1);
        EXPECT_EQ(dtest::DialogTest::itemTextOf(dlg, CoOpenDlg::IDC_COMMENT), QStringLiteral("今月の案"));
        dtest::DialogTest::clickItem(dlg, IDOK);
    });
    EXPECT_EQ(service->RunSettingsDialog(owner, SDK_OPEN, ward, packed(2026, 3, 16), 0), 1);
    EXPECT_EQ(script.dialogsSeen(), 1);
    EXPECT_EQ(service->GetBeginDate(), packed(2026, 2, 16));
    EXPECT_EQ(service->GetTempRosterName(), QStringLiteral("Temp\\20260216_1.xml"));
    EXPECT_EQ(service->IsReadOnly(), 0);
}

// The list starts with the main roster in row 0 and the saves in rows 1 and 2. After the first
// deletion the selection stays on row 1, where the second save has moved up; deleting that, the
// last row, sends it to row 0, which cannot be deleted. Files go at once, so closing with Esc
// brings none back.
TEST_F(OpenDlgTest, DeletingASaveAsksAndRemovesOnlyItsFile)
{
    saveRosters(month16, packed(2026, 3, 16), {u"第一案", u"第二案"});
    const QString temp = dataFolder + QStringLiteral("/東病棟/Temp/");
    runOpen(month16, packed(2026, 3, 16), 0, [&](HWND dlg) {
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_EXPAND);
        HWND grid = GetDlgItem(dlg, CoOpenDlg::IDC_GRID);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_DELETE))) << "the main roster";
        clickRow(grid, 1);
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_DELETE)));
        messages.answer = IDCANCEL;
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_DELETE);
        EXPECT_TRUE(QFile::exists(temp + QStringLiteral("20260316_1.xml")));
        EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 3);
        messages.answer = IDOK;
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_DELETE);
        EXPECT_FALSE(QFile::exists(temp + QStringLiteral("20260316_1.xml")));
        EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 2);
        EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 1);
        EXPECT_EQ(dtest::DialogTest::itemTextOf(dlg, CoOpenDlg::IDC_COMMENT), QStringLiteral("第二案"));
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_DELETE);
        EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 0) << "the last row went";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoOpenDlg::IDC_DELETE)));
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(messages.texts(), std::vector<QString>(3, QStringLiteral("削除します")));
    EXPECT_EQ(messages.shown.front().style, 0x31u);
    EXPECT_TRUE(QFile::exists(dataFolder + QStringLiteral("/東病棟/20260316.xml")));
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("20260316_2.xml")));
}

// The open dialog is asked twice, by its button and by F1, and has to record the same entry both
// times. The save dialog's entry differs in the last number, 10 instead of 9. The order in helps
// is the order of the requests.
TEST_F(OpenDlgTest, HelpAsksForTheTopicsOfBothDialogs)
{
    runOpen(month16, packed(2026, 3, 16), 0, [&](HWND dlg) {
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_HELP);
        SetFocus(GetDlgItem(dlg, CoOpenDlg::IDC_WARD));
        uitest::pressKey(VK_F1);
        uitest::pressKey(VK_ESCAPE);
    });
    ASSERT_EQ(service->OpenWard(month16, packed(2026, 3, 16), QString(), 0), 1);
    CoSaveDlg save(service.get());
    run(save, [&](HWND dlg) {
        dtest::DialogTest::clickItem(dlg, CoSaveDlg::IDC_HELP);
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(helps, (std::vector<std::tuple<int, int, int>>{{17, 0, 9}, {17, 0, 9}, {17, 0, 10}}));
}

// The grid holds the main roster in row 0, the one save in row 1 and the entry for a new save in
// row 2. Rewriting every row is asked for whenever the target is not the file the roster was
// opened from: main to main and a save back into itself give 0, a save into main and main into a
// new save give 1.
TEST_F(OpenDlgTest, WhereTheSaveGoesAndWhetherEveryRowIsRewritten)
{
    saveRosters(month16, packed(2026, 3, 16), {u"第一案"});
    const QString first = QStringLiteral("Temp\\20260316_1.xml");
    // The number 1 is taken by the saved roster, so a new save gets 2.
    const QString fresh = QStringLiteral("Temp\\20260316_2.xml");
    const struct
    {
        const char* what;
        QString openedFrom;
        // A roster opened from a save starts on that save's row, one opened from the main roster
        // on the new entry, so OK pressed at once does not overwrite the main roster.
        int startRow;
        int chosenRow;
        BOOL main;
        BOOL rewriteAll;
        QString file;
    } cases[] = {
        {"main roster kept", QString(), 2, 0, 1, 0, QStringLiteral("20260316.xml")},
        {"a save into the main roster", first, 1, 0, 1, 1, QStringLiteral("20260316.xml")},
        {"a save back into itself", first, 1, 1, 0, 0, first},
        {"main roster into a new save", QString(), 2, 2, 0, 1, fresh},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(service->OpenWard(month16, packed(2026, 3, 16), c.openedFrom, 0), 1);
        CoSaveDlg dialog(service.get());
        const INT_PTR result = run(dialog, [&](HWND dlg) {
            EXPECT_EQ(windowText(dlg), QStringLiteral("勤務表の一時保存"));
            HWND grid = GetDlgItem(dlg, CoSaveDlg::IDC_GRID);
            EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 3);
            EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), c.startRow);
            EXPECT_EQ(cellText(grid, 2, 2), QStringLiteral("＊新規保存＊"));
            if (c.chosenRow != c.startRow)
                clickRow(grid, c.chosenRow);
            dtest::DialogTest::clickItem(dlg, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(dialog.GetMainFile(), c.main);
        EXPECT_EQ(dialog.GetRewriteAll(), c.rewriteAll);
        EXPECT_EQ(dialog.GetTempFile(), c.file);
        service->CloseWard();
    }
}

TEST_F(OpenDlgTest, ANewSaveTakesTheCommentAndASaveWithConditionsKeepsThem)
{
    saveRosters(month16, packed(2026, 3, 16), {u"条件つきの案"}, 1);
    ASSERT_EQ(service->OpenWard(month16, packed(2026, 3, 16), QString(), 0), 1);
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        HWND grid = GetDlgItem(dlg, CoSaveDlg::IDC_GRID);
        EXPECT_EQ(cellText(grid, 1, 1), QStringLiteral("有"));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDlg::IDC_DELETE))) << "the new entry";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDlg::IDC_CONDITIONS)));
        clickRow(grid, 0);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDlg::IDC_DELETE))) << "the main roster";
        clickRow(grid, 1);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDlg::IDC_DELETE)));
        EXPECT_EQ(dtest::DialogTest::itemTextOf(dlg, CoSaveDlg::IDC_COMMENT), QStringLiteral("条件つきの案"));
        clickRow(grid, 2);
        EXPECT_EQ(dtest::DialogTest::itemTextOf(dlg, CoSaveDlg::IDC_COMMENT), QString());
        dtest::DialogTest::typeInto(dlg, CoSaveDlg::IDC_COMMENT, QStringLiteral("second draft"));
        dtest::DialogTest::clickItem(dlg, CoSaveDlg::IDC_CONDITIONS);
        dtest::DialogTest::clickItem(dlg, IDOK);
    });
    EXPECT_EQ(service->RunSettingsDialog(owner, SDK_SAVE, 0, 0, 0), 1);
    EXPECT_EQ(service->GetTempRosterName(), QStringLiteral("Temp\\20260316_2.xml"));
    EXPECT_EQ(service->TempRosterHasConditions(), 1);
    const auto* ward = static_cast<const CoSection*>(folder.sections()->GetByID(month16));
    // A list built afresh, apart from the dialog's. It has no entry for a new save, so index 2 is
    // the file just written, after the main roster and the save with conditions.
    CoRosterFileList list(service.get(), ward, packed(2026, 3, 16), 0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetComment(2), QStringLiteral("second draft"));
    EXPECT_EQ(list.HasConditions(2), 1);

    // Opened from a save with conditions, the next save keeps them.
    ASSERT_EQ(service->OpenWard(month16, packed(2026, 3, 16), QStringLiteral("Temp\\20260316_1.xml"), 0), 1);
    CoSaveDlg dialog(service.get());
    run(dialog, [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, CoSaveDlg::IDC_CONDITIONS), BST_CHECKED);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDlg::IDC_CONDITIONS)));
        uitest::pressKey(VK_ESCAPE);
    });
}

TEST_F(OpenDlgTest, PicturesShowEveryLabelWhole)
{
    saveRosters(month16, packed(2026, 3, 16), {u"第一案"});
    runOpen(month16, packed(2026, 3, 16), 0, [&](HWND dlg) {
        RECT shortened{};
        GetWindowRect(dlg, &shortened);
        dtest::DialogTest::clickItem(dlg, CoOpenDlg::IDC_EXPAND);
        RECT full{};
        GetWindowRect(dlg, &full);
        EXPECT_GT(full.bottom - full.top, shortened.bottom - shortened.top + 100);
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        HWND grid = GetDlgItem(dlg, CoOpenDlg::IDC_GRID);
        clickRow(grid, 1);
        const QImage shot = uitest::screenImage(dlg);
        dtest::keepPicture(shot, QStringLiteral("open-dialog"));
        // The comment of the chosen save shows in its field and in its row.
        HWND comment = GetDlgItem(dlg, CoOpenDlg::IDC_COMMENT);
        RECT field{};
        GetClientRect(comment, &field);
        // Counts the pixels that differ from the field's background, over 38 by 12 pixels at its
        // left end. The background is taken 3 pixels from the right edge, which a short comment
        // does not reach; an empty field would give 0.
        int ink = 0;
        for (int x = 2; x < 40; ++x)
            for (int y = 2; y < 14; ++y)
                ink += dtest::pixelOf(shot, dlg, comment, {x, y}) !=
                       dtest::pixelOf(shot, dlg, comment, {field.right - 3, 2});
        EXPECT_GT(ink, 10);
        uitest::pressKey(VK_ESCAPE);
    });
    ASSERT_EQ(service->OpenWard(month16, packed(2026, 3, 16), QString(), 0), 1);
    CoSaveDlg save(service.get());
    run(save, [&](HWND dlg) {
        EXPECT_EQ(dtest::clippedLabels(dlg), std::vector<QString>{});
        dtest::keepPicture(uitest::screenImage(dlg), QStringLiteral("save-dialog"));
        uitest::pressKey(VK_ESCAPE);
    });
}

// A month start no day has (a damaged file) leaves the date as it is instead of searching forever.
TEST_F(OpenDlgTest, AMonthStartNoDayHasLeavesTheDate)
{
    for (const int start : {0, 32}) {
        auto* east = static_cast<CoSection*>(folder.sections()->GetByID(month16));
        // Set on the held ward directly, past the check the settings dialog makes. runOpen passes
        // this same list to the dialog, so nothing needs to be saved first.
        east->SetMonthStart(start);
        const INT_PTR result = runOpen(month16, packed(2026, 3, 5), 0, [&](HWND dlg) {
            EXPECT_EQ(dateOf(dlg), packed(2026, 3, 5)) << start;
            uitest::pressKey(VK_ESCAPE);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

} // namespace

} // namespace opendlgtest
