/*
 * Drives buttons and static labels with messages and simulated input, then checks what the parent
 * hears, which state the control answers and what appears on screen. ParentSpy is the parent and
 * gathers notifications, which the tests compare with lists built by command(); it is cleared
 * where earlier reports would blur a later check. The owner-draw tests share drawFace, whose plain
 * colours let single pixels tell the states apart.
 */
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace buttontest {

using namespace plat;
using uitest::command;
using uitest::ParentSpy;
using uitest::Report;

namespace {

class ButtonTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        registerStandardControls();
        // Focus and capture can be left over from an earlier test. With both dropped, a later
        // SetFocus is a real change and a capture seen in a test comes from that test.
        SetFocus(nullptr);
        ReleaseCapture();
    }
    // The size is fixed at 80 by 20, and the tests count on it: (5, 5) and (40, 10) lie inside, x
    // = 200 lies outside, and the owner-draw test expects exactly this rectangle. Passing cls
    // makes a static control in the same way.
    static HWND make(HWND parent, int id, DWORD style, int x = 10, int y = 10,
                     const char16_t* cls = WC_BUTTON)
    {
        return CreateWindowEx(0, cls, u"&Text", WS_CHILD | WS_VISIBLE | style, x, y, 80, 20, parent,
                              idAsMenu(UINT_PTR(id)), nullptr, nullptr);
    }
};

} // namespace

TEST_F(ButtonTest, UserClicksNotifyAndStateChangesByMessageDoNot)
{
    struct Case
    {
        DWORD style;
        int clicks;
        UINT expectedCheck;
    };
    // BS_CHECKBOX reports its click but stays unchecked, as changing it is left to the parent.
    // BS_AUTO3STATE goes from unchecked to checked to indeterminate and back, so two clicks end at
    // indeterminate and three at unchecked.
    const Case cases[] = {
        {BS_PUSHBUTTON, 1, BST_UNCHECKED},     {BS_AUTOCHECKBOX, 1, BST_CHECKED},
        {BS_AUTOCHECKBOX, 2, BST_UNCHECKED},   {BS_CHECKBOX, 1, BST_UNCHECKED},
        {BS_AUTO3STATE, 2, BST_INDETERMINATE}, {BS_AUTO3STATE, 3, BST_UNCHECKED},
    };
    for (const Case& c : cases) {
        ParentSpy spy;
        HWND b = make(spy, 5, c.style);
        for (int i = 0; i < c.clicks; ++i)
            uitest::click(b, 5, 5);
        // The expected list repeats one report c.clicks times, so a missing notification fails as
        // well as an extra one.
        EXPECT_EQ(spy.reports(), std::vector<Report>(std::size_t(c.clicks), command(5, BN_CLICKED)))
            << c.style;
        EXPECT_EQ(SendMessage(b, BM_GETCHECK), LRESULT(c.expectedCheck)) << c.style;
        EXPECT_EQ(GetFocus(), b);
        spy.clear();
        SendMessage(b, BM_SETCHECK, BST_CHECKED);
        EXPECT_TRUE(spy.reports().empty());
    }
}

TEST_F(ButtonTest, ReleaseOutsideCancelsAndDisabledButtonsStaySilent)
{
    ParentSpy spy;
    HWND b = make(spy, 5, BS_PUSHBUTTON);
    uitest::mouseDown(b, 5, 5);
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE) & BST_PUSHED);
    // Past the button's right edge the pushed state goes, and the release out there ends the
    // capture without a click.
    uitest::mouseMove(b, 200, 5);
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE) & BST_PUSHED);
    uitest::mouseUp(b, 200, 5);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(spy.reports().empty());
    // The state tells the focus apart from the press.
    SetFocus(b);
    // Compared as a whole, not bit by bit, so a pushed or checked bit left behind would fail too.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE), LRESULT(BST_FOCUS));
    SetFocus(nullptr);
    EXPECT_EQ(SendMessage(b, BM_GETSTATE), 0);

    EnableWindow(b, FALSE);
    uitest::click(b, 5, 5);
    SendMessage(b, BM_CLICK);
    // The spy is not cleared in this test, so this also proves that the focus changes above sent
    // nothing: the button lacks BS_NOTIFY.
    EXPECT_TRUE(spy.reports().empty());
}

TEST_F(ButtonTest, SpaceClicksTheFocusedButtonOnRelease)
{
    ParentSpy spy;
    HWND b = make(spy, 5, BS_AUTOCHECKBOX);
    // The key helpers take no window, so the focus decides which control gets the space bar.
    SetFocus(b);
    uitest::keyDown(VK_SPACE);
    EXPECT_TRUE(spy.reports().empty());
    uitest::keyUp(VK_SPACE);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(5, BN_CLICKED)}));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK), BST_CHECKED);
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheirGroupOnly)
{
    ParentSpy spy;
    // WS_GROUP starts a group, so a and b form one and other begins the next.
    HWND a = make(spy, 1, BS_AUTORADIOBUTTON | WS_GROUP, 10, 10);
    HWND b = make(spy, 2, BS_AUTORADIOBUTTON, 10, 40);
    HWND other = make(spy, 3, BS_AUTORADIOBUTTON | WS_GROUP, 10, 70);
    // Checked beforehand, so that a click in the first group reaching too far would be seen as its
    // loss.
    SendMessage(other, BM_SETCHECK, BST_CHECKED);
    uitest::click(a, 5, 5);
    uitest::click(b, 5, 5);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK), BST_UNCHECKED);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK), BST_CHECKED);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(1, BN_CLICKED), command(2, BN_CLICKED)}));
    // Radio buttons report double clicks.
    spy.clear();
    // One double click gives three reports, BN_CLICKED coming both before and after
    // BN_DOUBLECLICKED, so a parent acting on BN_CLICKED acts twice.
    uitest::doubleClick(b, 5, 5);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(2, BN_CLICKED), command(2, BN_DOUBLECLICKED),
                                                  command(2, BN_CLICKED)}));
}

TEST_F(ButtonTest, OnlyTheCheckedRadioButtonOfAGroupIsATabStop)
{
    struct Case
    {
        const char* what;
        std::vector<UINT> checks; // BM_SETCHECK to a, b, c in turn
        std::vector<bool> stops;  // then WS_TABSTOP of a, b, c
    };
    const Case cases[] = {
        {"first checked, the others set unchecked",
         {BST_CHECKED, BST_UNCHECKED, BST_UNCHECKED},
         {true, false, false}},
        {"the last checked", {BST_UNCHECKED, BST_UNCHECKED, BST_CHECKED}, {false, false, true}},
        {"none checked", {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParentSpy spy;
        // All three start as tab stops, so a false in stops means that the style was taken away.
        const DWORD stop = BS_AUTORADIOBUTTON | WS_TABSTOP;
        const HWND radios[] = {make(spy, 1, stop | WS_GROUP, 10, 10), make(spy, 2, stop, 10, 40),
                               make(spy, 3, stop, 10, 70)};
        // Setting BST_UNCHECKED counts even on a button that is unchecked already: it removes
        // WS_TABSTOP, which is why the row with none checked ends with no tab stop.
        for (int i = 0; i < 3; ++i)
            SendMessage(radios[i], BM_SETCHECK, c.checks[std::size_t(i)]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(bool(GetWindowLong(radios[i], GWL_STYLE) & WS_TABSTOP), c.stops[std::size_t(i)]) << i;
    }
}

TEST_F(ButtonTest, NotifyStyleReportsFocusAndGroupBoxesLetClicksThrough)
{
    ParentSpy spy;
    HWND n = make(spy, 1, BS_PUSHBUTTON | BS_NOTIFY, 10, 10);
    HWND plain = make(spy, 2, BS_PUSHBUTTON, 10, 40);
    // The focus passes from n to plain. Only n has BS_NOTIFY, so its gain and loss are reported
    // and plain's gain is not.
    SetFocus(n);
    SetFocus(plain);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(1, BN_SETFOCUS), command(1, BN_KILLFOCUS)}));

    HWND group = make(spy, 3, BS_GROUPBOX, 10, 100);
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE), DLGC_STATIC);
    HWND label = make(spy, 4, SS_LEFT, 150, 100, WC_STATIC);
    HWND notifying = make(spy, 5, SS_NOTIFY, 150, 150, WC_STATIC);
    spy.clear();
    POINT s{5, 5};
    ClientToScreen(group, &s);
    EXPECT_EQ(WindowFromPoint(s), spy.hwnd()); // its hit test lets the point through to the parent
    // Of the three clicks only the last is reported: the group box lets its click through, and a
    // label without SS_NOTIFY stays silent.
    uitest::click(group, 5, 5);
    uitest::click(label, 5, 5);
    uitest::click(notifying, 5, 5);
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(5, STN_CLICKED)}));
}

namespace {

struct DrawRecord
{
    UINT action;
    UINT state;
    bool operator==(const DrawRecord& o) const { return action == o.action && state == o.state; }
};
// gtest uses this to print a mismatch readably. The stream is set back to decimal, so numbers
// written after it are not shown in hex.
std::ostream& operator<<(std::ostream& os, const DrawRecord& r)
{
    return os << "{action " << r.action << ", state 0x" << std::hex << r.state << std::dec << "}";
}

constexpr COLORREF kUp = RGB(0, 0, 255), kDown = RGB(255, 0, 0), kFocus = RGB(0, 255, 0),
                   kDisabled = RGB(128, 128, 128);

// What a parent paints for its owner-drawn button: the whole face by state, a focus border.
void drawFace(const DRAWITEMSTRUCT& dis)
{
    Dc& dc = *dis.hDC;
    // Disabled wins over selected, and selected over the normal face. The focus border is drawn
    // afterwards, on top, so a corner pixel tells the focus while the centre still tells the face.
    dc.fillRect(dis.rcItem, (dis.itemState & ODS_DISABLED)   ? kDisabled
                            : (dis.itemState & ODS_SELECTED) ? kDown
                                                             : kUp);
    if (dis.itemState & ODS_FOCUS)
        dc.frameRect(dis.rcItem, Brush(kFocus));
}

// Renders the whole top window and finds the control in it by the offset between the two window
// rectangles. The mask drops alpha, so the result compares directly with rgbOf.
QRgb pixelOf(HWND top, HWND control, int x, int y)
{
    RECT t, c;
    GetWindowRect(top, &t);
    GetWindowRect(control, &c);
    return uitest::renderToImage(top).pixel(c.left - t.left + x, c.top - t.top + y) & 0xFFFFFF;
}

// The two formats keep red and blue at opposite ends, so the channels are taken apart and put
// together again: RGB(255, 0, 0) is 0x0000FF as a COLORREF and 0xFF0000 here.
QRgb rgbOf(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

} // namespace

TEST_F(ButtonTest, OwnerDrawnButtonsShowWhatTheParentDrawsForEachStateChange)
{
    ParentSpy spy;
    std::vector<DrawRecord> records;
    // Declared ahead of the handler, which captures it by reference. A WM_DRAWITEM arriving while
    // make() still runs would find it null and fail the hwndItem check.
    HWND b = nullptr;
    spy.other = [&](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) {
        if (msg != WM_DRAWITEM)
            return false;
        const auto& dis = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, 7u);
        EXPECT_EQ(dis.CtlType, ODT_BUTTON);
        EXPECT_EQ(dis.CtlID, 7u);
        EXPECT_EQ(dis.hwndItem, b);
        EXPECT_EQ(dis.rcItem, (RECT{0, 0, 80, 20}));
        records.push_back({dis.itemAction, dis.itemState});
        drawFace(dis);
        r = TRUE;
        return true;
    };
    b = make(spy, 7, BS_OWNERDRAW);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE), DLGC_BUTTON);
    UpdateWindow(b);
    EXPECT_EQ(pixelOf(spy, b, 40, 10), rgbOf(kUp));
    EXPECT_EQ(pixelOf(spy, b, 0, 0), rgbOf(kUp)); // no frame of the button's own

    struct Step
    {
        std::function<void()> act;
        DrawRecord drawn;
        // The centre is read at (40, 10) and the corner at (0, 0), where the focus border lies.
        COLORREF centre, corner;
    };
    // The steps share one button and each starts from the state the last one left, so their order
    // matters: the press expects ODS_FOCUS as well because the focus came first, and the release
    // leaves ODS_FOCUS alone.
    const Step steps[] = {
        {[&] { SetFocus(b); }, {ODA_FOCUS, ODS_FOCUS}, kUp, kFocus},
        {[&] { uitest::mouseDown(b, 40, 10); }, {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}, kDown, kFocus},
        {[&] { uitest::mouseUp(b, 40, 10); }, {ODA_SELECT, ODS_FOCUS}, kUp, kFocus},
        {[&] { SetFocus(nullptr); }, {ODA_FOCUS, 0}, kUp, kUp},
        {[&] {
             // Disabling is expected as a redraw of the whole button, not as a change of selection
             // or focus.
             EnableWindow(b, FALSE);
             UpdateWindow(b);
         },
         {ODA_DRAWENTIRE, ODS_DISABLED},
         kDisabled,
         kDisabled},
    };
    for (const Step& s : steps) {
        records.clear();
        s.act();
        UpdateWindow(b); // a state change draws at once and leaves nothing to repaint
        EXPECT_EQ(records, std::vector<DrawRecord>{s.drawn});
        EXPECT_EQ(pixelOf(spy, b, 40, 10), rgbOf(s.centre)) << s.drawn;
        EXPECT_EQ(pixelOf(spy, b, 0, 0), rgbOf(s.corner)) << s.drawn;
    }
    // The click still reports to the parent.
    EXPECT_EQ(spy.reports(), (std::vector<Report>{command(7, BN_CLICKED)}));
}

namespace {
// Kept outside the test because the dialog procedure is a plain function and can capture nothing.
std::vector<UINT> dialogDrawStates;
INT_PTR ownerDrawDialogProc(HWND, UINT msg, WPARAM, LPARAM lParam)
{
    if (msg != WM_DRAWITEM)
        return FALSE;
    const auto& dis = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    dialogDrawStates.push_back(dis.itemState);
    drawFace(dis);
    return TRUE;
}
} // namespace

TEST_F(ButtonTest, AnOwnerDrawnButtonKnowsWhenItIsTheDialogsDefault)
{
    static const DialogItem items[] = {
        {WC_BUTTON, u"", 10, 5, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW},
        {WC_BUTTON, u"OK", IDOK, 50, 5, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    const DialogTemplate tmpl{0, WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 30, u"", nullptr, 0, items};
    HWND dlg = CreateDialogIndirectParam(nullptr, &tmpl, nullptr, ownerDrawDialogProc, 0);
    ASSERT_TRUE(dlg);
    HWND b = GetDlgItem(dlg, 10);
    // The default moves to the owner-drawn button, which must then see ODS_DEFAULT, and on to OK,
    // after which the bit must be gone. The int cast and 0u give both pairs the same type, as the
    // braced list needs.
    for (const auto& [defId, expected] : {std::pair{10, ODS_DEFAULT}, std::pair{int(IDOK), 0u}}) {
        SendMessage(dlg, DM_SETDEFID, WPARAM(defId));
        // Cleared after the default has moved, since that may draw by itself; the single record
        // expected below then comes from the forced repaint.
        dialogDrawStates.clear();
        InvalidateRect(b, nullptr, TRUE);
        UpdateWindow(b);
        ASSERT_EQ(dialogDrawStates.size(), 1u);
        EXPECT_EQ(dialogDrawStates[0] & ODS_DEFAULT, expected) << defId;
    }
    // The dialog never turns an owner-drawn button into a push button to show it as default.
    SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(b), TRUE);
    // The type is one value within the style bits, so becoming a push button would replace
    // BS_OWNERDRAW.
    EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & BS_TYPEMASK, LONG(BS_OWNERDRAW));
    DestroyWindow(dlg);
}

TEST_F(ButtonTest, AStaticLabelUnderlinesItsAccessKeyUnlessItAsksNotTo)
{
    ParentSpy spy;
    const Font font; // a label without WM_SETFONT draws in the system font
    const int ascent = font.metrics().tmAscent;
    const QString shown = QStringLiteral("氏名(N):");
    struct Case
    {
        const char* what;
        DWORD style;
        QString before; // the text left of the key's character as drawn
        bool underlined;
    };
    // With SS_NOPREFIX the ampersand is drawn as text, so it counts in the width to the left of
    // the N.
    const Case cases[] = {
        {"left", SS_LEFT, QStringLiteral("氏名("), true},
        {"centred", SS_CENTER, QStringLiteral("氏名("), true},
        {"no prefix", SS_LEFT | SS_NOPREFIX, QStringLiteral("氏名(&"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND label = CreateWindowEx(0, WC_STATIC, u"氏名(&N):", WS_CHILD | WS_VISIBLE | c.style, 10, 10, 200,
                                    20, spy, idAsMenu(4), nullptr, nullptr);
        ASSERT_TRUE(label);
        UpdateWindow(spy);
        const QImage img = uitest::screenImage(spy);
        POINT origin{0, 0};
        ClientToScreen(label, &origin);
        RECT window;
        GetWindowRect(spy, &window);
        const int whole = font.textWidth(c.underlined ? shown : QStringLiteral("氏名(&N):"));
        // A centred text starts at half the room left over: 60 pixels wide in the label's 200, it
        // would start at 70.
        const int left = (c.style & SS_CENTER) ? (200 - whole) / 2 : 0;
        const int x0 = origin.x - window.left + left + font.textWidth(c.before);
        const int x1 = x0 + font.textWidth(QStringLiteral("N"));
        // The row just below the baseline, where the underline is expected. An N does not reach
        // below the baseline, so black found here is the underline's.
        const int y = origin.y - window.top + ascent + 1;
        int ink = 0;
        for (int x = x0; x < x1; ++x)
            ink += (img.pixel(x, y) & 0xFFFFFF) == 0;
        // All or nothing: the line must span the key's full width, or leave no black pixel there.
        EXPECT_EQ(ink, c.underlined ? x1 - x0 : 0);
        DestroyWindow(label);
    }
}

TEST_F(ButtonTest, AStaticIconAnswersTheIconItReplaces)
{
    ParentSpy spy;
    HWND label = CreateWindowEx(0, WC_STATIC, nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, 10, 10, 32, 32, spy,
                                idAsMenu(8), nullptr, nullptr);
    ASSERT_TRUE(label);
    QImage red(16, 16, QImage::Format_ARGB32), blue(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    const Icon first(red), second(blue);
    // The first call answers 0, as there was no icon to replace; the next answers the address of
    // the first icon.
    EXPECT_EQ(SendMessage(label, STM_SETICON, reinterpret_cast<WPARAM>(&first)), 0);
    EXPECT_EQ(SendMessage(label, STM_SETICON, reinterpret_cast<WPARAM>(&second)),
              reinterpret_cast<LRESULT>(&first));
    EXPECT_EQ(SendMessage(label, STM_GETICON), reinterpret_cast<LRESULT>(&second));
    // The icons are declared after spy and go out of scope before it, so the label is destroyed
    // here and does not outlive them.
    DestroyWindow(label);
}

} // namespace buttontest
