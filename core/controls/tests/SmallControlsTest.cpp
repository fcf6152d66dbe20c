// The level combo, the advanced-settings icon and the condition name label: their messages,
// reports and looks in a dialog.
#include "core/controls/CoConditionNameLabel.h"
#include "core/controls/CoHighIcon.h"
#include "core/controls/CoLevelComboBox.h"
#include "core/controls/ControlReports.h"
#include "core/controls/tests/ControlPictures.h"
#include "core/service/StateBitmaps.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "testing/FakeSchedule.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace smallcontrolstest {

using namespace plat;
using ctltest::artefactPath;
using ctltest::rectIn;

namespace {

// Fixture base that registers the three control classes before any window is made from them.
// LevelComboTest inherits the same SetUpTestSuite, and GoogleTest runs it once for each suite, so
// in a full run the register functions are called twice in one process and have to report success
// the second time too.
class SmallControlsTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterLevelClass());
        ASSERT_TRUE(RegisterHighIconClass());
        ASSERT_TRUE(RegisterConditionNameClass());
    }
};

// Level combo -----------------------------------------------------------------------------------

class LevelComboTest : public SmallControlsTest
{
  protected:
    // The combo box's own WM_COMMAND reports share the code; only WM_NOTIFY counts here.
    std::vector<uitest::Report> changes() const
    {
        std::vector<uitest::Report> out;
        for (const uitest::Report& r : parent.reportsOf({CTLN_CHANGED}))
            if (r.msg == WM_NOTIFY)
                out.push_back(r);
        return out;
    }

    // Shows and activates the parent before the combo exists, because the key and focus steps in
    // the tests need an active window.
    void SetUp() override
    {
        ShowWindow(parent, SW_SHOW);
        SetActiveWindow(parent);
        // CBS_SORT and CBS_DROPDOWN are passed on purpose although the control ends up with
        // neither: the first test checks that the class replaces them.
        combo =
            CreateWindowEx(0, kLevelClass, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_SORT | CBS_DROPDOWN,
                           20, 20, 140, 24, parent, idAsMenu(31), nullptr, nullptr);
        ASSERT_NE(combo, nullptr);
        // Drops whatever the parent received while the combo was being created, so a test starts
        // with an empty record.
        parent.clear();
    }

    uitest::ParentSpy parent{300, 200};
    HWND combo = nullptr;
};

// Checks what the control makes of itself during creation. No test code adds entries or corrects
// the style, so all that is read here comes from the window class.
TEST_F(LevelComboTest, BootstrapMakesAnOwnerDrawnListOfTheThreeLevels)
{
    const DWORD style = DWORD(GetWindowLong(combo, GWL_STYLE));
    EXPECT_FALSE(style & CBS_SORT);
    // The two low style bits hold the combo box kind. Creation passed 2 (CBS_DROPDOWN) and the
    // control must have turned it into 3 (CBS_DROPDOWNLIST), which has no edit field.
    EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(style & CBS_OWNERDRAWFIXED);
    EXPECT_TRUE(style & CBS_HASSTRINGS);
    const QString names[] = {QStringLiteral("絶対！"), QStringLiteral("できれば"),
                             QStringLiteral("可能なら…")};
    ASSERT_EQ(SendMessage(combo, CB_GETCOUNT), 3);
    for (int i = 0; i < 3; ++i) {
        char16_t text[32] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(QString::fromUtf16(text), names[i]);
        // The item data equals the index, which holds only while the list is unsorted. Sorting
        // would put the names in another order than their levels.
        EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, WPARAM(i)), i);
    }
    // Entries as high as the font and two pixels; the list drops four face heights.
    const auto font = reinterpret_cast<HFONT>(SendMessage(combo, WM_GETFONT));
    // WM_GETFONT gives null when no font was set; the height is then measured with a default Font
    // instead.
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0), (font ? *font : Font()).metrics().tmHeight + 2);
    RECT face, dropped;
    GetWindowRect(combo, &face);
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    // The height follows the actual face and not the 24 pixels asked for at creation. A face of 22
    // pixels, for example, needs a dropped height of 88.
    EXPECT_EQ(rectHeight(dropped), 4 * rectHeight(face));
    // No input method in a list of fixed entries.
    EXPECT_EQ(ImmGetContext(combo), nullptr);
}

// Setting a level from code must be silent, in contrast to a pick by the user, so a dialog can
// fill in its controls without being told of a change.
TEST_F(LevelComboTest, MessagesInResultsOutAndNoReportForSetLevel)
{
    // Nothing is selected after creation, and that reads as -1.
    EXPECT_EQ(SendMessage(combo, LCBM_GETLEVEL), -1);
    struct Case
    {
        WPARAM level;
        LPARAM allow;
        LRESULT got;
    };
    // The order matters. Level 3 comes right after 2 has been selected and must read back as -1,
    // so a level out of range clears the selection and does not keep the old one. The last case
    // shows that a valid level works again afterwards. Level 0 and level 2 each appear with both
    // values of allow and give the same result.
    const Case cases[] = {{1, 1, 1}, {0, 0, 0}, {2, 1, 2}, {2, 0, 2}, {3, 1, -1}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.allow);
        parent.clear();
        // The return value echoes the level asked for, even for 3, which is not selected. Only
        // LCBM_GETLEVEL tells whether it took effect.
        EXPECT_EQ(SendMessage(combo, LCBM_SETLEVEL, c.level, c.allow), LRESULT(c.level));
        EXPECT_EQ(SendMessage(combo, LCBM_GETLEVEL), c.got);
        EXPECT_TRUE(changes().empty());
    }
}

TEST_F(LevelComboTest, AUserPickReportsOnceByMouseOrKey)
{
    // Starts from level 1 so that the click on the first entry, level 0, is a real change.
    SendMessage(combo, LCBM_SETLEVEL, 1, 0);
    parent.clear();
    RECT r;
    GetClientRect(combo, &r);
    uitest::click(combo, r.right - 5, r.bottom / 2);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE));
    // The list hangs below the face; its first entry is "絶対！".
    const LRESULT itemHeight = SendMessage(combo, CB_GETITEMHEIGHT, 0);
    // The point is given in the combo's client coordinates although it lies below the face. Half
    // an entry plus one pixel for the list's border hits the middle of the first entry: with
    // entries 14 pixels high that is 8 pixels below the face.
    uitest::click(combo, r.right / 2, r.bottom + int(itemHeight) / 2 + 1);
    EXPECT_EQ(SendMessage(combo, LCBM_GETLEVEL), 0);
    EXPECT_EQ(changes(), (std::vector<uitest::Report>{uitest::notify(31, CTLN_CHANGED)}));

    parent.clear();
    SetFocus(combo);
    // Level 0 is still selected from the click, so one step down gives level 1 and a single
    // report, with the list closed.
    uitest::pressKey(VK_DOWN);
    EXPECT_EQ(SendMessage(combo, LCBM_GETLEVEL), 1);
    EXPECT_EQ(changes(), (std::vector<uitest::Report>{uitest::notify(31, CTLN_CHANGED)}));
    // Picking the level that is selected changes nothing and reports nothing.
    parent.clear();
    // The first Home goes from level 1 to 0 and reports; the second finds level 0 already
    // selected. Two key presses therefore leave one report.
    uitest::pressKey(VK_HOME);
    uitest::pressKey(VK_HOME);
    EXPECT_EQ(changes().size(), 1u);
}

// Compares screen pixels with the bitmaps the service draws, first on the closed face and then in
// the open list.
TEST_F(LevelComboTest, FaceAndListShowEachLevelWithItsPicture)
{
    SendMessage(combo, LCBM_SETLEVEL, 2, 0);
    // Takes the focus off the combo, since a focused drop-down list shows its face as selected and
    // the checks below expect plain window colours.
    SetFocus(parent);
    UpdateWindow(combo);
    QImage screen = uitest::screenImage(parent);
    screen.save(artefactPath(QStringLiteral("level-combo.png")));
    const RECT at = rectIn(parent, combo);
    const int itemHeight = int(SendMessage(combo, CB_GETITEMHEIGHT, 0));
    // The face: the level picture centred in the square of the entry's height, left in the text area.
    const Bitmap picture = svc::drawStateBitmap(svc::SBK_LEVEL2);
    // The face's entry lies three pixels in (its edge and a pixel); a picture taller than the entry
    // is cut at the entry's edges, so its middle is compared.
    const int left = at.left + 3 + (itemHeight - picture.width()) / 2;
    const int top = at.top + 3 + (itemHeight - picture.height()) / 2;
    // Leaves out a border of two pixels on each side and wants exact equality for the rest: a
    // picture of 16 by 16 is compared on 12 by 12, or 144 pixels. The x loop also advances the
    // total, so the two counts agree only if no pixel differs.
    const auto middleMatches = [&](const QImage& image, const Bitmap& p, int x0, int y0) {
        int same = 0, all = 0;
        for (int y = 2; y < p.height() - 2; ++y)
            for (int x = 2; x < p.width() - 2; ++x, ++all)
                same += image.pixel(x0 + x, y0 + y) == toQRgb(p.pixel(x, y)) ? 1 : 0;
        return same == all;
    };
    const bool matched = middleMatches(screen, picture, left, top);
    EXPECT_TRUE(matched) << "the level picture is not on the face";
    // The text right of the picture, in the window text colour on the window colour.
    const QRgb window = toQRgb(GetSysColor(COLOR_WINDOW)), ink = toQRgb(GetSysColor(COLOR_WINDOWTEXT));
    int textInk = 0;
    // The scan starts one pixel right of the picture's square and stays three pixels inside the
    // top and bottom, so neither the picture nor the edge counts as text. The limit below is a low
    // floor, not an exact count, as glyph shapes depend on the font.
    for (int y = at.top + 3; y < at.bottom - 3; ++y)
        for (int x = at.left + 4 + itemHeight; x < at.left + 80; ++x)
            textInk += uitest::isInk(screen.pixel(x, y), ink, window) ? 1 : 0;
    EXPECT_GT(textInk, 15);

    // The dropped list: each entry with its own picture; the selected one lit.
    RECT r;
    GetClientRect(combo, &r);
    uitest::click(combo, r.right - 5, r.bottom / 2);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE));
    // Two whole entries and a half reach the middle of the third one, level 2. It is both the
    // selected entry and the one under the mouse, so just one entry should be lit.
    uitest::mouseMove(combo, r.right / 2, r.bottom + 2 * itemHeight + itemHeight / 2);
    // The open list is a popup of its own that follows the mouse.
    HWND list = GetCapture();
    // The open list holds the mouse capture, which is how its window is found. It must be a window
    // other than the combo, or the picture taken next would show the face.
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list, combo);
    const QImage dropped = uitest::screenImage(list);
    dropped.save(artefactPath(QStringLiteral("level-combo-list.png")));
    const QRgb highlight = toQRgb(GetSysColor(COLOR_HIGHLIGHT));
    for (int level = 0; level < 3; ++level) {
        SCOPED_TRACE(level);
        // Relies on the three level bitmaps having consecutive numbers from SBK_LEVEL0 on.
        const Bitmap p = svc::drawStateBitmap(svc::SBK_LEVEL0 + level);
        EXPECT_TRUE(middleMatches(dropped, p, 1 + (itemHeight - p.width()) / 2,
                                  1 + level * itemHeight + (itemHeight - p.height()) / 2));
        // Samples the entry's background near the right edge, clear of picture and text. The
        // leading 1 skips the list's border: with entries of 14 pixels, level 2 is sampled at row
        // 1 + 28 + 1 = 30.
        const QRgb fill = dropped.pixel(dropped.width() - 4, 1 + level * itemHeight + 1);
        EXPECT_EQ(fill, level == 2 ? highlight : window);
    }
    // Closes the list again so the popup is not left open when the test ends.
    uitest::pressKey(VK_ESCAPE);
}

// Advanced-settings icon ------------------------------------------------------------------------

enum : int { kAdvanced = 10, kOther = 11, kIcon = 2040, kCheck = 12 };

// Owns a modeless dialog built from a template in memory; the destructor destroys it together with
// its child controls. The items are only borrowed through a span while the constructor runs.
struct IconDialog
{
    explicit IconDialog(const DialogItem* items, std::size_t count)
    {
        const DialogTemplate tmpl{0,
                                  WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT,
                                  0,
                                  100,
                                  100,
                                  220,
                                  100,
                                  u"条件の設定",
                                  u"MS UI Gothic",
                                  9,
                                  std::span<const DialogItem>(items, count)};
        // The dialog procedure returns true for WM_INITDIALOG alone, which lets the system set the
        // first focus, and false for the rest, which leaves those messages to the default
        // handling.
        hwnd = CreateDialogIndirectParam(
            nullptr, &tmpl, nullptr,
            [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR { return msg == WM_INITDIALOG; }, 0);
    }
    ~IconDialog() { DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
};

// The template holds two traps for the search: a checkbox with the same caption comes earlier in
// the list, and the icon itself comes before the button it belongs to.
TEST_F(SmallControlsTest, HighIconPlacesItselfBesideTheAdvancedButtonAtItsFirstPaint)
{
    const DialogItem items[] = {
        {WC_BUTTON, u"高度な設定(&H)...", kCheck, 20, 10, 80, 12, WS_VISIBLE | BS_AUTOCHECKBOX},
        {WC_BUTTON, u"OK", kOther, 20, 30, 50, 14, WS_VISIBLE | WS_TABSTOP},
        {kHighIconClass, u"", kIcon, 5, 70, 10, 10, WS_VISIBLE | WS_TABSTOP},
        {WC_BUTTON, u"高度な設定(&H)...", kAdvanced, 60, 50, 80, 14, WS_VISIBLE | WS_TABSTOP},
    };
    IconDialog d(items, std::size(items));
    ASSERT_NE(d.hwnd, nullptr);
    HWND icon = GetDlgItem(d.hwnd, kIcon);
    const DWORD style = DWORD(GetWindowLong(icon, GWL_STYLE));
    // The template gave the icon WS_TABSTOP, so its absence shows that the control removed it.
    EXPECT_FALSE(style & WS_TABSTOP);
    EXPECT_EQ(style & SS_TYPEMASK, SS_ICON);
    EXPECT_TRUE(style & SS_CENTERIMAGE);
    // Compares addresses, so highIcon() has to return the same object on each call.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(icon, STM_GETICON)), &highIcon());

    // The first paint finds the button; the screen shows the icon where it went.
    uitest::screenImage(d.hwnd);
    const QImage screen = uitest::screenImage(d.hwnd);
    screen.save(artefactPath(QStringLiteral("high-icon.png")));
    const RECT button = rectIn(d.hwnd, GetDlgItem(d.hwnd, kAdvanced));
    const int bh = rectHeight(button);
    const int iw = GetSystemMetrics(SM_CXSMICON), ih = GetSystemMetrics(SM_CYSMICON);
    // The icon is centred in a square as wide as the button is high, directly left of the button.
    // With a button 20 high and a 16 pixel icon, the window of 18 starts at left - 20 + 1 and top
    // + 1. The two zeros are unused; the size is checked separately.
    const RECT expected{button.left - bh + (bh - iw - 2) / 2, button.top + (bh - ih - 2) / 2, 0, 0};
    RECT got = rectIn(d.hwnd, icon);
    EXPECT_EQ(got.left, expected.left);
    EXPECT_EQ(got.top, expected.top);
    EXPECT_EQ(rectWidth(got), iw + 2);
    EXPECT_EQ(rectHeight(got), ih + 2);

    RECT frame{0, 0, 0, 0};
    // Turns an empty client area into its frame, so left and top come out negative. Subtracting
    // them below moves client coordinates past the border and caption into the picture of the
    // whole window.
    AdjustWindowRectEx(&frame, WS_POPUP | WS_CAPTION, FALSE, 0);
    const QImage& image = highIcon().image();
    int same = 0, opaque = 0;
    // Only fully opaque pixels are compared, because the others are blended with the dialog's
    // background. The minimum count keeps an empty icon from passing with 0 equal to 0.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) {
                ++opaque;
                same += screen.pixel(got.left + 1 + x - frame.left, got.top + 1 + y - frame.top) ==
                        image.pixel(x, y);
            }
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(same, opaque); // centred: one pixel in from each side

    // HIM_SHOW answers 1 both for hiding and for showing, so visibility has to be asked for
    // separately.
    EXPECT_EQ(SendMessage(icon, HIM_SHOW, 0), 1);
    EXPECT_FALSE(IsWindowVisible(icon));
    EXPECT_EQ(SendMessage(icon, HIM_SHOW, 1), 1);
    EXPECT_TRUE(IsWindowVisible(icon));
    EXPECT_EQ(rectIn(d.hwnd, icon), got); // still at the button

    // Attached for good: a later paint does not look again.
    MoveWindow(GetDlgItem(d.hwnd, kAdvanced), 100, 10, 100, 20, TRUE);
    // Forces a paint at once, which would move the icon if the search ran at each paint.
    InvalidateRect(icon, nullptr, TRUE);
    UpdateWindow(icon);
    EXPECT_EQ(rectIn(d.hwnd, icon), got);
    // Attaching by hand moves it.
    EXPECT_EQ(SendMessage(icon, HIM_ATTACH, reinterpret_cast<WPARAM>(GetDlgItem(d.hwnd, kAdvanced))), 1);
    got = rectIn(d.hwnd, icon);
    // The button now stands at 100, 10 and is 20 high, in pixels. A 16 pixel icon therefore lands
    // at 81, 11.
    EXPECT_EQ(got.left, 100 - 20 + (20 - iw - 2) / 2);
    EXPECT_EQ(got.top, 10 + (20 - ih - 2) / 2);
}

// Neither button qualifies: the checkbox has the caption but is no push button, and the push
// button has another caption.
TEST_F(SmallControlsTest, HighIconWithoutAnAdvancedPushButtonStaysWhereTheTemplatePutIt)
{
    const DialogItem items[] = {
        {WC_BUTTON, u"高度な設定(&H)...", kCheck, 20, 10, 80, 12, WS_VISIBLE | BS_AUTOCHECKBOX},
        {WC_BUTTON, u"詳細(&D)...", kOther, 60, 50, 80, 14, WS_VISIBLE | WS_TABSTOP},
        {kHighIconClass, u"", kIcon, 5, 70, 10, 10, WS_VISIBLE},
    };
    IconDialog d(items, std::size(items));
    HWND icon = GetDlgItem(d.hwnd, kIcon);
    // The template's position and size, 5, 70 and 10 by 10, written as a rectangle in dialog
    // units. MapDialogRect converts it with the dialog's own font, as the dialog did when placing
    // the icon.
    RECT placed{5, 70, 15, 80};
    MapDialogRect(d.hwnd, &placed);
    // Capturing the dialog paints it, which is the moment the icon would look for its button.
    uitest::screenImage(d.hwnd);
    const RECT got = rectIn(d.hwnd, icon);
    EXPECT_EQ(got.left, placed.left);
    EXPECT_EQ(got.top, placed.top);
}

// Condition name label --------------------------------------------------------------------------

// Records what the label asks the service to draw, and draws the texts plainly.
class DrawingSchedule : public vtest::FakeSchedule
{
  public:
    // Takes a snapshot of the device context at the moment of the call, since font, mode and pen
    // can change once it returns. The initialiser list has to follow the order of the fields in
    // Call.
    BOOL DrawMarkup(plat::Dc* dc, plat::RECT* rect, const QString& markup, const QString& note,
                    BOOL measureOnly) override
    {
        calls.push_back({*rect, markup, note, measureOnly, dc->font().logFont().lfHeight, dc->bkMode(),
                         dc->pen().color()});
        // Draws with a copy, so the caller's rectangle stays as it was.
        RECT r = *rect;
        dc->drawText(markup + note, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        return 1;
    }
    struct Call
    {
        RECT rect;
        QString markup, note;
        BOOL measureOnly;
        LONG fontHeight;
        int bkMode;
        COLORREF pen;
    };
    std::vector<Call> calls;
};

// Routes the label's drawing to a recording service, then checks the arguments for each pair of
// texts and at the end the pixels themselves.
TEST_F(SmallControlsTest, ConditionNameLabelDrawsItsTextsThroughTheService)
{
    DrawingSchedule schedule;
    // Installs a pointer to a local object for the controls to use, so it is taken out again at
    // the end of the test, before the object goes.
    ctl::setControlService(&schedule);
    uitest::ParentSpy parent(300, 100);
    ShowWindow(parent, SW_SHOW);
    // Class names compare without regard to case, as some templates spell it.
    HWND label = CreateWindowEx(0, u"Vantor COnditionName", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10,
                                200, 24, parent, idAsMenu(5010), nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    // WS_TABSTOP was passed at creation; the label has to drop it.
    EXPECT_FALSE(GetWindowLong(label, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(GetWindowLong(label, GWL_STYLE) & (SS_NOPREFIX | SS_LEFTNOWORDWRAP),
              LONG(SS_NOPREFIX | SS_LEFTNOWORDWRAP));
    EXPECT_TRUE(GetWindowLong(label, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    const Font font(makeLogFont(QStringLiteral("MS UI Gothic"), 12));
    // The label gets only the address of the font, which must outlive its use there. The label is
    // destroyed explicitly below while the font still exists.
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(&font), 0);

    struct Case
    {
        const char16_t* markup;
        const char16_t* note;
        QString drawnMarkup, drawnNote;
    };
    // Covers both texts, a markup with tags and no note, and no text at all. The tags must arrive
    // unchanged, because interpreting them is left to the service.
    const Case cases[] = {
        {u"連続勤務の禁止", u"（夜勤）", QStringLiteral("連続勤務の禁止"), QStringLiteral("（夜勤）")},
        {u"<Duty>3</Duty>の人数", nullptr, QStringLiteral("<Duty>3</Duty>の人数"), QString()},
        {nullptr, nullptr, QString(), QString()},
    };
    RECT client;
    GetClientRect(label, &client);
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.markup ? c.markup : u"").toStdString());
        // Emptied for each case so the count of one below means exactly one drawing per change of
        // text.
        schedule.calls.clear();
        EXPECT_EQ(SendMessage(label, CNLM_SETTEXT, reinterpret_cast<WPARAM>(c.markup),
                              reinterpret_cast<LPARAM>(c.note)),
                  1);
        UpdateWindow(label);
        ASSERT_EQ(schedule.calls.size(), 1u);
        const auto& call = schedule.calls[0];
        EXPECT_EQ(call.markup, c.drawnMarkup);
        // Qt treats a null QString and an empty one as equal, so this comparison cannot tell them
        // apart; the next check does.
        EXPECT_EQ(call.note, c.drawnNote);
        EXPECT_FALSE(call.note.isNull()); // an empty note, never none
        EXPECT_EQ(call.measureOnly, 0);
        // Only the left side is inset. A client area of 198 by 22 gives the rectangle 3, 0, 198,
        // 22.
        EXPECT_EQ(call.rect, (RECT{client.left + 3, client.top, client.right, client.bottom}));
        EXPECT_EQ(call.fontHeight, font.logFont().lfHeight);
        EXPECT_EQ(call.bkMode, TRANSPARENT);
        EXPECT_EQ(call.pen, GetSysColor(COLOR_BTNSHADOW));
    }

    SendMessage(label, CNLM_SETTEXT, reinterpret_cast<WPARAM>(u"夜勤の後の休み"),
                reinterpret_cast<LPARAM>(u"２日"));
    UpdateWindow(label);
    const QImage screen = uitest::screenImage(parent);
    screen.save(artefactPath(QStringLiteral("condition-name.png")));
    const RECT at = rectIn(parent, label);
    const QRgb face = toQRgb(GetSysColor(COLOR_3DFACE)), ink = toQRgb(GetSysColor(COLOR_WINDOWTEXT));
    // The thin sunken edge, the face inside, the text from three pixels in.
    const RECT outer = windowRectIn(label, parent);
    // Five pixels down keeps the sample clear of the corner, where the dark and light sides of the
    // edge meet.
    EXPECT_EQ(screen.pixel(outer.left, outer.top + 5), toQRgb(GetSysColor(COLOR_3DSHADOW)));
    EXPECT_EQ(screen.pixel(outer.right - 1, outer.top + 5), toQRgb(GetSysColor(COLOR_3DHILIGHT)));
    int textInk = 0, marginInk = 0;
    // Sorts ink by column: the first three columns are margin and must have none, the rest is text
    // and needs a fair amount.
    for (int y = at.top; y < at.bottom; ++y)
        for (int x = at.left; x < at.right; ++x) {
            const bool isInk = uitest::isInk(screen.pixel(x, y), ink, face);
            (x < at.left + 3 ? marginInk : textInk) += isInk ? 1 : 0;
        }
    EXPECT_GT(textInk, 40);
    EXPECT_EQ(marginInk, 0);
    EXPECT_EQ(screen.pixel(at.right - 2, at.top + 2), face);
    // The label goes first, so it never has to paint without a service or with a font that no
    // longer exists.
    DestroyWindow(label);
    ctl::setControlService(nullptr);
}

} // namespace

} // namespace smallcontrolstest
