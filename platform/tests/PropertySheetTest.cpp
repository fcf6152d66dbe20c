// A settings sheet of three pages driven as its user drives it: tabs, keys, OK, Cancel and Apply,
// with what each page heard and what the screen shows.
#include "platform/dialogs/PropertySheet.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/controls/TabControl.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace propertysheettest {

using namespace plat;

namespace {

// Ids of the one control on each page that the tests read or change, for pages 1, 2 and 3 in that
// order.
constexpr int kName = 100, kShow = 200, kDetail = 300;

const std::vector<DialogItem> kGeneralItems{
    {WC_STATIC, u"病棟名(&N):", 101, 7, 9, 50, 10, WS_VISIBLE},
    {WC_EDIT, nullptr, kName, 60, 7, 120, 13, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
};
const std::vector<DialogItem> kViewItems{
    {WC_BUTTON, u"違反を表示する(&V)", kShow, 7, 7, 120, 12, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
};
const std::vector<DialogItem> kDetailItems{
    {WC_EDIT, nullptr, kDetail, 7, 7, 100, 13, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},
};
const DialogTemplate kGeneral{
    0, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 200, 90, u"全般", u"MS UI Gothic", 9, kGeneralItems};
const DialogTemplate kView{0,       WS_CHILD | DS_SETFONT, 0, 0,         0, 200, 60,
                           u"表示", u"MS UI Gothic",       9, kViewItems};
const DialogTemplate kDetail2{0,       WS_CHILD | DS_SETFONT, 0, 0,           0, 150, 100,
                              u"詳細", u"MS UI Gothic",       9, kDetailItems};

// What the sheet edits, and what it heard.
struct Settings
{
    // Starts out non-empty because page 1 refuses to be left while its field is blank, so an
    // untouched sheet can change pages and close with OK.
    QString name = QStringLiteral("第一病棟");
    bool show = false;
    QString detail;
};

// One notification as pageProc received it. The page number counts from 1. For PSN_APPLY the tests
// expect lParam to be TRUE when OK caused it and FALSE when the Apply button did. The defaulted
// comparison covers all three fields, so whole sequences can be compared at once.
struct Heard
{
    int page;
    UINT code;
    LPARAM lParam;
    bool operator==(const Heard&) const = default;
};
// GoogleTest finds this by argument lookup and prints the entries of a failed comparison with it.
// A code not listed prints as a question mark.
std::ostream& operator<<(std::ostream& os, const Heard& h)
{
    const char* name = h.code == PSN_SETACTIVE     ? "SETACTIVE"
                       : h.code == PSN_KILLACTIVE  ? "KILLACTIVE"
                       : h.code == PSN_APPLY       ? "APPLY"
                       : h.code == PSN_RESET       ? "RESET"
                       : h.code == PSN_QUERYCANCEL ? "QUERYCANCEL"
                       : h.code == PSN_HELP        ? "HELP"
                                                   : "?";
    return os << "page " << h.page << ' ' << name << '(' << h.lParam << ')';
}

// The state of one test: the switches it sets to steer the pages, and the records the pages leave
// for it to check. The fixture owns it and pageProc reaches it through ctx.
struct Context
{
    Settings saved;
    std::vector<Heard> heard;
    std::vector<int> made;     // pages in the order their WM_INITDIALOG ran
    bool refuseCancel = false; // the shown page keeps the sheet on Cancel
    int refuseApply = 0;       // the page that answers PSNRET_INVALID to PSN_APPLY; 0: none
    std::vector<int> queried;  // pages asked by PSM_QUERYSIBLINGS, in order
};
// The page procedure is a plain function without access to the fixture, so SetUp points this at
// the fixture's context. It must be set before a sheet runs, and TearDown clears it.
Context* ctx = nullptr;

QString textOf(HWND page, int id)
{
    return windowText(GetDlgItem(page, id));
}

// Answers a message from a dialog procedure. The returned TRUE says only that the message was
// handled; the answer itself travels in DWLP_MSGRESULT, so a refusal and a consent both return
// TRUE here.
INT_PTR result(HWND page, LRESULT r)
{
    SetWindowLongPtr(page, DWLP_MSGRESULT, r);
    return TRUE;
}

// One procedure for the three pages; the page's number comes with its record.
INT_PTR pageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        // A page's WM_INITDIALOG carries its PROPSHEETPAGE, whose lParam holds the number that
        // SetUp assigned.
        const auto* psp = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
        const int n = int(psp->lParam);
        // Later messages do not carry the record, so the number is kept with the window. It is
        // stored before the controls are filled, because filling them can send commands back into
        // this procedure.
        SetWindowLongPtr(page, DWLP_USER, n);
        ctx->made.push_back(n);
        // Pages 1 and 2 load their controls from the saved settings. Page 3 starts with an empty
        // field whatever saved.detail holds.
        if (n == 1)
            SetDlgItemText(page, kName, reinterpret_cast<LPCWSTR>(ctx->saved.name.utf16()));
        if (n == 2)
            CheckDlgButton(page, kShow, ctx->saved.show ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    const int n = int(GetWindowLongPtr(page, DWLP_USER));
    if (msg == PSM_QUERYSIBLINGS) {
        // Page n answers a query for itself.
        ctx->queried.push_back(n);
        // A nonzero answer ends the query, so a page answers zero for a number that is not its
        // own. With wParam 3, page 1 answers 0 and page 3 answers 103, which also tells the test
        // who replied.
        return result(page, int(wParam) == n ? 100 + n : 0);
    }
    // The checkbox is the one control that reports a change. Typing on page 1 or 3 sends no
    // PSM_CHANGED, so a test that needs Apply enabled has to click here or send the message
    // itself.
    if (msg == WM_COMMAND && n == 2 && LOWORD(wParam) == kShow) {
        SendMessage(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        return TRUE;
    }
    if (msg != WM_NOTIFY)
        return FALSE;
    const auto* psn = reinterpret_cast<const PSHNOTIFY*>(lParam);
    // Recorded before the answer is chosen, so refused notifications appear in the list as well.
    ctx->heard.push_back({n, psn->hdr.code, psn->lParam});
    switch (psn->hdr.code) {
    // TRUE keeps the page in front. The text is trimmed first, so a name made of spaces counts as
    // empty too. Pages 2 and 3 always let themselves be left.
    case PSN_KILLACTIVE:
        // The ward's name may not be left empty.
        return result(page, n == 1 && textOf(page, kName).trimmed().isEmpty());
    // Both refusals are tested before anything is stored, so a page that refuses leaves its saved
    // setting as it was. The two codes differ in what the tests expect of the sheet: after
    // PSNRET_INVALID_NOCHANGEPAGE the refusing page comes to the front, after PSNRET_INVALID the
    // page shown stays.
    case PSN_APPLY:
        if (n == ctx->refuseApply)
            return result(page, PSNRET_INVALID);
        if (n == 3 && textOf(page, kDetail) == QStringLiteral("不可"))
            return result(page, PSNRET_INVALID_NOCHANGEPAGE);
        if (n == 1)
            ctx->saved.name = textOf(page, kName);
        if (n == 2)
            ctx->saved.show = IsDlgButtonChecked(page, kShow) == BST_CHECKED;
        if (n == 3)
            ctx->saved.detail = textOf(page, kDetail);
        return result(page, PSNRET_NOERROR);
    case PSN_QUERYCANCEL:
        // TRUE, here from refuseCancel, keeps the sheet open.
        return result(page, ctx->refuseCancel);
    default:
        return result(page, 0);
    }
}

// Prepares a sheet of three pages that a test can still adjust before calling run. The header and
// the pages keep their changes between two runs in the same test, and so does the context, so a
// second run has to clear the records it wants to check.
class PropertySheetTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ctx = &c;
        // Focus and activation outlive a single test, so both are dropped to give every sheet the
        // same start.
        SetFocus(nullptr);
        SetActiveWindow(nullptr);
        for (int i = 0; i < 3; ++i) {
            pages[i].dwFlags = PSP_DLGINDIRECT;
            pages[i].pResource = i == 0 ? &kGeneral : i == 1 ? &kView : &kDetail2;
            pages[i].pfnDlgProc = pageProc;
            // Page numbers are one above the sheet's indexes: the page at index 0 calls itself 1.
            // The heard, made and queried lists hold page numbers, while PSM_SETCURSEL and
            // currentIndex work with indexes.
            pages[i].lParam = i + 1;
        }
        // With this flag the title given here is used in place of the one in the page's template.
        pages[1].dwFlags |= PSP_USETITLE;
        pages[1].pszTitle = u"表示オプション";
        header.pszCaption = u"病棟の設定";
        header.nPages = 3;
        // The header points at the fixture's own array, so flags a test changes in pages
        // afterwards still reach the sheet.
        header.ppsp = pages;
    }
    void TearDown() override { ctx = nullptr; }

    // Runs the sheet with one scripted step that must end it.
    INT_PTR run(uitest::Step step)
    {
        // PropertySheet is modal and does not return until the sheet has ended, so the step is
        // queued first and runs while the sheet is open. The script has to stay alive through that
        // call.
        uitest::ModalScript script;
        script.then(std::move(step));
        return PropertySheet(&header);
    }

    Context c;
    PROPSHEETPAGE pages[3];
    PROPSHEETHEADER header;
};

// Asks the sheet afresh on each call, because a handle kept from before a page change names the
// page that was left.
HWND current(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND));
}
int currentIndex(HWND sheet)
{
    return int(SendMessage(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(current(sheet))));
}

// Clicks the middle of the tab. The item rectangle is in the tab control's client coordinates,
// which is also what the click takes, so nothing needs converting.
void clickTab(HWND sheet, int i)
{
    HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
    RECT r;
    SendMessage(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void clickButton(HWND dlg, int id)
{
    HWND b = GetDlgItem(dlg, id);
    // A failed ASSERT leaves this helper alone; the calling test goes on after it, with the
    // failure recorded.
    ASSERT_TRUE(b);
    RECT r;
    GetClientRect(b, &r);
    uitest::click(b, r.right / 2, r.bottom / 2);
}

void replaceText(HWND edit, const QString& text)
{
    SetFocus(edit);
    // Selects the whole text, so that what is typed next replaces it. Typing an empty string would
    // press no key and leave the old text, which is why that case uses Delete.
    SendMessage(edit, EM_SETSEL, 0, -1);
    if (text.isEmpty())
        uitest::pressKey(VK_DELETE);
    else
        uitest::typeText(text);
}

} // namespace

// Walks the indexes 0, 1, 2, 0, 2 by a tab click, Ctrl+Tab, Ctrl+Page Down and Ctrl+Shift+Tab. The
// walk passes the end in both directions and comes back to pages it has already made.
TEST_F(PropertySheetTest, TabsAndKeysMoveBetweenPagesMakingEachOnceAndCancelResetsThem)
{
    const INT_PTR r = run([&](HWND sheet) {
        EXPECT_EQ(windowText(sheet), QStringLiteral("病棟の設定"));
        EXPECT_EQ(c.made, (std::vector<int>{1}));
        EXPECT_EQ(currentIndex(sheet), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(current(sheet), kName)) << "the page's first field";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        EXPECT_FALSE(GetDlgItem(sheet, IDHELP));

        // Drops what the pages heard while the sheet opened, so the next check sees the tab click
        // alone.
        c.heard.clear();
        clickTab(sheet, 1);
        EXPECT_EQ(currentIndex(sheet), 1);
        EXPECT_EQ(c.heard, (std::vector<Heard>{{1, PSN_KILLACTIVE, 0}, {2, PSN_SETACTIVE, 0}}));
        EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(SendMessage(sheet, PSM_INDEXTOHWND, 0))));

        uitest::withKey(VK_CONTROL, [] { uitest::pressKey(VK_TAB); });
        EXPECT_EQ(currentIndex(sheet), 2);
        uitest::withKey(VK_CONTROL, [] { uitest::pressKey(VK_NEXT); });
        EXPECT_EQ(currentIndex(sheet), 0) << "past the last page comes the first";
        uitest::withKey(VK_CONTROL, [] { uitest::withKey(VK_SHIFT, [] { uitest::pressKey(VK_TAB); }); });
        EXPECT_EQ(currentIndex(sheet), 2);
        // Five pages shown but three made: returning to a page reuses its window.
        EXPECT_EQ(c.made, (std::vector<int>{1, 2, 3}));

        // Gives Cancel an edit to throw away; the last check of the test finds saved.detail still
        // empty.
        replaceText(GetDlgItem(current(sheet), kDetail), QStringLiteral("夜勤"));
        c.heard.clear();
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_EQ(r, IDCANCEL);
    // The page shown is asked first whether the sheet may close. Once it agrees, the pages are
    // reset in page order, not in the order they were visited.
    EXPECT_EQ(c.heard,
              (std::vector<Heard>{
                  {3, PSN_QUERYCANCEL, 0}, {1, PSN_RESET, 0}, {2, PSN_RESET, 0}, {3, PSN_RESET, 0}}));
    EXPECT_EQ(c.saved.detail, QString()) << "nothing applied";
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftKeepsTheTabTheSheetAndTheOkButton)
{
    const INT_PTR r = run([&](HWND sheet) {
        HWND general = current(sheet);
        // An empty name makes page 1 answer TRUE to PSN_KILLACTIVE, which blocks the three ways of
        // leaving tried below.
        replaceText(GetDlgItem(general, kName), QString());
        c.heard.clear();
        clickTab(sheet, 2);
        EXPECT_EQ(currentIndex(sheet), 0);
        HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
        EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 0) << "the tab stays with its page";
        EXPECT_EQ(c.made, (std::vector<int>{1})) << "the page asked for was not made";
        EXPECT_FALSE(SendMessage(sheet, PSM_SETCURSEL, 1, 0));

        clickButton(sheet, IDOK);
        EXPECT_TRUE(IsWindow(sheet));
        EXPECT_FALSE(dialogEnded(sheet));
        // One entry for each attempt: the tab click, PSM_SETCURSEL and the OK button. OK has to
        // get past the page shown before a PSN_APPLY goes out.
        EXPECT_EQ(c.heard, (std::vector<Heard>{
                               {1, PSN_KILLACTIVE, 0}, {1, PSN_KILLACTIVE, 0}, {1, PSN_KILLACTIVE, 0}}))
            << "no page applies while one refuses";

        replaceText(GetDlgItem(general, kName), QStringLiteral("第二病棟"));
        c.heard.clear();
        clickButton(sheet, IDOK);
    });
    EXPECT_EQ(r, IDOK);
    // Pages 2 and 3 were never shown in this run, so they have no window and no changes to apply.
    EXPECT_EQ(c.heard, (std::vector<Heard>{{1, PSN_KILLACTIVE, 0}, {1, PSN_APPLY, TRUE}}))
        << "only pages that were made apply";
    EXPECT_EQ(c.saved.name, QStringLiteral("第二病棟"));
}

TEST_F(PropertySheetTest, ApplyIsEnabledByAChangeAppliesEveryPageMadeAndStaysOpen)
{
    const INT_PTR r = run([&](HWND sheet) {
        HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
        clickTab(sheet, 1);
        EXPECT_FALSE(IsWindowEnabled(apply));
        clickButton(current(sheet), kShow);
        EXPECT_TRUE(IsWindowEnabled(apply));
        // Withdraws the change that the checkbox click reported. The message after it reports the
        // change again, since a greyed Apply button could not be clicked below.
        SendMessage(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(current(sheet)), 0);
        EXPECT_FALSE(IsWindowEnabled(apply)) << "no page has changes left";
        SendMessage(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(current(sheet)), 0);

        c.heard.clear();
        clickButton(sheet, ID_APPLY_NOW);
        // Apply first asks the page shown to let go, then applies the pages made in page order,
        // and finally activates the shown page again because the sheet stays open. Page 3 was not
        // made and does not appear.
        EXPECT_EQ(c.heard, (std::vector<Heard>{{2, PSN_KILLACTIVE, 0},
                                               {1, PSN_APPLY, FALSE},
                                               {2, PSN_APPLY, FALSE},
                                               {2, PSN_SETACTIVE, 0}}));
        EXPECT_TRUE(c.saved.show);
        EXPECT_FALSE(IsWindowEnabled(apply));
        EXPECT_FALSE(dialogEnded(sheet));
        c.heard.clear();
        // Cancel comes after a successful Apply: the sheet returns IDCANCEL, yet the setting
        // stored by that Apply is not undone.
        clickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_TRUE(c.saved.show) << "what was applied stays applied";
}

TEST_F(PropertySheetTest, APageRefusingTheApplyShowsItselfAndKeepsTheSheet)
{
    const INT_PTR r = run([&](HWND sheet) {
        clickTab(sheet, 2);
        replaceText(GetDlgItem(current(sheet), kDetail), QStringLiteral("不可"));
        // Moves away from the page that will refuse, so that its return to the front can be seen.
        // Leaving it works because page 3 objects to PSN_APPLY and not to PSN_KILLACTIVE.
        clickTab(sheet, 0);
        clickButton(sheet, IDOK);
        EXPECT_FALSE(dialogEnded(sheet));
        EXPECT_EQ(currentIndex(sheet), 2) << "the refusing page comes to the front";
        // Also puts the focus into the page's field, where the Return key is then pressed.
        replaceText(GetDlgItem(current(sheet), kDetail), QStringLiteral("可"));
        uitest::pressKey(VK_RETURN); // the sheet's default button, from a page's field
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(c.saved.detail, QStringLiteral("可"));
}

TEST_F(PropertySheetTest, APageCanRefuseTheCancelAndTheCloseBoxAsksItToo)
{
    c.refuseCancel = true;
    const INT_PTR r = run([&](HWND sheet) {
        clickButton(sheet, IDCANCEL);
        SendMessage(sheet, WM_CLOSE);
        EXPECT_FALSE(dialogEnded(sheet));
        c.refuseCancel = false;
        SendMessage(sheet, WM_CLOSE);
    });
    EXPECT_EQ(r, IDCANCEL);
    const auto asked = std::count(c.heard.begin(), c.heard.end(), Heard{1, PSN_QUERYCANCEL, 0});
    // The Cancel button, the refused WM_CLOSE and the WM_CLOSE that is let through each ask the
    // page once.
    EXPECT_EQ(asked, 3);
}

namespace {
// Works at two moments. At PSCB_PRECREATE lParam is the sheet's template, and a font size changed
// there takes effect when the sheet is built. At PSCB_INITIALIZED the sheet exists and can be sent
// messages.
int grownCallback(HWND sheet, UINT msg, LPARAM lParam)
{
    if (msg == PSCB_PRECREATE)
        reinterpret_cast<DialogTemplate*>(lParam)->fontPoints = 12;
    if (msg == PSCB_INITIALIZED) {
        // Every page is filled once, the first ending up in front.
        for (int i = 2; i >= 0; --i)
            SendMessage(sheet, PSM_SETCURSEL, WPARAM(i), 0);
        SetDlgItemText(sheet, ID_APPLY_NOW, u"初期化");
        EnableWindow(GetDlgItem(sheet, ID_APPLY_NOW), TRUE);
    }
    return 0;
}
} // namespace

// Runs the sheet twice. The first run measures the OK button in the usual font, and the second
// compares it with the button after grownCallback has raised the font to 12 points.
TEST_F(PropertySheetTest, TheCallbackSizesTheSheetsFontAndActivatesEveryPageFirstToLast)
{
    int plainWidth = 0;
    run([&](HWND sheet) {
        RECT w;
        GetClientRect(GetDlgItem(sheet, IDOK), &w);
        plainWidth = w.right;
        clickButton(sheet, IDCANCEL);
    });
    header.dwFlags |= PSH_USECALLBACK | PSH_NOAPPLYNOW | PSH_HASHELP;
    header.pfnCallback = grownCallback;
    // PSH_HASHELP gives the sheet its Help button, while this flag says which page offers help.
    // Only the first page has it, so the button is greyed once the second page is shown.
    pages[0].dwFlags |= PSP_HASHELP;
    c.made.clear();
    c.heard.clear();
    run([&](HWND sheet) {
        // Page 1 exists when the callback begins. Its loop selects index 2, then 1, then 0, which
        // makes pages 3 and 2 and returns to page 1 without making it again.
        EXPECT_EQ(c.made, (std::vector<int>{1, 3, 2})) << "the first page was made before the callback";
        EXPECT_EQ(currentIndex(sheet), 0);
        EXPECT_FALSE(GetDlgItem(sheet, ID_APPLY_NOW)) << "no Apply button asked for";
        RECT w;
        GetClientRect(GetDlgItem(sheet, IDOK), &w);
        EXPECT_GT(w.right, plainWidth) << "buttons measured in the larger font";
        // The buttons outgrow the narrow pages: the sheet widens and the pages fill the tab.
        RECT ok, client, page, tab;
        GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
        // Converted to the sheet's client coordinates, where a left edge above 0 means that the
        // row of buttons still fits inside the sheet.
        POINT okLeft{ok.left, ok.top};
        ScreenToClient(sheet, &okLeft);
        EXPECT_GT(okLeft.x, 0);
        GetClientRect(sheet, &client);
        GetWindowRect(current(sheet), &page);
        GetWindowRect(reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL)), &tab);
        EXPECT_LT(tab.left, page.left);
        EXPECT_LT(page.right, tab.right);
        // The page has to take up more than nine tenths of the tab control's width, so it was
        // widened along with the sheet.
        EXPECT_GT(rectWidth(page), rectWidth(tab) * 9 / 10);
        HWND help = GetDlgItem(sheet, IDHELP);
        ASSERT_TRUE(help);
        EXPECT_EQ(windowText(help), QStringLiteral("ヘルプ"));
        EXPECT_TRUE(IsWindowEnabled(help));
        c.heard.clear();
        clickButton(sheet, IDHELP);
        SetFocus(GetDlgItem(current(sheet), kName));
        uitest::pressKey(VK_F1);
        clickTab(sheet, 1);
        EXPECT_FALSE(IsWindowEnabled(help)) << "a page without help";
        clickButton(sheet, IDOK);
    });
    // The list was cleared just before the click on Help, so the first entry comes from that
    // click; the later steps add theirs behind it.
    EXPECT_EQ(c.heard.front(), (Heard{1, PSN_HELP, 0}));
}

TEST_F(PropertySheetTest, TheScreenShowsTheTabsTheShownPageAndTheButtons)
{
    run([&](HWND sheet) {
        SetFocus(GetDlgItem(sheet, IDCANCEL)); // no caret
        HWND general = current(sheet);
        HWND name = GetDlgItem(general, kName);
        RECT sr, nr;
        GetWindowRect(sheet, &sr);
        GetWindowRect(name, &nr);
        // A point two thirds across the name field and half way down, counted from the sheet's
        // corner as the screen picture is. The short name is drawn at the left, so the pixel there
        // shows the field's background and no ink.
        const QPoint inName(nr.left - sr.left + 2 * rectWidth(nr) / 3, nr.top - sr.top + rectHeight(nr) / 2);
        QImage screen = uitest::screenImage(sheet);
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(fromQRgb(screen.pixel(inName)), GetSysColor(COLOR_WINDOW)) << "the name field shows";
        // The page's own picture is what the screen shows where the page lies.
        RECT pr;
        GetWindowRect(general, &pr);
        const QImage page = renderWindow(general);
        // Window rectangles are in screen coordinates, so the sheet's origin is subtracted to find
        // the page in the sheet's picture. The two images must match pixel for pixel.
        EXPECT_EQ(screen.copy(pr.left - sr.left, pr.top - sr.top, page.width(), page.height()), page);
        // The Apply button is greyed: its label has no black ink.
        RECT ar;
        GetWindowRect(GetDlgItem(sheet, ID_APPLY_NOW), &ar);
        const QImage apply = screen.copy(ar.left - sr.left, ar.top - sr.top, rectWidth(ar), rectHeight(ar));
        int black = 0;
        // Leaves out three pixels on each side, so that the dark lines of the button's edge are
        // not counted as ink of the label.
        for (int y = 3; y < apply.height() - 3; ++y)
            for (int x = 3; x < apply.width() - 3; ++x)
                black += uitest::isInk(apply.pixel(x, y), qRgb(0, 0, 0), toQRgb(GetSysColor(COLOR_3DFACE)));
        EXPECT_EQ(black, 0);

        clickTab(sheet, 1);
        SetFocus(GetDlgItem(sheet, IDCANCEL));
        screen = uitest::screenImage(sheet);
        // The same point as before the tab click. It now lies on the second page, which has no
        // control there, so the dialog's face colour shows.
        EXPECT_EQ(fromQRgb(screen.pixel(inName)), GetSysColor(COLOR_3DFACE))
            << "the hidden page's field is gone";
        RECT cr;
        GetWindowRect(GetDlgItem(current(sheet), kShow), &cr);
        const QImage box = renderWindow(GetDlgItem(current(sheet), kShow));
        EXPECT_EQ(screen.copy(cr.left - sr.left, cr.top - sr.top, box.width(), box.height()), box);
        clickButton(sheet, IDCANCEL);
    });
}

namespace {
// Shared with resetProc, which is a plain function. The count lasts for the whole program, so the
// test sets it to zero before it runs the sheet.
int resets = 0;
WNDPROC sheetBase = nullptr;
// Takes the Apply button's command before the sheet sees it, so no page is asked to apply and the
// button is not greyed. The other messages go on to the sheet's own procedure.
LRESULT resetProc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND && LOWORD(wParam) == ID_APPLY_NOW) {
        ++resets;
        return 0;
    }
    return CallWindowProc(sheetBase, sheet, msg, wParam, lParam);
}
int resetCallback(HWND sheet, UINT msg, LPARAM)
{
    if (msg == PSCB_INITIALIZED) {
        SetDlgItemText(sheet, ID_APPLY_NOW, u"初期化");
        EnableWindow(GetDlgItem(sheet, ID_APPLY_NOW), TRUE);
        // Returns the procedure that was in place, which resetProc needs for passing messages on.
        sheetBase = subclassWindow(sheet, resetProc);
    }
    return 0;
}
} // namespace

TEST_F(PropertySheetTest, TheSheetsOwnerCanTurnTheApplyButtonIntoItsOwn)
{
    header.dwFlags |= PSH_USECALLBACK;
    header.pfnCallback = resetCallback;
    resets = 0;
    const INT_PTR r = run([&](HWND sheet) {
        HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
        EXPECT_EQ(windowText(apply), QStringLiteral("初期化"));
        c.heard.clear();
        clickButton(sheet, ID_APPLY_NOW);
        EXPECT_EQ(resets, 1);
        EXPECT_TRUE(c.heard.empty()) << "no page applied";
        EXPECT_TRUE(IsWindowEnabled(apply));
        clickButton(sheet, IDOK);
    });
    EXPECT_EQ(r, IDOK);
    // OK is not intercepted, so it still reaches the sheet's procedure and applies the page.
    EXPECT_EQ(c.heard.back(), (Heard{1, PSN_APPLY, TRUE}));
}

// Page 2 refuses with PSNRET_INVALID while page 1 is shown. This is the counterpart of the test in
// which page 3 refuses with the other code and is brought to the front.
TEST_F(PropertySheetTest, APageRefusingTheApplyInPlaceKeepsTheSheetThePageShownAndTheLaterPagesUnapplied)
{
    c.refuseApply = 2;
    const INT_PTR r = run([&](HWND sheet) {
        clickTab(sheet, 1);
        // Reports a change to the sheet, which enables Apply. The edit on page 3 reports none, so
        // the later checks of the button rest on this click.
        clickButton(current(sheet), kShow);
        clickTab(sheet, 2);
        replaceText(GetDlgItem(current(sheet), kDetail), QStringLiteral("夜勤"));
        clickTab(sheet, 0);
        c.heard.clear();
        clickButton(sheet, IDOK);
        EXPECT_FALSE(dialogEnded(sheet));
        EXPECT_EQ(currentIndex(sheet), 0) << "the refusing page does not come to the front";
        EXPECT_EQ(c.heard,
                  (std::vector<Heard>{{1, PSN_KILLACTIVE, 0}, {1, PSN_APPLY, TRUE}, {2, PSN_APPLY, TRUE}}))
            << "the pages after the refusing one are not asked";
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW))) << "the changes are still pending";
        // PSM_APPLY returns whether the pages accepted. It fails while page 2 refuses; once
        // refuseApply is 0 the same message succeeds and greys the Apply button.
        EXPECT_FALSE(SendMessage(sheet, PSM_APPLY, 0, 0));
        c.refuseApply = 0;
        EXPECT_TRUE(SendMessage(sheet, PSM_APPLY, 0, 0));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        EXPECT_FALSE(dialogEnded(sheet)) << "an Apply leaves the sheet open";
        clickButton(sheet, IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_TRUE(c.saved.show);
    EXPECT_EQ(c.saved.detail, QStringLiteral("夜勤"));
}

TEST_F(PropertySheetTest, SheetMessagesAnswerForPagesMadeAndRefuseWhatIsOutOfRange)
{
    const INT_PTR r = run([&](HWND sheet) {
        HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
        const auto toHwnd = [&](WPARAM i) {
            return reinterpret_cast<HWND>(SendMessage(sheet, PSM_INDEXTOHWND, i));
        };
        const auto toIndex = [&](HWND h) {
            return SendMessage(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(h));
        };
        EXPECT_EQ(toHwnd(0), current(sheet));
        EXPECT_EQ(toHwnd(1), nullptr) << "not made yet";
        EXPECT_EQ(toHwnd(3), nullptr) << "one past the last page";
        EXPECT_EQ(toIndex(current(sheet)), 0);
        EXPECT_EQ(toIndex(nullptr), -1) << "a page not made is not named by null";
        EXPECT_EQ(toIndex(tab), -1);

        c.heard.clear();
        EXPECT_TRUE(SendMessage(sheet, PSM_SETCURSEL, 0, 0)) << "the page shown";
        EXPECT_TRUE(c.heard.empty()) << "the page shown is not left for itself";
        // 3 is the first index past the end, and WPARAM(-1) wraps to the largest unsigned value.
        // Neither may move the sheet or send a notification.
        for (WPARAM outside : {WPARAM(3), WPARAM(-1)}) {
            EXPECT_FALSE(SendMessage(sheet, PSM_SETCURSEL, outside, 0)) << int(outside);
            EXPECT_EQ(currentIndex(sheet), 0);
        }
        EXPECT_TRUE(c.heard.empty());
        // Jumps over index 1, so page 2 stays unmade for the rest of the test. The queries and the
        // final OK therefore reach pages 1 and 3 only.
        EXPECT_TRUE(SendMessage(sheet, PSM_SETCURSEL, 2, 0)) << "the last page";
        EXPECT_EQ(currentIndex(sheet), 2);
        EXPECT_EQ(SendMessage(tab, TCM_GETCURSEL), 2) << "the tab follows";
        EXPECT_EQ(toIndex(toHwnd(2)), 2);

        // The query stops at the first page that answers; pages not made are not asked.
        c.queried.clear();
        EXPECT_EQ(SendMessage(sheet, PSM_QUERYSIBLINGS, 3, 0), 103);
        EXPECT_EQ(c.queried, (std::vector<int>{1, 3}));
        c.queried.clear();
        EXPECT_EQ(SendMessage(sheet, PSM_QUERYSIBLINGS, 1, 0), 101);
        EXPECT_EQ(c.queried, (std::vector<int>{1}));
        c.queried.clear();
        // No page answers to 9, so both pages made are asked and the result is 0.
        EXPECT_EQ(SendMessage(sheet, PSM_QUERYSIBLINGS, 9, 0), 0);
        EXPECT_EQ(c.queried, (std::vector<int>{1, 3}));

        // A button pressed by message is pressed only when it could be clicked.
        EXPECT_FALSE(SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0)) << "Apply is greyed";
        EXPECT_FALSE(SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0)) << "no Help button";
        EXPECT_FALSE(SendMessage(sheet, PSM_PRESSBUTTON, 99, 0));
        c.heard.clear();
        EXPECT_TRUE(SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0));
        EXPECT_TRUE(c.heard.empty()) << "the press comes as the user's, later";
        // The accepted press is still waiting in the queue. Delivering the posted events here lets
        // it run, so the end of the sheet can be checked inside the step.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(dialogEnded(sheet));
    });
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(c.heard,
              (std::vector<Heard>{{3, PSN_KILLACTIVE, 0}, {1, PSN_APPLY, TRUE}, {3, PSN_APPLY, TRUE}}));
}

TEST_F(PropertySheetTest, TheStartPageIsShownFirstAndOneBeyondTheLastShowsTheLast)
{
    struct Case
    {
        UINT start;
        int shown;
    };
    // An index past the last page is brought down to it, so 3 and 100 both open index 2. The made
    // list holds page numbers, hence shown + 1, and its single entry shows that the first page is
    // not made on the way.
    for (const Case& k : std::vector<Case>{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {100, 2}}) {
        header.nStartPage = k.start;
        c.made.clear();
        const INT_PTR r = run([&](HWND sheet) {
            EXPECT_EQ(currentIndex(sheet), k.shown) << k.start;
            EXPECT_EQ(c.made, (std::vector<int>{k.shown + 1})) << k.start;
            clickButton(sheet, IDCANCEL);
        });
        EXPECT_EQ(r, IDCANCEL);
    }
}

TEST_F(PropertySheetTest, ASheetWithoutPagesOrWithAMissingTemplateIsNotMade)
{
    uitest::ModalScript script; // a sheet that showed would find no step and fail the test
    EXPECT_EQ(PropertySheet(nullptr), -1);
    header.nPages = 0;
    EXPECT_EQ(PropertySheet(&header), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Puts the page count back to a valid value, so the next failure can come only from the third
    // page's template.
    header.nPages = 3;
    // Without PSP_DLGINDIRECT the page's template is looked up by name, and this name has none.
    pages[2].dwFlags = 0;
    pages[2].pszTemplate = u"NoSuchPage";
    EXPECT_EQ(PropertySheet(&header), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The first two pages have usable templates, yet neither was initialised: the bad third page
    // stops the sheet before a page starts.
    EXPECT_TRUE(c.made.empty());
    EXPECT_EQ(script.dialogsSeen(), 0);
}

} // namespace propertysheettest
