// The colour control and its palette: messages, the palette's cells and keys, undo, the
// clipboard with damaged blocks, the context menu, the colour dialog with the custom colours,
// Enter and Esc inside a dialog, and the pictures of the face and the palette.
#include "ControlFixture.h"

#include "core/controls/CoColorComboBox.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/menus/Menu.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Resources.h"
#include "testing/UiScript.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstring>
#include <functional>

// A namespace of its own: the test files of an area compile together as one unit.
namespace colorpickertest {

using namespace plat;
using color::Cell;
using ctltest::Reports;

namespace {

// The value as little-endian bytes in a block of the given size. A smaller size cuts the high
// bytes, a larger one is filled with zeros: 0x445566 gives 66 55 44 at size 3, and the same
// followed by five zero bytes at size 8.
std::vector<std::byte> bytesOf(std::uint32_t value, std::size_t size = 4)
{
    std::vector<std::byte> out(size);
    const std::uint32_t le = qToLittleEndian(value);
    std::memcpy(out.data(), &le, std::min<std::size_t>(size, 4));
    return out;
}

// Puts raw bytes on the clipboard in the control's own format, including sizes the control must
// refuse. After SetClipboardData the block belongs to the clipboard, so it is not freed here.
void putBlock(const std::vector<std::byte>& bytes)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    // An empty vector may have a null data pointer, which must not go to memcpy.
    if (!bytes.empty())
        std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    SetClipboardData(color::CoColorComboBox::clipboardFormat(), h);
    CloseClipboard();
}

// A picture whose top left pixel differs from all the others, so the pasted colour tells which
// pixel was read.
void putPicture(COLORREF topLeft, COLORREF rest)
{
    Bitmap picture(8, 8);
    Dc dc;
    dc.selectBitmap(picture);
    dc.fillRect({0, 0, 8, 8}, rest);
    dc.setPixel(0, 0, topLeft);
    // Takes the picture out of the Dc before it goes to the clipboard.
    dc.selectBitmap(Bitmap(1, 1, 1));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, &picture);
    CloseClipboard();
}

// Gives each test a new colour control on the spy window and helpers to drive it with messages,
// mouse and keys. The spy records the reports the control sends, and the helpers reach the palette
// through the control's object.
class ColorPickerTest : public ctltest::ControlTest
{
  protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The custom colours are not kept per control, so they are reset before and after each
        // test; otherwise one test's colours would show up in the next one's palette.
        color::resetCustomColors();
        ASSERT_TRUE(RegisterColorClasses());
        control = makeControl(kColorClassName, {10, 10, 120, 32});
        ASSERT_TRUE(control);
        // Drops what creating the control may have reported, so tests count from zero.
        spy->clear();
    }
    void TearDown() override
    {
        color::resetCustomColors();
        ControlTest::TearDown();
    }

    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(control, msg, wParam, lParam);
    }
    COLORREF value() { return COLORREF(send(CLRM_GETCOLOR)); }
    color::CoColorComboBox* object() { return windowObjectOf<color::CoColorComboBox>(control); }
    HWND paletteWindow() { return object()->paletteWindow(); }
    color::CoColorList* palette() { return windowObjectOf<color::CoColorList>(paletteWindow()); }
    bool open() { return send(CLRM_ISPOPUPVISIBLE) != 0; }
    // A click on the control's face, then on the palette's cell.
    void openByClick()
    {
        // An ASSERT in a helper returns from the helper alone; the calling test goes on, but is
        // marked as failed.
        uitest::click(control, 20, 10);
        ASSERT_TRUE(open());
    }
    void clickCell(Cell cell)
    {
        // Aims at the middle of the cell, in the palette's client coordinates. The move comes
        // first, as with a real mouse, which arrives before it clicks.
        const RECT r = palette()->cellRect(cell);
        const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        uitest::mouseMove(paletteWindow(), p.x, p.y);
        uitest::click(paletteWindow(), p.x, p.y);
    }
    void ctrlKey(UINT vk)
    {
        // Presses the key while Ctrl is held down.
        uitest::withKey(VK_CONTROL, [vk] { uitest::pressKey(vk); });
    }

    HWND control = nullptr;
};

} // namespace

// The registered classes, the clipboard format and the styles of a new control. The palette window
// exists from the start and is merely hidden, so other tests can ask it for its layout before
// opening it.
TEST_F(ColorPickerTest, ClassesFormatAndStyles)
{
    WNDCLASS wc;
    ASSERT_TRUE(GetClassInfo(nullptr, kColorClassName, &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS));
    ASSERT_NE(wc.hbrBackground, nullptr);
    EXPECT_EQ(wc.hbrBackground->color(), GetSysColor(COLOR_WINDOW));
    ASSERT_TRUE(GetClassInfo(nullptr, kColorListClassName, &wc));
    EXPECT_EQ(wc.style, UINT(CS_GLOBALCLASS | CS_DROPSHADOW));
    EXPECT_EQ(wc.hbrBackground, nullptr);
    EXPECT_EQ(color::CoColorComboBox::clipboardFormat(), RegisterClipboardFormat(kColorFormatName));
    EXPECT_EQ(GetWindowLong(control, GWL_STYLE) & 0xFFFF, 0x13);
    EXPECT_TRUE(GetWindowLong(control, GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLong(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_EQ(send(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTCHARS);
    ASSERT_TRUE(paletteWindow());
    EXPECT_FALSE(IsWindowVisible(paletteWindow()));
    EXPECT_TRUE(GetWindowLong(paletteWindow(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

TEST_F(ColorPickerTest, MessagesTable)
{
    // One message with its return value, the colour afterwards and the reports it causes. The
    // steps run on the same control, so each starts from the state the one before it left.
    struct Step
    {
        const char* what;
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        COLORREF after;
        Reports reports;
    };
    const Step steps[] = {
        {"a new control is red", CLRM_GETCOLOR, 0, 0, 0x0000FF, 0x0000FF, {}},
        {"a colour set quietly", CLRM_SETCOLOR, 0x00FF00, 0, 1, 0x00FF00, {}},
        {"a colour set with a report", CLRM_SETCOLOR, 0x123456, 1, 1, 0x123456, changed()},
        {"the default colour", CLRM_SETCOLOR, kDefaultColor, 0, 1, kDefaultColor, {}},
        {"the palette is hidden", CLRM_ISPOPUPVISIBLE, 0, 0, 0, kDefaultColor, {}},
        {"toggle shows it", CLRM_TOGGLEPOPUP, 0, 0, 1, kDefaultColor, {}},
        {"it is shown", CLRM_ISPOPUPVISIBLE, 0, 0, 1, kDefaultColor, {}},
        {"toggle hides it", CLRM_TOGGLEPOPUP, 0, 0, 0, kDefaultColor, {}},
    };
    for (const Step& s : steps) {
        // Cleared before each step so that the comparison sees this step's reports alone. A colour
        // set with lParam 0 must report nothing, one set with lParam 1 must report a change.
        spy->clear();
        EXPECT_EQ(send(s.msg, s.wParam, s.lParam), s.result) << s.what;
        EXPECT_EQ(value(), s.after) << s.what;
        EXPECT_EQ(spy->reports(), s.reports) << s.what;
    }
}

TEST_F(ColorPickerTest, FitWidthAndTheDefaultRowSizeThePalette)
{
    RECT p, c;
    // Fitting widens the control as well: it was made 110 wide (10 to 120) and ends at the
    // palette's 152, while its height stays 22.
    EXPECT_EQ(send(CLRM_FITPOPUPWIDTH), 1);
    GetWindowRect(paletteWindow(), &p);
    GetWindowRect(control, &c);
    EXPECT_EQ(rectWidth(p), 152);
    EXPECT_EQ(rectWidth(c), 152);
    EXPECT_EQ(rectHeight(c), 22);
    const int tr = palette()->layout().rowHeight;
    // A text row is the font's height plus 10, but at least 26: a 13-pixel font gives 26, a
    // 20-pixel font 30.
    EXPECT_EQ(tr, std::max(int(palette()->font().metrics().tmHeight) + 10, 26));
    const int before = rectHeight(p);
    // 98 pixels, one text row and one more pixel. With a row of 26 this is 125, and allowing the
    // default adds another 27 to make 152.
    EXPECT_EQ(before, 98 + tr + 1);
    EXPECT_EQ(send(CLRM_ALLOWDEFAULT, 1), 1);
    GetWindowRect(paletteWindow(), &p);
    EXPECT_EQ(rectHeight(p), before + tr + 1);
    EXPECT_EQ(send(CLRM_ALLOWDEFAULT, 1), 1); // no change the second time
    GetWindowRect(paletteWindow(), &p);
    EXPECT_EQ(rectHeight(p), before + tr + 1);
    EXPECT_EQ(send(CLRM_ALLOWDEFAULT, 0), 1);
    GetWindowRect(paletteWindow(), &p);
    EXPECT_EQ(rectHeight(p), before);
}

TEST_F(ColorPickerTest, PaletteCellsAndHitTesting)
{
    send(CLRM_ALLOWDEFAULT, 1);
    color::setCustomColor(0, 0x010203);
    send(CLRM_TOGGLEPOPUP);
    const color::CoColorList::Layout& l = palette()->layout();
    const int t = l.rowHeight;
    // With the default row on top everything below moves down by its height. For t = 26 the
    // separators lie at 124 and 150.
    EXPECT_EQ(l.top, t);
    EXPECT_EQ(l.y1, t + 99 - 1);
    EXPECT_EQ(l.y2, t + 99 + 25);
    struct Case
    {
        const char* what;
        POINT p;
        Cell cell;
    };
    // Columns start at x = 3 and are 18 wide, so column 7 ends at pixel 3 + 7 * 18 + 17 = 146. The
    // five fixed rows follow the same pattern downwards from t + 3. An empty Cell means that the
    // point hits none: the separators, the gap above them and the strip right of the columns.
    const Case cases[] = {
        {"the first fixed cell", {4, t + 4}, {0, 0}},
        {"the last fixed cell", {3 + 7 * 18 + 17, t + 3 + 4 * 18 + 17}, {7, 4}},
        {"right of the columns", {3 + 8 * 18 + 1, t + 10}, {}},
        {"between the fixed rows and the separator", {10, t + 3 + 5 * 18 + 1}, {}},
        {"a custom cell", {3 + 2 * 18 + 5, t + 110}, {2, color::kCustomRow}},
        {"on the first separator", {10, l.y1}, {}},
        {"the other-colour row", {100, l.y2 + 5}, {0, color::kOtherRow}},
        {"the default row", {100, t / 2}, {0, color::kDefaultRow}},
        {"the default row right of the columns", {149, t / 2}, {}},
    };
    // Points are in the palette's client coordinates, as cellRect gives them.
    for (const Case& c : cases)
        EXPECT_EQ(palette()->hitTest(c.p), c.cell) << c.what;
}

TEST_F(ColorPickerTest, SelectedCellIsTheLastMatchColumnByColumn)
{
    struct Case
    {
        const char* what;
        COLORREF colour;
        Cell selected;
    };
    // Grey stands in two fixed cells, and the one found last when going column by column is
    // selected. The default colour selects the default row even though this test never allows that
    // row.
    const Case cases[] = {
        {"grey in two cells", 0x808080, {7, 1}},
        {"black", 0x000000, {0, 0}},
        {"white", 0xFFFFFF, {7, 4}},
        {"a custom colour", 0x010203, {3, color::kCustomRow}},
        {"no cell", 0x010101, {}},
        {"the default colour", kDefaultColor, {0, color::kDefaultRow}},
    };
    // Cell 3 is filled while cells 0 to 2 stay unset, so a match must not stop at the first unset
    // cell.
    color::setCustomColor(3, 0x010203);
    send(CLRM_TOGGLEPOPUP);
    for (const Case& c : cases) {
        send(CLRM_SETCOLOR, c.colour);
        EXPECT_EQ(palette()->selected(), c.selected) << c.what;
    }
}

TEST_F(ColorPickerTest, ChoosingFromThePaletteWithTheMouse)
{
    openByClick();
    // Opening the palette leaves the focus on the control, so keys still arrive there.
    EXPECT_EQ(GetFocus(), control);
    // Below the control, at its left.
    RECT p, c;
    GetWindowRect(paletteWindow(), &p);
    GetWindowRect(control, &c);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.bottom);
    clickCell({2, 3}); // 0x00FFFF
    EXPECT_EQ(value(), COLORREF(0x00FFFF));
    EXPECT_FALSE(open());
    EXPECT_EQ(spy->reports(), changed());

    // A click outside every cell closes the palette and changes nothing.
    spy->clear();
    openByClick();
    // The click goes to the control's own face while the palette is open. It must close the
    // palette and not open it again.
    uitest::click(control, 5, 5);
    EXPECT_FALSE(open());
    EXPECT_EQ(value(), COLORREF(0x00FFFF));
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(ColorPickerTest, AnEmptyCustomCellLeavesThePaletteOpenAndTheDefaultCellNeedsAllowing)
{
    // Only cell 0 of the custom row gets a colour, so cell 1 is the unset one.
    color::setCustomColor(0, 0x111111);
    openByClick();
    clickCell({1, color::kCustomRow});
    EXPECT_TRUE(open());
    EXPECT_EQ(spy->reports(), Reports{});
    clickCell({0, color::kCustomRow});
    EXPECT_EQ(value(), COLORREF(0x111111));
    EXPECT_FALSE(open());

    send(CLRM_ALLOWDEFAULT, 1);
    openByClick();
    clickCell({0, color::kDefaultRow});
    EXPECT_EQ(value(), kDefaultColor);
    // The spy was not cleared in between, so the count covers both picks: the custom colour and
    // the default.
    EXPECT_EQ(spy->reports(), changed(2));
}

TEST_F(ColorPickerTest, ArrowKeysWalkTheLogicalRows)
{
    color::setCustomColor(0, 0x111111);
    color::setCustomColor(1, 0x222222);
    send(CLRM_ALLOWDEFAULT, 1);
    SetFocus(control);
    uitest::pressKey(VK_F4);
    ASSERT_TRUE(open());
    struct Step
    {
        const char* what;
        UINT key;
        Cell hot;
    };
    // The logical rows are the default row, the five fixed rows, the custom row with its two
    // filled cells, and the other-colour row. Each step starts from the hot cell the previous one
    // left. Left and Right run over a row's end into the neighbouring row, and Up and Down wrap
    // between the first and the last.
    const Step steps[] = {
        {"Down without a hot cell: the first row", VK_DOWN, {0, color::kDefaultRow}},
        {"Down into the fixed rows", VK_DOWN, {0, 0}},
        {"Right", VK_RIGHT, {1, 0}},
        {"Left", VK_LEFT, {0, 0}},
        {"Left from column 0: the previous row's last", VK_LEFT, {0, color::kDefaultRow}},
        {"Up from the first row: the last row", VK_UP, {0, color::kOtherRow}},
        {"Up into the custom row, cut to its two cells", VK_UP, {0, color::kCustomRow}},
        {"Right", VK_RIGHT, {1, color::kCustomRow}},
        {"Right past the last custom cell", VK_RIGHT, {0, color::kOtherRow}},
        {"Down from the last row: the first", VK_DOWN, {0, color::kDefaultRow}},
        {"Down, Down and Up keep the column", VK_DOWN, {0, 0}},
    };
    for (const Step& s : steps) {
        uitest::pressKey(s.key);
        EXPECT_EQ(palette()->hot(), s.hot) << s.what;
    }
    // The steps end at (0, 0), so seven presses reach (7, 0), the last column. Up then lands in
    // the default row, which has just one cell.
    for (int i = 0; i < 7; ++i)
        uitest::pressKey(VK_RIGHT);
    uitest::pressKey(VK_UP);
    EXPECT_EQ(palette()->hot(), (Cell{0, color::kDefaultRow})) << "a one-cell row cuts the column";
    // Outside a dialog Enter picks nothing.
    uitest::pressKey(VK_RETURN);
    EXPECT_TRUE(open());
    // Alt+Up closes the palette and keeps the colour; the walk and the close together report
    // nothing.
    uitest::withKey(VK_MENU, [] { uitest::pressKey(VK_UP); });
    EXPECT_FALSE(open());
    EXPECT_EQ(spy->reports(), Reports{});
}

TEST_F(ColorPickerTest, InADialogEnterPicksTheHotCellAndEscClosesWithoutEndingIt)
{
    static const DialogItem items[] = {
        {kColorClassName, nullptr, 100, 10, 10, 80, 14, WS_VISIBLE | WS_TABSTOP},
        {WC_BUTTON, u"OK", IDOK, 10, 40, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    };
    static const DialogTemplate tmpl{
        0, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 120, 70, u"色", u"MS UI Gothic", 9, items};
    COLORREF chosen = 0;
    bool stillOpen = false;
    // DialogBoxIndirectParam does not return until the dialog ends, so the steps are queued
    // beforehand and run while it is open. They store what they see in the locals, which are
    // checked afterwards.
    uitest::ModalScript script;
    script.then([&](HWND dlg) {
        HWND c = GetDlgItem(dlg, 100);
        SetFocus(c);
        uitest::pressKey(VK_F4);
        // This control does not allow the default, so the first Down goes straight to the fixed
        // cells.
        uitest::pressKey(VK_DOWN); // (0, 0)
        uitest::pressKey(VK_RIGHT);
        uitest::pressKey(VK_DOWN); // (1, 1): 0x0066FF
        uitest::pressKey(VK_RETURN);
        chosen = COLORREF(SendMessage(c, CLRM_GETCOLOR, 0, 0));
        // The palette is opened once more for Esc, which must close it and leave the dialog
        // running.
        uitest::pressKey(VK_F4);
        uitest::pressKey(VK_ESCAPE);
        stillOpen = !dialogEnded(dlg) && !SendMessage(c, CLRM_ISPOPUPVISIBLE, 0, 0);
        // A result of 7 differs from IDOK and IDCANCEL, so it proves that neither Enter nor Esc
        // ended the dialog.
        EndDialog(dlg, 7);
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &tmpl, *spy, nullptr, 0), 7);
    EXPECT_EQ(chosen, COLORREF(0x0066FF));
    EXPECT_TRUE(stillOpen);
}

TEST_F(ColorPickerTest, UndoWalksBackThroughTheHistory)
{
    SetFocus(control);
    // The first colour set starts the history: Ctrl+Z has nothing to go back to, beeps, and does
    // not bring back the red of a new control.
    send(CLRM_SETCOLOR, 0x111111);
    ctrlKey('Z');
    EXPECT_EQ(beeps(), std::vector<UINT>{MB_OK});
    EXPECT_EQ(value(), COLORREF(0x111111));
    send(CLRM_SETCOLOR, 0x222222);
    spy->clear();
    // Beeps are cleared so that the single one counted below comes from the second Ctrl+Z, when
    // the history is used up again.
    clearBeeps();
    // This time there is an earlier colour, so the undo succeeds and is reported like a change
    // made by hand.
    ctrlKey('Z');
    EXPECT_EQ(value(), COLORREF(0x111111));
    EXPECT_EQ(spy->reports(), changed());
    ctrlKey('Z');
    EXPECT_EQ(beeps().size(), 1u);
    EXPECT_EQ(value(), COLORREF(0x111111));
    // A pick joins the history; undo goes back to what was there.
    openByClick();
    clickCell({0, 0});
    ctrlKey('Z');
    EXPECT_EQ(value(), COLORREF(0x111111));
}

// Copy offers the colour in two formats: four little-endian bytes in the control's own format, and
// an icon-sized picture for other programs.
TEST_F(ColorPickerTest, CopyPutsTheBlockAndAPicture)
{
    send(CLRM_SETCOLOR, 0x336699);
    SetFocus(control);
    ctrlKey('C');
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto block = static_cast<HGLOBAL>(GetClipboardData(color::CoColorComboBox::clipboardFormat()));
    ASSERT_TRUE(block);
    ASSERT_EQ(GlobalSize(block), 4u);
    std::uint32_t v = 0;
    std::memcpy(&v, GlobalLock(block), 4);
    GlobalUnlock(block);
    EXPECT_EQ(qFromLittleEndian(v), 0x336699u);
    const auto* picture = static_cast<const Bitmap*>(GetClipboardData(CF_BITMAP));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), GetSystemMetrics(SM_CXICON));
    // The bottom right pixel stands for the fill, as the corner a picture that is too small or
    // partly filled would miss.
    EXPECT_EQ(picture->pixel(picture->width() - 1, picture->height() - 1), COLORREF(0x336699));
    CloseClipboard();
}

TEST_F(ColorPickerTest, PasteTakesBlocksAndPicturesAndRefusesDamagedBlocks)
{
    struct Case
    {
        const char* what;
        std::function<void()> put;
        bool allowDefault;
        COLORREF after;
        Reports reports;
    };
    // Each case starts from red, so 0x0000FF afterwards means that the paste was refused. A block
    // must be exactly four bytes with no bits above the colour, the default colour being the one
    // exception, and that one only when the control allows it. A picture gives its top left pixel.
    const Case cases[] = {
        {"a block", [] { putBlock(bytesOf(0x445566)); }, false, 0x445566, changed()},
        {"the default colour without the default",
         [] { putBlock(bytesOf(kDefaultColor)); },
         false,
         0x0000FF,
         {}},
        {"the default colour with it", [] { putBlock(bytesOf(kDefaultColor)); }, true, kDefaultColor,
         changed()},
        {"another program's picture", [] { putPicture(0x00AA00, 0x0000AA); }, false, 0x00AA00, changed()},
        {"an empty block", [] { putBlock({}); }, false, 0x0000FF, {}},
        {"three bytes", [] { putBlock(bytesOf(0x445566, 3)); }, false, 0x0000FF, {}},
        {"eight bytes", [] { putBlock(bytesOf(0x445566, 8)); }, false, 0x0000FF, {}},
        {"bits above the colour", [] { putBlock(bytesOf(0x01445566)); }, true, 0x0000FF, {}},
        {"nothing usable",
         [] {
             ASSERT_TRUE(OpenClipboard(nullptr));
             EmptyClipboard();
             CloseClipboard();
         },
         false,
         0x0000FF,
         {}},
    };
    SetFocus(control);
    for (const Case& c : cases) {
        // The colour and the default permission are set before the clipboard is filled, and the
        // spy is cleared last, so the reports compared come from the paste alone.
        send(CLRM_SETCOLOR, 0x0000FF);
        send(CLRM_ALLOWDEFAULT, c.allowDefault);
        c.put();
        spy->clear();
        ctrlKey('V');
        EXPECT_EQ(value(), c.after) << c.what;
        EXPECT_EQ(spy->reports(), c.reports) << c.what;
    }
    // The decoder called directly: a block of two bytes gives nullopt, not a colour made from half
    // the data.
    EXPECT_EQ(color::colorFromBlock(bytesOf(0x445566)), COLORREF(0x445566));
    EXPECT_EQ(color::colorFromBlock(bytesOf(0x445566, 2)), std::nullopt);
}

TEST_F(ColorPickerTest, ContextMenuShowsThePasteSwatchAndRunsItsCommands)
{
    putBlock(bytesOf(0x00C000));
    UINT pasteState = 0, undoState = 0;
    COLORREF swatch = 0;
    // Notes the menu's states and the paste swatch, then picks the item (-1: Esc).
    const auto noteThen = [&](int position) {
        return [&, position](HMENU menu, HWND window) {
            pasteState = GetMenuState(menu, color::kCmdPaste, MF_BYCOMMAND);
            undoState = GetMenuState(menu, color::kCmdUndo, MF_BYCOMMAND);
            EXPECT_EQ(menuString(menu, 0, MF_BYPOSITION), QStringLiteral("元に戻す"));
            EXPECT_EQ(menuString(menu, 1, MF_BYPOSITION), QStringLiteral("コピー"));
            EXPECT_EQ(menuString(menu, 2, MF_BYPOSITION), QStringLiteral("貼り付け"));
            // Taken before the item is picked, while the menu is still on the screen.
            const QImage shown = uitest::screenImage(window);
            RECT item;
            ASSERT_TRUE(GetMenuItemRect(window, menu, 2, &item));
            RECT w;
            GetWindowRect(window, &w);
            // The swatch stands in the check column, left of the text.
            swatch = fromQRgb(shown.pixel(item.left - w.left + 10, (item.top + item.bottom) / 2 - w.top));
            if (position < 0) {
                uitest::pressKey(VK_ESCAPE);
                return;
            }
            RECT r;
            ASSERT_TRUE(GetMenuItemRect(window, menu, UINT(position), &r));
            POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            // The mouse helpers take client coordinates, so the middle of the item is converted
            // from the screen.
            ScreenToClient(window, &p);
            uitest::mouseMove(window, p.x, p.y);
            uitest::click(window, p.x, p.y);
        };
    };
    uitest::MenuScript script;
    // The step is queued before the click, because the menu runs its own loop and would otherwise
    // wait for input.
    script.then(noteThen(2));
    uitest::click(control, 20, 10, MouseButton::Right);
    // Lets pending events run before the results are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(GetFocus(), control);
    // Paste is checked because its colour swatch stands in the check column. Undo is greyed, as
    // the new control has no earlier colour.
    EXPECT_EQ(pasteState & (MF_GRAYED | MF_CHECKED), MF_CHECKED);
    EXPECT_EQ(undoState & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(swatch, COLORREF(0x00C000));
    EXPECT_EQ(value(), COLORREF(0x00C000));
    EXPECT_EQ(spy->reports(), changed());

    // With the default on the clipboard and no default allowed, paste is greyed; undo is not.
    putBlock(bytesOf(kDefaultColor));
    // The earlier paste and this colour give the history two entries, so undo becomes available
    // while paste is greyed.
    send(CLRM_SETCOLOR, 0x123456);
    script.then(noteThen(-1));
    SetFocus(control);
    uitest::pressKey(VK_APPS);
    QCoreApplication::processEvents();
    EXPECT_EQ(pasteState & (MF_GRAYED | MF_CHECKED), MF_GRAYED);
    EXPECT_EQ(undoState & MF_GRAYED, 0u);

    // Undo from the menu.
    spy->clear();
    // Item 0 is undo and goes back from 0x123456 to the pasted 0x00C000.
    script.then(noteThen(0));
    uitest::pressKey(VK_APPS);
    QCoreApplication::processEvents();
    EXPECT_EQ(value(), COLORREF(0x00C000));
    EXPECT_EQ(spy->reports(), changed());
    EXPECT_EQ(script.menusSeen(), 3);
}

TEST_F(ColorPickerTest, OtherColourRunsTheNarrowedDialogAndFillsTheCustomRow)
{
    int width = 0, mixerRight = 0, basicLeft = 0;
    // Makes one step for the dialog script: it notes the dialog's measures, types the red value
    // and confirms. The edges come in screen coordinates and are converted so that they can be
    // compared with the client width.
    const auto chooseRed = [&](int red) {
        return [&, red](HWND dlg) {
            RECT c;
            GetClientRect(dlg, &c);
            width = c.right;
            RECT b;
            GetWindowRect(GetDlgItem(dlg, COLOR_BOX1), &b);
            POINT left{b.left, b.top};
            ScreenToClient(dlg, &left);
            basicLeft = left.x;
            RECT lum;
            GetWindowRect(GetDlgItem(dlg, COLOR_LUMSCROLL), &lum);
            POINT right{lum.right, lum.top};
            ScreenToClient(dlg, &right);
            mixerRight = right.x;
            HWND e = GetDlgItem(dlg, COLOR_RED);
            SetFocus(e);
            // Selects the old number so that the typing replaces it instead of adding digits to
            // it.
            SendMessage(e, EM_SETSEL, 0, -1);
            uitest::typeText(QString::number(red));
            uitest::pressKey(VK_RETURN);
        };
    };
    uitest::ModalScript script;
    for (int i = 1; i <= 9; ++i)
        script.then(chooseRed(i * 10));
    // Nine runs for a custom row of eight cells, so the last one shows where the row starts over.
    // Choosing the other-colour row closes the palette before the new colour is checked.
    for (int i = 1; i <= 9; ++i) {
        openByClick();
        clickCell({0, color::kOtherRow});
        EXPECT_FALSE(open());
        // Black at start (the control's red), with the red field typed.
        EXPECT_EQ(value(), COLORREF(i == 1 ? RGB(10, 0, 0) : RGB(i * 10, 0, 0))) << i;
    }
    EXPECT_EQ(script.dialogsSeen(), 9);
    // The client area ends exactly where the basic colours begin, which hides them, yet still
    // reaches past the right edge of the luminosity control, so the mixer stays whole.
    EXPECT_EQ(width, basicLeft);
    EXPECT_GE(width, mixerRight);
    // The ninth colour took cell 0 again; the second stays in cell 1.
    EXPECT_EQ(color::paletteColor({0, color::kCustomRow}), RGB(90, 0, 0));
    EXPECT_EQ(color::paletteColor({1, color::kCustomRow}), RGB(20, 0, 0));
    EXPECT_EQ(spy->reports(), changed(9));
}

TEST_F(ColorPickerTest, APaletteThatWouldLeaveTheScreenOpensAbove)
{
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    RECT spyRect;
    GetWindowRect(*spy, &spyRect);
    // Moves the spy window, and the control with it, to 60 pixels above the bottom of the desktop.
    // The palette is at least 98 + 26 + 1 = 125 high and cannot fit below.
    SetWindowPos(*spy, nullptr, spyRect.left, desktop.bottom - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    send(CLRM_TOGGLEPOPUP);
    RECT p, c;
    GetWindowRect(paletteWindow(), &p);
    GetWindowRect(control, &c);
    EXPECT_EQ(p.bottom, c.top);
}

TEST_F(ColorPickerTest, FacePicturesShowTheColourTheFocusAndTheDefaultText)
{
    send(CLRM_SETCOLOR, 0x2080C0);
    RECT rc;
    GetClientRect(control, &rc);
    // The drop button at the right end is as wide as a vertical scroll bar, so rc.right - bw / 2
    // lies in its middle.
    const int bw = GetSystemMetrics(SM_CXVSCROLL);
    QImage image = screen();
    EXPECT_EQ(pixelAt(image, control, 6, rc.bottom / 2), COLORREF(0x2080C0));
    // This point lies in the ring around the swatch: window colour without the focus, highlight
    // colour with it, as checked again below.
    EXPECT_EQ(pixelAt(image, control, 2, 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixelAt(image, control, rc.right - bw / 2, 2), GetSysColor(COLOR_BTNFACE));
    SetFocus(control);
    image = screen();
    EXPECT_EQ(pixelAt(image, control, 2, 1), GetSysColor(COLOR_HIGHLIGHT));
    image.save(QStringLiteral("color_face.png"));

    send(CLRM_ALLOWDEFAULT, 1);
    send(CLRM_SETCOLOR, kDefaultColor);
    image = screen();
    const RECT face{5, 3, rc.right - bw - 5, rc.bottom - 3};
    // The control still has the focus, so the text is drawn in highlight colours. The count has a
    // lower limit and no exact value, since the number of inked pixels depends on the font.
    EXPECT_GT(inkPixels(image, control, face, GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)),
              20);
    image.save(QStringLiteral("color_default.png"));
}

TEST_F(ColorPickerTest, PalettePictureShowsSwatchesTheSelectionTheHotCellAndTheTexts)
{
    color::setCustomColor(0, 0x0A0B0C);
    send(CLRM_ALLOWDEFAULT, 1);
    send(CLRM_SETCOLOR, 0x808080);
    openByClick();
    // Taken before the mouse reaches the cell, to prove below that the tint comes from the hot
    // state.
    const QImage before = uitest::screenImage(paletteWindow());
    uitest::mouseMove(control, 0, 0);
    const RECT hotRect = palette()->cellRect({1, 2});
    POINT at{hotRect.left + 5, hotRect.top + 5};
    // The moves are sent to the control although the point lies over the palette, so the cell's
    // position is converted into the control's client coordinates.
    MapWindowPoints(paletteWindow(), control, &at, 1);
    uitest::mouseMove(control, at.x, at.y);
    EXPECT_EQ(palette()->hot(), (Cell{1, 2}));
    const QImage image = uitest::screenImage(paletteWindow());
    image.save(QStringLiteral("color_palette.png"));
    // Window coordinates: the client area starts inside the one-pixel border.
    const auto px = [&](const QImage& img, int x, int y) { return fromQRgb(img.pixel(x + 1, y + 1)); };
    const RECT sel = palette()->cellRect({7, 1});
    // COLORREF literals have blue in the top byte: 0xC56A31 is red 0x31, green 0x6A, blue 0xC5.
    // The three samples go inwards through the cell: the selection frame at 0, the swatch's own
    // frame at 3 and the colour at 6.
    EXPECT_EQ(px(image, sel.left, sel.top), COLORREF(0xC56A31));         // the selected frame
    EXPECT_EQ(px(image, sel.left + 6, sel.top + 6), COLORREF(0x808080)); // its swatch
    EXPECT_EQ(px(image, sel.left + 3, sel.top + 3), COLORREF(0x99A8AC)); // the swatch frame
    EXPECT_EQ(px(image, hotRect.left + 1, hotRect.top + 1), COLORREF(0xEED2C1));
    EXPECT_EQ(px(before, hotRect.left + 1, hotRect.top + 1), COLORREF(0xFFFFFF));
    const RECT custom = palette()->cellRect({0, color::kCustomRow});
    EXPECT_EQ(px(image, custom.left + 6, custom.top + 6), COLORREF(0x0A0B0C));
    const RECT unset = palette()->cellRect({1, color::kCustomRow});
    // A custom cell without a colour has a white swatch.
    EXPECT_EQ(px(image, unset.left + 6, unset.top + 6), COLORREF(0xFFFFFF));
    EXPECT_EQ(px(image, 75, palette()->layout().y1), COLORREF(0x99A8AC));
    // The two text cells, in the palette's font.
    const RECT other = palette()->cellRect({0, color::kOtherRow});
    const RECT dflt = palette()->cellRect({0, color::kDefaultRow});
    // Counts the pixels that look like black text on white in each row. More than 30 shows that a
    // text is there, without tying the test to particular glyph shapes.
    for (const RECT& r : {other, dflt}) {
        int ink = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (uitest::isInk(image.pixel(x + 1, y + 1), qRgb(0, 0, 0), qRgb(255, 255, 255)))
                    ++ink;
        EXPECT_GT(ink, 30);
    }
}

} // namespace colorpickertest
