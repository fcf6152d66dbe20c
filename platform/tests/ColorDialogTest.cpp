// The colour dialog driven as its user drives it: cells, the mixer's fields, spectrum and bar,
// custom colours kept in the caller's array, a caller's template and hook, and the screen.
#include "TestWindows.h"

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/ColorParts.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <array>

// A namespace of its own: the test files of an area compile together as one unit.
namespace colordialogtest {

using namespace plat;

namespace {

// A caller's template: the mixer on the left, the colour cells hidden beyond it.
const DialogItem kMixerFirst[] = {
    {kColorSpectrumClass, nullptr, COLOR_RAINBOW, 4, 4, 120, 100, WS_VISIBLE},
    {kColorLumClass, nullptr, COLOR_LUMSCROLL, 128, 4, 20, 100, WS_VISIBLE},
    {kColorSampleClass, nullptr, COLOR_CURRENT, 4, 108, 40, 24, WS_VISIBLE},
    {WC_EDIT, nullptr, COLOR_HUE, 50, 108, 20, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {WC_EDIT, nullptr, COLOR_SAT, 74, 108, 20, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {WC_EDIT, nullptr, COLOR_LUM, 98, 108, 20, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {WC_EDIT, nullptr, COLOR_RED, 50, 122, 20, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {WC_EDIT, nullptr, COLOR_GREEN, 74, 122, 20, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {WC_EDIT, nullptr, COLOR_BLUE, 98, 122, 20, 12, WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE},
    {WC_BUTTON, u"OK", IDOK, 4, 140, 44, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 52, 140, 44, 14, WS_VISIBLE | WS_TABSTOP},
    {kColorGridClass, nullptr, COLOR_BOX1, 177, 4, 140, 84, WS_TABSTOP},
    {kColorGridClass, nullptr, COLOR_CUSTOM1, 177, 100, 140, 28, WS_TABSTOP},
    {WC_BUTTON, u"色の作成(&D) >>", COLOR_MIX, 177, 130, 100, 14, WS_TABSTOP},
    {WC_BUTTON, u"色の追加(&A)", COLOR_ADD, 177, 146, 100, 14, WS_TABSTOP},
};
// The mixer's parts end at x = 148 (the bar, 128 + 20) and the cells begin at 177, so a hook can
// cut the dialog between them. The items after Cancel lack WS_VISIBLE but still have a place that
// can be measured.
const DialogTemplate kDialogs[] = {{2022, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                    0, 0, 351, 170, u"色の設定", u"MS UI Gothic", 9, kMixerFirst}};
const ResourceTable kResources{{}, kDialogs, {}, {}};
// Registers the table while the program's statics are built, so template 2022 can be found once
// the tests run. It has to stay below kResources and kDialogs, which it refers to.
const ResourceRegistration kRegistration(kResources);

// Turns 0xRRGGBB, as colours are usually written, into a COLORREF, which keeps red in the lowest
// byte: 0x123456 becomes 0x563412.
COLORREF rgb(unsigned c)
{
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The flag for unreadable text is passed as null, so a caller sees only the number and cannot tell
// a failed conversion from it.
int fieldOf(HWND dlg, int id)
{
    return int(GetDlgItemInt(dlg, id, nullptr, FALSE));
}

// A client rectangle starts at 0, 0, so half of right and bottom is the centre.
void clickControl(HWND c)
{
    RECT r;
    GetClientRect(c, &r);
    uitest::click(c, r.right / 2, r.bottom / 2);
}

// The grid itself is asked for the cell's place, in its client coordinates, so the tests hold no
// layout numbers. A failed ASSERT leaves only this helper, before the unset rectangle is used; the
// calling test goes on.
void clickCell(HWND dlg, int grid, int index)
{
    HWND g = GetDlgItem(dlg, grid);
    RECT r;
    ASSERT_TRUE(SendMessage(g, CGM_GETCELLRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
    uitest::click(g, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// The whole text is selected first, so the first character typed replaces the old number instead
// of joining it.
void typeInto(HWND dlg, int id, const QString& text)
{
    HWND e = GetDlgItem(dlg, id);
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, -1);
    uitest::typeText(text);
}

// Where a part shows a colour, as a click there would choose it.
POINT pointFor(HWND part, const Hls& v)
{
    // The part answers with x and y packed into one result, and the macros unpack them with their
    // signs.
    const LRESULT p = SendMessage(part, CPM_POINTOF, 0, packHls(v));
    return POINT{GET_X_LPARAM(p), GET_Y_LPARAM(p)};
}

// Holds one CHOOSECOLOR with its owner window and its array of custom colours. A test sets the
// flags it needs and hands run() a step that works the open dialog, then checks the structure and
// the array after the return.
class ColorDialogTest : public ::testing::Test
{
  protected:
    // Focus and activation are global and could be left over from an earlier test. White custom
    // cells and the result 0x123456 are known starting values, against which a test can see what
    // the dialog changed and what it left alone.
    void SetUp() override
    {
        SetFocus(nullptr);
        SetActiveWindow(nullptr);
        custom.fill(rgb(0xFFFFFF));
        cc.hwndOwner = owner;
        cc.lpCustColors = custom.data();
        cc.rgbResult = rgb(0x123456);
    }
    void TearDown() override { DestroyWindow(owner); }

    // ChooseColor returns only when the dialog has ended, so the step has to be queued before the
    // call and the script has to live until after it. The steps in these tests end the dialog
    // themselves, through OK, Cancel, Enter or Esc.
    BOOL run(uitest::Step step)
    {
        uitest::ModalScript script;
        script.then(std::move(step));
        return ChooseColor(&cc);
    }

    HWND owner = testwin::makeTopLevel(400, 300);
    std::array<COLORREF, 16> custom{};
    CHOOSECOLOR cc;
};

} // namespace

// The three numbers are hue, luminance and saturation in that order, on a scale where 240 is full.
// Greys have no hue of their own and get 160. Both directions must round to the nearest value:
// 0x80 is 128 * 240 / 255 = 120.5, stored as 120, and 120 * 255 / 240 = 127.5 has to come back as
// 128.
TEST(ColorMathTest, HueSaturationAndLuminanceOfKnownColours)
{
    struct Case
    {
        const char* what;
        unsigned rgb;
        Hls hls;
    } cases[] = {
        {"black", 0x000000, {160, 0, 0}},     {"white", 0xFFFFFF, {160, 240, 0}},
        {"grey", 0x808080, {160, 120, 0}},    {"red", 0xFF0000, {0, 120, 240}},
        {"green", 0x00FF00, {80, 120, 240}},  {"blue", 0x0000FF, {160, 120, 240}},
        {"dark red", 0x800000, {0, 60, 240}}, {"pale yellow", 0xFFFF80, {40, 180, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rgbToHls(rgb(c.rgb)), c.hls);
        EXPECT_EQ(hlsToRgb(c.hls), rgb(c.rgb));
    }
    // Every basic colour survives the way there and back within a step of the scale.
    for (int i = 0; i < kBasicColorCount; ++i) {
        // A step of the 240 scale is a little more than one step of a colour channel, so rounding
        // can shift a channel. The limit of 6 is for the three differences added together.
        const COLORREF c = basicColors()[i], back = hlsToRgb(rgbToHls(c));
        EXPECT_LE(std::abs(GetRValue(c) - GetRValue(back)) + std::abs(GetGValue(c) - GetGValue(back)) +
                      std::abs(GetBValue(c) - GetBValue(back)),
                  6)
            << i;
    }
}

TEST_F(ColorDialogTest, ABasicColourClickedIsTheAnswerAndTheInitialOneIsChosenAtFirst)
{
    cc.Flags = CC_RGBINIT;
    cc.rgbResult = rgb(0x008000);
    const BOOL r = run([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("色の設定"));
        // The grid has eight cells to a row, so 26 is the third cell of the fourth row.
        EXPECT_EQ(SendDlgItemMessage(dlg, COLOR_BOX1, CGM_GETSEL, 0, 0), 26) << "the initial colour's cell";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, COLOR_RAINBOW))) << "not opened fully";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, pshHelp)));
        // Cell 8 is the first of the second row, the pure red that the result is compared with.
        clickCell(dlg, COLOR_BOX1, 8);
        EXPECT_EQ(SendDlgItemMessage(dlg, COLOR_BOX1, CGM_GETSEL, 0, 0), 8);
        clickControl(GetDlgItem(dlg, IDOK));
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(cc.rgbResult, rgb(0xFF0000));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(ColorDialogTest, TheMixerOpensWiderAndItsFieldsFollowOneAnother)
{
    cc.Flags = CC_RGBINIT;
    const BOOL r = run([&](HWND dlg) {
        RECT before, after;
        GetWindowRect(dlg, &before);
        // Without CC_FULLOPEN the dialog starts narrow, and this button widens it. It is disabled
        // afterwards, since there is nothing more to open.
        clickControl(GetDlgItem(dlg, COLOR_MIX));
        GetWindowRect(dlg, &after);
        EXPECT_GT(rectWidth(after), rectWidth(before) * 3 / 2);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, COLOR_RAINBOW)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, COLOR_MIX)));
        EXPECT_EQ(fieldOf(dlg, COLOR_RED), 0x12);
        EXPECT_EQ(fieldOf(dlg, COLOR_BLUE), 0x56);

        typeInto(dlg, COLOR_RED, QStringLiteral("255"));
        typeInto(dlg, COLOR_GREEN, QStringLiteral("128"));
        typeInto(dlg, COLOR_BLUE, QStringLiteral("0"));
        // The expected fields come from the same conversion that ColorMathTest checks, so this
        // part tests only that typing red, green and blue updates the other three.
        const Hls orange = rgbToHls(RGB(255, 128, 0));
        EXPECT_EQ(fieldOf(dlg, COLOR_HUE), orange.h);
        EXPECT_EQ(fieldOf(dlg, COLOR_SAT), orange.s);
        EXPECT_EQ(fieldOf(dlg, COLOR_LUM), orange.l);

        typeInto(dlg, COLOR_HUE, QStringLiteral("80"));
        // Cut to 240, the luminance makes white whatever the hue is, which is why red and green
        // both read 255.
        typeInto(dlg, COLOR_LUM, QStringLiteral("999"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, COLOR_LUM)), QStringLiteral("240")) << "cut to the scale";
        EXPECT_EQ(fieldOf(dlg, COLOR_RED), 255);
        EXPECT_EQ(fieldOf(dlg, COLOR_GREEN), 255);
        // Hue 80 and full saturation must have survived the white. Worked out afresh from white
        // they would be 160 and 0, and luminance 120 would then give a grey instead of pure green.
        typeInto(dlg, COLOR_LUM, QStringLiteral("120"));
        EXPECT_EQ(fieldOf(dlg, COLOR_RED), 0);
        EXPECT_EQ(fieldOf(dlg, COLOR_GREEN), 255);
        EXPECT_EQ(fieldOf(dlg, COLOR_BLUE), 0);
        EXPECT_EQ(SendDlgItemMessage(dlg, COLOR_BOX1, CGM_GETSEL, 0, 0), -1) << "a mixed colour has no cell";
        // The focus is still in a number field, so Enter has to reach the default button from
        // there.
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(cc.rgbResult, rgb(0x00FF00));
}

TEST_F(ColorDialogTest, TheSpectrumChoosesHueAndSaturationAndTheBarTheLuminance)
{
    cc.Flags = CC_FULLOPEN;
    const BOOL r = run([&](HWND dlg) {
        HWND spectrum = GetDlgItem(dlg, COLOR_RAINBOW), bar = GetDlgItem(dlg, COLOR_LUMSCROLL);
        EXPECT_TRUE(IsWindowVisible(spectrum));
        // CC_RGBINIT is not set, so the luminance is typed to have a known one. At 120 a fully
        // saturated hue is a pure colour.
        typeInto(dlg, COLOR_LUM, QStringLiteral("120"));
        const POINT blue = pointFor(spectrum, Hls{160, 120, 240});
        uitest::click(spectrum, blue.x, blue.y);
        EXPECT_NEAR(fieldOf(dlg, COLOR_HUE), 160, 2);
        EXPECT_NEAR(fieldOf(dlg, COLOR_SAT), 240, 3);
        // Dragging carries on past the edge, held to the spectrum.
        uitest::mouseDown(spectrum, blue.x, blue.y);
        // The pointer leaves the control at x = -50 while the button is down. The hue must stop at
        // 0 and not wrap round to the far end, and the drag must still reach the spectrum from
        // outside its area.
        uitest::mouseMove(spectrum, -50, blue.y);
        uitest::mouseUp(spectrum, -50, blue.y);
        EXPECT_EQ(fieldOf(dlg, COLOR_HUE), 0);
        // The bar shows luminance only, so of these three values 60 is the one looked for, and the
        // click's x of 5 just has to lie on the bar.
        const POINT dark = pointFor(bar, Hls{0, 60, 240});
        uitest::click(bar, 5, dark.y);
        EXPECT_NEAR(fieldOf(dlg, COLOR_LUM), 60, 3);
        EXPECT_EQ(fieldOf(dlg, COLOR_GREEN), 0);
        EXPECT_EQ(fieldOf(dlg, COLOR_BLUE), 0);
        // Hue 0 at luminance 60 is the dark red 0x800000. One step of luminance moves red by about
        // 2, so the margin of 4 allows for a click two steps off.
        EXPECT_NEAR(fieldOf(dlg, COLOR_RED), 128, 4);
        clickControl(GetDlgItem(dlg, IDOK));
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(GetGValue(cc.rgbResult), 0);
    EXPECT_NEAR(GetRValue(cc.rgbResult), 128, 4);
}

TEST_F(ColorDialogTest, AddedColoursGoIntoTheCallersArrayEvenWhenCancelled)
{
    cc.Flags = CC_FULLOPEN | CC_RGBINIT;
    custom[3] = rgb(0x112233);
    const BOOL r = run([&](HWND dlg) {
        EXPECT_EQ(SendDlgItemMessage(dlg, COLOR_CUSTOM1, CGM_GETCELL, 3, 0), LRESULT(rgb(0x112233)));
        // With no custom cell chosen, the added colours fill the cells in turn from the first:
        // basic colour 0 goes to custom[0] and colour 1 to custom[1].
        clickCell(dlg, COLOR_BOX1, 0);
        clickControl(GetDlgItem(dlg, COLOR_ADD));
        clickCell(dlg, COLOR_BOX1, 1);
        clickControl(GetDlgItem(dlg, COLOR_ADD));
        // Moves red away from 255, so that the 255 read after the next click must come from the
        // custom cell.
        typeInto(dlg, COLOR_RED, QStringLiteral("1"));
        // Choosing cell 9 also makes it the target of the next Add, and editing the colour in
        // between must not lose that target. White with blue at 0 is 0xFFFF00, and custom[2], next
        // in turn, stays white.
        clickCell(dlg, COLOR_CUSTOM1, 9);
        EXPECT_EQ(fieldOf(dlg, COLOR_RED), 255) << "the cell's white";
        typeInto(dlg, COLOR_BLUE, QStringLiteral("0"));
        clickControl(GetDlgItem(dlg, COLOR_ADD));
        // Back to a custom cell: its colour becomes the dialog's.
        clickCell(dlg, COLOR_CUSTOM1, 3);
        EXPECT_EQ(fieldOf(dlg, COLOR_GREEN), 0x22);
        uitest::pressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(r);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "cancelled, not failed";
    EXPECT_EQ(cc.rgbResult, rgb(0x123456)) << "no answer on Cancel";
    EXPECT_EQ(custom[0], rgb(0xFF8080));
    EXPECT_EQ(custom[1], rgb(0xFFFF80));
    EXPECT_EQ(custom[9], rgb(0xFFFF00)) << "the cell chosen takes the colour";
    EXPECT_EQ(custom[2], rgb(0xFFFFFF));
}

namespace {
// Counts the hook's WM_INITDIALOG messages. It is a global because the hook is a plain function
// without a fixture, so the test resets it first.
int hookInits = 0;
// A nonzero return keeps the message from the dialog's own handling. On WM_INITDIALOG lParam is
// the caller's CHOOSECOLOR, which is how lCustData reaches the hook.
UINT_PTR narrowingHook(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        ++hookInits;
        EXPECT_EQ(reinterpret_cast<CHOOSECOLOR*>(lParam)->lCustData, 77);
        // Only the mixer stays: the client ends where the basic colours begin.
        RECT cells, w, c;
        GetWindowRect(GetDlgItem(dlg, COLOR_BOX1), &cells);
        GetWindowRect(dlg, &w);
        GetClientRect(dlg, &c);
        POINT p{cells.left, 0};
        ScreenToClient(dlg, &p);
        // SetWindowPos takes the outer width, so the frame, window width minus client width, is
        // added to the wanted client width. With cells at x = 300 in a window 560 wide whose
        // client is 554, the new width is 300 + 560 - 554 = 306.
        SetWindowPos(dlg, nullptr, 0, 0, p.x + rectWidth(w) - c.right, rectHeight(w),
                     SWP_NOMOVE | SWP_NOZORDER);
        return TRUE;
    }
    // The hook takes the Enter key's OK for itself while the red field is 1.
    return msg == WM_COMMAND && LOWORD(wParam) == IDOK && GetDlgItemInt(dlg, COLOR_RED, nullptr, FALSE) == 1;
}
} // namespace

TEST_F(ColorDialogTest, ACallersTemplateAndHookShapeTheDialog)
{
    cc.Flags = CC_FULLOPEN | CC_ENABLEHOOK | CC_ENABLETEMPLATE | CC_RGBINIT;
    cc.lpTemplateName = MAKEINTRESOURCE(2022);
    cc.lpfnHook = narrowingHook;
    cc.lCustData = 77;
    hookInits = 0;
    const BOOL r = run([&](HWND dlg) {
        // The hook has already run by the time the step gets the dialog, so the narrowed size can
        // be measured at once.
        EXPECT_EQ(hookInits, 1);
        RECT c, cells;
        GetClientRect(dlg, &c);
        GetWindowRect(GetDlgItem(dlg, COLOR_BOX1), &cells);
        POINT p{cells.left, 0};
        ScreenToClient(dlg, &p);
        EXPECT_EQ(c.right, p.x);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, COLOR_BOX1))) << "hidden as its template says";
        typeInto(dlg, COLOR_RED, QStringLiteral("1"));
        clickControl(GetDlgItem(dlg, IDOK));
        // The click did reach the hook, which returned TRUE because red was 1. With red at 200 the
        // same click goes through to the dialog and ends it.
        EXPECT_FALSE(dialogEnded(dlg)) << "the hook kept the OK";
        typeInto(dlg, COLOR_RED, QStringLiteral("200"));
        clickControl(GetDlgItem(dlg, IDOK));
    });
    EXPECT_TRUE(r);
    // Only red was typed; green and blue are still those of the initial 0x123456.
    EXPECT_EQ(cc.rgbResult, RGB(200, 0x34, 0x56));

    // No template 2023 is registered, so the call fails before a dialog opens and needs no script.
    cc.lpTemplateName = MAKEINTRESOURCE(2023);
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_FINDRESFAILURE);
    // The missing template is still named here, so this error also shows that the structure's size
    // is checked before the template is looked up.
    cc.lStructSize = 4;
    EXPECT_FALSE(ChooseColor(&cc));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(ColorDialogTest, TheScreenShowsTheCellsTheSampleAndTheSpectrumInTheirColours)
{
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    cc.rgbResult = rgb(0x0000FF);
    custom[0] = rgb(0x654321);
    run([&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, IDOK)); // no caret
        const QImage screen = uitest::screenImage(dlg);
        ASSERT_FALSE(screen.isNull());
        RECT wr;
        GetWindowRect(dlg, &wr);
        // The image begins at the window's outer corner, so a client point goes to screen
        // coordinates and then has the window's origin taken off. The point is passed by value,
        // since ClientToScreen changes it.
        auto at = [&](HWND c, POINT p) {
            ClientToScreen(c, &p);
            return fromQRgb(screen.pixel(p.x - wr.left, p.y - wr.top));
        };
        auto cellCentre = [&](int grid, int i) {
            RECT r;
            SendDlgItemMessage(dlg, grid, CGM_GETCELLRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
            return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        };
        // Cell 28 is the chosen one, the initial blue, so its centre must keep its colour inside
        // the frame.
        for (int i : {0, 8, 28, 47})
            EXPECT_EQ(at(GetDlgItem(dlg, COLOR_BOX1), cellCentre(COLOR_BOX1, i)), basicColors()[i]) << i;
        EXPECT_EQ(at(GetDlgItem(dlg, COLOR_CUSTOM1), cellCentre(COLOR_CUSTOM1, 0)), rgb(0x654321));
        HWND sample = GetDlgItem(dlg, COLOR_CURRENT);
        RECT sr;
        GetClientRect(sample, &sr);
        EXPECT_EQ(at(sample, POINT{sr.right / 2, sr.bottom / 2}), rgb(0x0000FF));
        // The chosen cell is framed in black, the others are not.
        RECT cell;
        // Five pixels below the top lies on the left edge of the frame, clear of the corner. Cell
        // 27, the neighbour in the same row, is the comparison.
        SendDlgItemMessage(dlg, COLOR_BOX1, CGM_GETCELLRECT, 28, reinterpret_cast<LPARAM>(&cell));
        EXPECT_EQ(at(GetDlgItem(dlg, COLOR_BOX1), POINT{cell.left, cell.top + 5}), 0u);
        SendDlgItemMessage(dlg, COLOR_BOX1, CGM_GETCELLRECT, 27, reinterpret_cast<LPARAM>(&cell));
        EXPECT_NE(at(GetDlgItem(dlg, COLOR_BOX1), POINT{cell.left, cell.top + 5}), 0u);
        // Pure red at the spectrum's top left, a grey along its bottom.
        HWND spectrum = GetDlgItem(dlg, COLOR_RAINBOW);
        const COLORREF topLeft = at(spectrum, pointFor(spectrum, Hls{0, 120, 240}));
        EXPECT_EQ(topLeft, rgb(0xFF0000));
        // At saturation 0 the hue makes no difference, so 100 is an arbitrary choice and the three
        // channels must be equal.
        const COLORREF bottom = at(spectrum, pointFor(spectrum, Hls{100, 120, 0}));
        EXPECT_EQ(GetRValue(bottom), GetGValue(bottom));
        EXPECT_EQ(GetGValue(bottom), GetBValue(bottom));
        clickControl(GetDlgItem(dlg, IDCANCEL));
    });
}

TEST_F(ColorDialogTest, ArrowKeysWalkTheBasicColoursAndEnterTakesTheOneReached)
{
    const BOOL r = run([&](HWND dlg) {
        HWND cells = GetDlgItem(dlg, COLOR_BOX1);
        clickCell(dlg, COLOR_BOX1, 0);
        EXPECT_EQ(GetFocus(), cells);
        // Each key starts from the cell the previous one reached. Down adds a row of eight, 1 to
        // 9, and the last two steps show that Up and Left stop at cell 0 instead of wrapping.
        struct Step
        {
            UINT key;
            int cell;
        } steps[] = {{VK_RIGHT, 1}, {VK_DOWN, 9}, {VK_LEFT, 8}, {VK_UP, 0}, {VK_UP, 0}, {VK_LEFT, 0}};
        for (const Step& s : steps) {
            uitest::pressKey(s.key);
            EXPECT_EQ(SendMessage(cells, CGM_GETSEL, 0, 0), s.cell) << s.key;
        }
        // One row down from cell 0 is cell 8, the red expected as the result.
        uitest::pressKey(VK_DOWN);
        uitest::pressKey(VK_RETURN);
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(cc.rgbResult, rgb(0xFF0000));
}

TEST_F(ColorDialogTest, TypedNumbersAreCutToTheirScalesLastValueIncluded)
{
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    struct Case
    {
        int field;
        const char* typed;
        int shown;
    };
    // Each limit is tried at its last value and one above. Hue ends at 239 because it runs in a
    // circle, where 240 would be 0 again; saturation and luminance include 240, and the colour
    // channels end at 255.
    const Case cases[] = {
        {COLOR_HUE, "239", 239}, {COLOR_HUE, "240", 239},  {COLOR_SAT, "240", 240},
        {COLOR_SAT, "241", 240}, {COLOR_LUM, "241", 240},  {COLOR_RED, "255", 255},
        {COLOR_RED, "256", 255}, {COLOR_BLUE, "256", 255}, {COLOR_GREEN, "0", 0},
    };
    const BOOL r = run([&](HWND dlg) {
        for (const Case& c : cases) {
            typeInto(dlg, c.field, QString::fromLatin1(c.typed));
            EXPECT_EQ(fieldOf(dlg, c.field), c.shown) << c.field << " " << c.typed;
        }
        clickControl(GetDlgItem(dlg, IDCANCEL));
    });
    EXPECT_FALSE(r);
}

} // namespace colordialogtest
