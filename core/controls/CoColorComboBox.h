#pragma once
// The colour control ("Vantor Color") and its palette popup ("Vantor ColorList"). The control's
// messages, mouse, keys, clipboard, undo and menu are in CoColorComboBox.cpp; the palette's
// layout, painting and keyboard walk in CoColorList.cpp; the colour dialog step in
// CoColorDialog.cpp.
//
// Reported to the parent: CTLN_CHANGED after a change by the user (a pick, the colour dialog,
// paste, undo) and after CLRM_SETCOLOR with a nonzero lParam.
#include "core/controls/ControlClass.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoColorProtocol.h"
#include "platform/graphics/Gdi.h"

#include <optional>
#include <span>
#include <vector>

namespace color {

using namespace plat;

// The standard edit commands of the context menu.
enum : UINT { kCmdCopy = 57634, kCmdPaste = 57637, kCmdUndo = 57643 };
constexpr int kCustomRow = 5;
constexpr int kOtherRow = 6;
constexpr int kDefaultRow = 7;
constexpr int kColorDialogTemplate = 2022;

// A palette cell (column, row); row 5 the custom colours, 6 "その他の色...", 7 "デフォルト色".
struct Cell
{
    int col = -1;
    int row = -1; // -1: no cell
    bool valid() const { return row >= 0 && col >= 0; }
    bool operator==(const Cell&) const = default;
};

// The process-wide palette: 40 fixed colours in rows 0-4, eight custom ones in row 5.
COLORREF paletteColor(Cell cell); // kDefaultColor for an unset custom cell or no colour cell
void setCustomColor(int index, COLORREF c);
// Writes the colour to the next custom cell; after cell 7 comes cell 0.
void addCustomColor(COLORREF c);
void resetCustomColors();
// The colour a value holds in the clipboard block: nothing for a damaged block (not 4 bytes,
// or a COLORREF with bits in its top byte other than the default colour's).
std::optional<COLORREF> colorFromBlock(std::span<const std::byte> block);

class CoColorComboBox;

class CoColorList : public WindowObject
{
  public:
    // The palette's layout values.
    struct Layout
    {
        int rowHeight = 26; // TR
        int top = 0;        // T: the fixed cells start below the default cell
        int y1 = 0;         // the separator above the custom row
        int y2 = 0;         // the separator above "その他の色..."
        int otherBottom = 0;
        int width = 152;
        int height = 0; // of the window
    };

    void setOwner(CoColorComboBox* owner) { m_owner = owner; }
    CoColorComboBox* owner() const { return m_owner; }
    const Layout& layout() const { return m_layout; }
    // Lays the palette out for the current custom colours and whether the default is offered.
    void relayout(bool allowDefault);
    // The layout grown (or shrunk) by the default cell's row.
    void growForDefault(bool allowDefault);
    RECT cellRect(Cell cell) const;
    Cell hitTest(POINT p) const;
    Cell hot() const { return m_hot; }
    Cell selected() const { return m_selected; }
    void recomputeSelected();
    void setHot(Cell cell);
    // An arrow key moves the hot cell through the logical rows.
    void moveHot(UINT vk);
    const Font& font() const { return m_font; }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void paintAll(Dc& dc);
    void drawCell(Dc& dc, Cell cell, bool hot) const;
    void drawCellNow(Cell cell, bool hot);

    CoColorComboBox* m_owner = nullptr;
    Cell m_hot;
    Cell m_selected;
    Layout m_layout;
    bool m_defaultAllowed = false;
    Font m_font; // the icon-title font
};

class CoColorComboBox : public ctl::ControlObject
{
  public:
    CoColorComboBox();
    ~CoColorComboBox() override;
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    COLORREF color() const { return m_color; }
    bool allowsDefault() const { return m_allowDefault; }
    // A palette cell chosen by the mouse or Enter.
    void pick(Cell cell);
    void closePalette();
    bool paletteVisible() const;
    HWND paletteWindow() const { return m_palette; }

    static UINT clipboardFormat();

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    enum class Notify { No, Yes };

    LRESULT windowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT create();
    CoColorList* palette() const;
    void setColor(COLORREF c, Notify notify);
    void userChange(COLORREF c);
    void openPalette();
    LRESULT togglePalette();
    LRESULT allowDefault(bool allow);
    RECT buttonRect() const;
    void drawButton(UINT state);

    void leftDown(POINT p);
    void mouseMove(POINT p);
    void keyDown(UINT vk);
    bool sysKeyDown(UINT vk);

    void copy();
    std::optional<COLORREF> readClipboard();
    void paste();
    void undo();
    void contextMenu(POINT screen);
    void runColorDialog();

    // Colour and history.
    COLORREF m_color = 0x0000FF;
    bool m_allowDefault = false;
    std::vector<COLORREF> m_history;
    bool m_undoing = false;

    // Look.
    ThemeHandle m_theme;
    int m_buttonWidth = 0;
    bool m_hot = false; // the mouse is over the control

    HWND m_palette = nullptr; // owned, destroyed with the control
    HMENU m_menu = nullptr;
    Bitmap m_pasteChecked;   // the clipboard colour's swatch
    Bitmap m_pasteUnchecked; // the menu colour
};

} // namespace color

BOOL RegisterColorClasses();
BOOL UnhookColorListHook();
