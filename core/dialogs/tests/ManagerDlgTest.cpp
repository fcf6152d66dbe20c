// The module manager dialog run modally on lists held in memory, driven by the user's keys and
// clicks through the modal script.
#include "core/controls/CoGrid.h"
#include "core/dialogs/CoManagerDlg.h"
#include "core/interfaces/CalcLock.h"
#include "core/model/CoModuleInfo.h"
#include "core/model/CoModuleManager.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/FakeWard.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QDir>

#include <tuple>

// A namespace of its own: the test files of an area compile together as one unit.
namespace managerdlgtest {

using namespace plat;

namespace {

// A ward that notes the help it is asked for, read-only or opened for reference as the test sets.
class HelpWard : public vtest::FakeWard
{
  public:
    // Keeps the arguments in their order, so {17, 0, 7} in a test means kind 17, control 0 and
    // context 7.
    LRESULT ShowHelp(int kind, int controlId, int contextId) override
    {
        helps.emplace_back(kind, controlId, contextId);
        return 1;
    }
    BOOL IsReadOnly() const override { return readOnly; }
    BOOL IsReferenceMode() const override { return reference; }
    std::vector<std::tuple<int, int, int>> helps;
    // Both are off unless a test sets them, which it must do before the dialog opens.
    BOOL readOnly = 0, reference = 0;
};

// One line of a list. The file, kind and use go into the list's entry, the two names into the
// module record tied to it. Of several entries with the same kind in a list, the dialog lets one
// at most be in use.
struct Entry
{
    const char16_t* file;
    int kind;
    bool inUse;
    const char16_t* name;
    const char16_t* subName;
};

class ManagerDlgTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testClock();
        // A mouse capture left over from an earlier test would draw this test's clicks to the
        // wrong window.
        ReleaseCapture();
        // The service is set for all controls, not per window, so it must be in place before the
        // dialog creates them.
        ctl::setControlService(&ward);
        // The dialog's grid is a window class of its own and cannot be created before the class is
        // registered.
        ASSERT_TRUE(RegisterGridClass());
        fill(engines,
             {{u"Ulmaro.so", 1, true, u"焼きなまし", u"1.0"}, {u"Hessaly.so", 1, false, u"遺伝的", u"2.1"}});
        // The second and third entries share kind 2 with one of them in use: the pair the
        // switching test works on. The first has kind 1 and must stay as it is throughout.
        fill(conditions, {{u"DayTotal.so", 1, true, u"勤務人数", u"1.2"},
                          {u"StaffTotal.so", 2, true, u"勤務回数", u"1.0"},
                          {u"StaffTotal2.so", 2, false, u"勤務回数（新）", u"2.0"}});
        fill(papers, {{u"Tarvik.so", 1, true, u"勤務表", u"1.0"}});
        fill(tools, {{u"Lupica.so", 1, true, u"CSV出力", u"1.0"}, {u"Zennor.so", 2, false, u"ログ", u"1.0"}});
    }
    // The service is the fixture's ward, which goes away with the fixture, so the controls must
    // not keep pointing to it.
    void TearDown() override { ctl::setControlService(nullptr); }

    void fill(CoItemPtr<CoModuleManager>& list, std::initializer_list<Entry> entries)
    {
        for (const Entry& e : entries) {
            CoItem* added = nullptr;
            list->AddNew(&added);
            auto* entry = static_cast<CoConditionModule*>(added);
            entry->SetFile(QString::fromUtf16(e.file));
            entry->SetPath(QStringLiteral("/opt/dorvane"));
            entry->SetNo(0);
            entry->SetContentID(e.kind);
            entry->SetIsUse(e.inUse);
            // The entry gets a bare pointer, so the record is kept in records for as long as the
            // fixture lives. Growth of the vector moves the owning pointers, not the records they
            // point to.
            auto& record = records.emplace_back(new CoModuleInfo(&ward));
            record->SetFile(QString::fromUtf16(e.file));
            record->SetName(QString::fromUtf16(e.name));
            record->SetSubName(QString::fromUtf16(e.subName));
            entry->SetModule(record.get());
        }
        // Filling is not a change by the user. With the flag cleared, IsModified and the question
        // on cancelling tell about the dialog's own changes.
        list->SetModified(0);
    }
    // The order is that of the tabs: engines 0, conditions 1, papers 2, tools 3.
    std::array<CoModuleManager*, 4> wardLists()
    {
        return {engines.get(), conditions.get(), papers.get(), tools.get()};
    }

    // Runs the dialog; the step does what the user does and must close it.
    INT_PTR run(std::array<CoModuleManager*, 4> lists, BOOL noWard, BOOL readOnly, uitest::Step step)
    {
        // The step is queued first, as DoModal does not return before the dialog has closed. The
        // count after it fails the test if no dialog came up or a second one did.
        uitest::ModalScript script;
        script.then(std::move(step));
        CoManagerDlg dlg(&ward, lists, noWard, readOnly);
        const INT_PTR result = dlg.DoModal(owner);
        EXPECT_EQ(script.dialogsSeen(), 1);
        return result;
    }

    static HWND gridOf(HWND dlg) { return GetDlgItem(dlg, CoManagerDlg::IDC_GRID); }
    static QString tabText(HWND dlg, int i)
    {
        char16_t buffer[64] = {};
        TCITEM item;
        // The tab copies its text into the caller's buffer, cut to 64 characters with the closing
        // zero. The buffer starts zeroed, so a call that fills nothing reads as an empty text.
        item.mask = TCIF_TEXT;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendDlgItemMessage(dlg, CoManagerDlg::IDC_TAB, TCM_GETITEM, WPARAM(i),
                           reinterpret_cast<LPARAM>(&item));
        return QString::fromUtf16(buffer);
    }
    static std::vector<QString> tabs(HWND dlg)
    {
        std::vector<QString> out;
        const int count = int(SendDlgItemMessage(dlg, CoManagerDlg::IDC_TAB, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            out.push_back(tabText(dlg, i));
        return out;
    }
    static void clickTab(HWND dlg, int i)
    {
        HWND tab = GetDlgItem(dlg, CoManagerDlg::IDC_TAB);
        RECT r{};
        // The rectangle comes in the tab control's own client coordinates, the same ones the click
        // takes.
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A cell's rectangle in the grid's client coordinates, asked for with the row in the low word
    // and the column in the high word.
    static RECT cell(HWND grid, int row, int column)
    {
        RECT r{};
        SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static void clickCell(HWND grid, int row, int column)
    {
        // Time passes between clicks, so that two on the same grid are not taken for a double
        // click.
        testClock().advance(2000);
        const RECT r = cell(grid, row, column);
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The use flags in row order, as 0 and 1, so that a test can compare the whole list at once
    // and notices a change in a row it did not touch.
    static std::vector<int> inUse(const CoModuleManager& list)
    {
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); ++i)
            out.push_back(list.GetItem(i)->GetIsUse());
        return out;
    }
    // The screen's pixel of a grid cell's point, on the dialog's picture.
    static COLORREF pixel(const QImage& shot, HWND dlg, HWND grid, POINT p)
    {
        // The picture starts at the corner of the dialog's window, frame included, while the point
        // is relative to the grid. It goes to the screen first and then loses the window's corner:
        // screen x 130 in a dialog at 100 is column 30. The colour is converted as Qt and COLORREF
        // order the bytes differently.
        ClientToScreen(grid, &p);
        RECT w{};
        GetWindowRect(dlg, &w);
        return fromQRgb(shot.pixel(p.x - w.left, p.y - w.top));
    }
    static void keep(const QImage& shot, const char* name)
    {
        // Pictures are written only when this variable names a folder; an ordinary run leaves no
        // files behind.
        const QByteArray folder = qgetenv("VANTOR_SHOTS");
        if (!folder.isEmpty())
            shot.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
    }

    // Declared first and so destroyed last: the records and the lists below are all built with a
    // pointer to it.
    HelpWard ward;
    uitest::ParentSpy owner{500, 400};
    // Stands before the lists, so that it is destroyed after them and their entries do not outlive
    // the records they point to.
    std::vector<CoItemPtr<CoModuleInfo>> records;
    CoItemPtr<CoModuleManager> engines{new CoModuleManager(&ward)};
    CoItemPtr<CoModuleManager> conditions{new CoModuleManager(&ward)};
    CoItemPtr<CoModuleManager> papers{new CoModuleManager(&ward)};
    CoItemPtr<CoModuleManager> tools{new CoModuleManager(&ward)};
};

} // namespace

TEST_F(ManagerDlgTest, WithAWardEachListHasItsTabAndTheGridShowsTheChosenOne)
{
    const INT_PTR result = run(wardLists(), FALSE, FALSE, [&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("DLLの整理"));
        EXPECT_EQ(tabs(dlg), (std::vector<QString>{"エンジンDLL", "条件DLL", "帳票DLL", "ツールDLL"}));
        HWND grid = gridOf(dlg);
        EXPECT_EQ(SendMessage(grid, GRM_GETCOLLECTION), reinterpret_cast<LRESULT>(engines.get()));
        EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 0);
        // Five columns, the name stretched to the grid's width; no buttons below.
        ASSERT_EQ(SendMessage(grid, GRM_GETCOLUMNCOUNT), 5);
        std::vector<QString> headers;
        for (int c = 0; c < 5; ++c) {
            CoGridColumn col;
            SendMessage(grid, GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&col));
            headers.push_back(QString::fromUtf16(col.Text));
        }
        EXPECT_EQ(headers, (std::vector<QString>{"U", "ID", "DLL名称", "DLLサブ名称", "ファイル名"}));
        const QImage shot = uitest::screenImage(dlg);
        keep(shot, "manager-engines");
        // A pixel 8 in from the cell's right edge at half height is probed. Differing from the
        // window colour there shows that something is drawn at that side; the file name is probed
        // the same way from the left.
        const RECT id = cell(grid, 0, 1);
        const RECT file = cell(grid, 1, 4);
        // Text in the cells the parent answers: the kind id and the module's names.
        EXPECT_NE(pixel(shot, dlg, grid, {id.right - 8, (id.top + id.bottom) / 2}), GetSysColor(COLOR_WINDOW))
            << "the id 1 right-aligned";
        EXPECT_NE(pixel(shot, dlg, grid, {file.left + 8, (file.top + file.bottom) / 2}),
                  GetSysColor(COLOR_WINDOW))
            << "the file name";
        // The condition tab shows the condition list; its first row is current at once.
        clickTab(dlg, 1);
        EXPECT_EQ(SendMessage(grid, GRM_GETCOLLECTION), reinterpret_cast<LRESULT>(conditions.get()));
        EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 3);
        keep(uitest::screenImage(dlg), "manager-conditions");
        // From the last row of the condition list back to the one-row paper list: the current
        // row comes back to a row the list has.
        SendMessage(grid, GRM_SETCURROW, 2, 0);
        clickTab(dlg, 2);
        EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), 1);
        EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), 0);
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(ward.messages.empty()) << "nothing changed, nothing asked";
}

TEST_F(ManagerDlgTest, SwitchingOnASecondModuleOfAKindSwitchesTheFirstOff)
{
    const INT_PTR result = run(wardLists(), FALSE, FALSE, [&](HWND dlg) {
        clickTab(dlg, 1);
        HWND grid = gridOf(dlg);
        // The conditions start as 1, 1, 0. Switching row 2 on turns row 1 off, as both are of kind
        // 2, and leaves row 0 with its kind 1 alone.
        clickCell(grid, 2, 0);
        EXPECT_EQ(inUse(*conditions), (std::vector<int>{1, 0, 1}));
        const QImage shot = uitest::screenImage(dlg);
        keep(shot, "manager-switched");
        // Row 1's box shows empty at once; row 2's shows the mark.
        const auto marked = [&](int row) {
            const RECT r = cell(grid, row, 0);
            int black = 0;
            // Counts the pixels in the text colour over the whole cell; a single one is enough for
            // a mark. The box's frame must therefore be drawn in another colour.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    black += pixel(shot, dlg, grid, {x, y}) == GetSysColor(COLOR_WINDOWTEXT);
            return black > 0;
        };
        EXPECT_FALSE(marked(1));
        EXPECT_TRUE(marked(2));
        // With the keys: Up to row 1, Space switches it on again and row 2 off.
        SetFocus(grid);
        uitest::pressKey(VK_UP);
        // The click left row 2 current, so one Up reaches row 1.
        uitest::pressKey(VK_SPACE);
        EXPECT_EQ(inUse(*conditions), (std::vector<int>{1, 1, 0}));
        // Switching one off leaves the others alone.
        uitest::pressKey(VK_SPACE);
        // A kind may be left with nothing in use: switching off does not turn another entry on.
        EXPECT_EQ(inUse(*conditions), (std::vector<int>{1, 0, 0}));
        uitest::pressKey(VK_SPACE);
        // Enter is OK: the dialog's default button.
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(inUse(*conditions), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(inUse(*engines), (std::vector<int>{1, 0}));
    // The flags are back to 1, 1, 0 as at the start, yet the list counts as modified, since the
    // flag records that changes were made and does not compare. It belongs to each list, so the
    // untouched engines stay unmodified.
    EXPECT_TRUE(conditions->IsModified());
    EXPECT_FALSE(engines->IsModified());
}

TEST_F(ManagerDlgTest, WithoutAWardOnlyTheCommonToolsAreShown)
{
    // Without a ward the first three lists are null, and the dialog must neither show a tab for
    // them nor touch them.
    const INT_PTR result = run({nullptr, nullptr, nullptr, tools.get()}, TRUE, FALSE, [&](HWND dlg) {
        EXPECT_EQ(tabs(dlg), std::vector<QString>{"ツールDLL"});
        HWND grid = gridOf(dlg);
        EXPECT_EQ(SendMessage(grid, GRM_GETCOLLECTION), reinterpret_cast<LRESULT>(tools.get()));
        clickCell(grid, 1, 0);
        EXPECT_EQ(inUse(*tools), (std::vector<int>{1, 1})) << "two kinds: both may be on";
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(ManagerDlgTest, ReadOnlyTheDialogChangesNothingAndCannotBeAccepted)
{
    const INT_PTR result = run(wardLists(), FALSE, TRUE, [&](HWND dlg) {
        // The lists can still be looked at, but with OK disabled the only ways out are those that
        // cancel.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        HWND grid = gridOf(dlg);
        // The mouse and the Space key are both tried, since either one switches an entry when the
        // dialog is not read-only.
        clickCell(grid, 1, 0);
        SetFocus(grid);
        uitest::pressKey(VK_SPACE);
        EXPECT_EQ(inUse(*engines), (std::vector<int>{1, 0}));
        uitest::pressKey(VK_RETURN); // the disabled default button does nothing
        EXPECT_FALSE(dialogEnded(dlg));
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Nothing could be changed, so Escape closes without asking.
    EXPECT_TRUE(ward.messages.empty());
    EXPECT_FALSE(engines->IsModified());
}

// Read-only because the automatic-scheduling window holds the ward, the dialog says so beneath its
// buttons; opened for reference, or read-only at its caller's word alone, it says nothing.
TEST_F(ManagerDlgTest, ReadOnlyWhileTheCalculationWindowHoldsTheWardTheDialogSaysWhatToClose)
{
    const struct
    {
        const char* what;
        BOOL wardReadOnly, reference;
        bool says;
    } cases[] = {
        {"held", 1, 0, true},
        {"opened for reference", 1, 1, false},
        {"read-only at the caller's word", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog itself is told read-only in all three cases; what differs is the ward's own
        // state. The line is expected only when the ward is read-only and not opened for
        // reference.
        ward.readOnly = c.wardReadOnly;
        ward.reference = c.reference;
        QString said;
        run(wardLists(), FALSE, TRUE, [&](HWND dlg) {
            // When there is nothing to say the line is not created at all, and said stays empty.
            if (HWND line = GetDlgItem(dlg, calclock::kLineId)) {
                said = windowText(line);
                RECT at{}, ok{}, client{};
                GetWindowRect(line, &at);
                GetWindowRect(GetDlgItem(dlg, IDOK), &ok);
                GetClientRect(dlg, &client);
                EXPECT_GE(at.top, ok.bottom) << "beneath the buttons";
                // The line's rectangle is turned from screen to client coordinates, both corners
                // at once, because the client rectangle starts at 0, 0. The comparison with the OK
                // button above needs screen coordinates and so comes before.
                MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&at), 2);
                EXPECT_LE(at.bottom, client.bottom) << "inside the dialog";
            }
            uitest::pressKey(VK_ESCAPE);
        });
        EXPECT_EQ(said, c.says ? calclock::text() : QString());
    }
}

TEST_F(ManagerDlgTest, CancellingChangesAsksFirst)
{
    const INT_PTR result = run(wardLists(), FALSE, FALSE, [&](HWND dlg) {
        clickCell(gridOf(dlg), 1, 0);
        // The answer is to the question whether to leave without saving: IDCANCEL goes back to the
        // dialog, IDOK lets it close.
        ward.messageAnswer = IDCANCEL;
        uitest::pressKey(VK_ESCAPE);
        EXPECT_FALSE(dialogEnded(dlg)) << "the user keeps the dialog";
        ward.messageAnswer = IDOK;
        // The first try used Escape, this one uses the button. Both must ask, hence the two equal
        // messages counted below.
        uitest::click(GetDlgItem(dlg, IDCANCEL), 5, 5);
    });
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(ward.messages.size(), 2u);
    for (const auto& m : ward.messages) {
        EXPECT_EQ(m.text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
        EXPECT_EQ(m.style, 49u);
    }
}

TEST_F(ManagerDlgTest, HelpAsksTheMainWindowForTheModuleTopic)
{
    run(wardLists(), FALSE, FALSE, [&](HWND dlg) {
        uitest::click(GetDlgItem(dlg, CoManagerDlg::IDC_HELP), 5, 5);
        SetFocus(gridOf(dlg));
        uitest::pressKey(VK_F1);
        uitest::pressKey(VK_ESCAPE);
    });
    // The button and F1 in the grid lead to the same topic, each with one request.
    EXPECT_EQ(ward.helps, (std::vector<std::tuple<int, int, int>>{{17, 0, 7}, {17, 0, 7}}));
}

TEST_F(ManagerDlgTest, TabGoesFromControlToControlThroughTheGrid)
{
    run(wardLists(), FALSE, FALSE, [&](HWND dlg) {
        HWND tab = GetDlgItem(dlg, CoManagerDlg::IDC_TAB);
        SetFocus(tab);
        // The stops in the order Tab reaches them. The tab control comes last although the walk
        // starts there, which shows that the round closes.
        const std::vector<HWND> order{gridOf(dlg), GetDlgItem(dlg, IDOK), GetDlgItem(dlg, IDCANCEL),
                                      GetDlgItem(dlg, CoManagerDlg::IDC_HELP), tab};
        for (HWND expected : order) {
            uitest::pressKey(VK_TAB);
            EXPECT_EQ(GetFocus(), expected);
        }
        // Backwards from the tab control the round must close as well, at the help button.
        uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_TAB); });
        EXPECT_EQ(GetFocus(), GetDlgItem(dlg, CoManagerDlg::IDC_HELP));
        // The grid keeps its arrows; Tab leaves it.
        SetFocus(gridOf(dlg));
        uitest::pressKey(VK_DOWN);
        EXPECT_EQ(GetFocus(), gridOf(dlg));
        // Down moved the current row from 0 to 1, so the key was used by the grid and not by the
        // dialog to move the focus.
        EXPECT_EQ(SendMessage(gridOf(dlg), GRM_GETCURROW), 1);
        uitest::pressKey(VK_ESCAPE);
    });
}

} // namespace managerdlgtest
