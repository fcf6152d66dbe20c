#pragma once
// The group list ("Vantor GroupList") with its drop-down ("Vantor GroupComboList"), and the group
// combo ("Vantor GroupCombo"). The list's rows, mouse, keys and hook are in CoGroupListBox.cpp,
// the drop-down in CoGroupComboList.cpp, the combo and its menu in CoGroupComboBox.cpp.
//
// Asked of the service: the group sets, once, at creation (the common ones, then for the list the
// open ward's). Reported to the parent: the list's GLBN_SETCHANGED and GLBN_ITEMSCHANGED after
// the user's choices (and after the messages that ask for them); the combo's CTLN_CHANGED after
// the user chose an item.
#include "core/controls/ControlClass.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/OwnerDraw.h"

#include <vector>

class CoGroupSet;
class CoGroupItem;

namespace grp {

using namespace plat;

constexpr int kScrollId = 1;
constexpr UINT_PTR kHoverTimer = 1;
constexpr UINT kHoverDelay = 500;
constexpr UINT kMenuTimerDelay = 50;
constexpr int kChooserRows = 8;

class CoGroupListBox;

// The drop-down: the sets (each opening its items after a rest of the pointer) or the items of
// the chosen set.
class CoGroupComboList : public WindowObject
{
  public:
    enum class Mode { Sets, Items };
    struct Entry
    {
        bool expanded = false;
        CoGroupSet* set = nullptr;   // a set entry
        CoGroupItem* item = nullptr; // an item entry; neither: the empty entry
        int setId = 0;
    };

    explicit CoGroupComboList(CoGroupListBox* owner) : m_owner(owner) {}

    void open(Mode mode, std::vector<Entry> entries, int hot);
    Mode mode() const { return m_mode; }
    const std::vector<Entry>& entries() const { return m_entries; }
    int hot() const { return m_hot; }
    int top() const;
    // The entry under a client point; -1 outside the entries.
    int entryAt(POINT p) const;
    void pick(int index);
    void keyDown(UINT vk);

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    int rowHeight() const;
    int visibleRows() const;
    void setHot(int index);
    void toggle(int index);
    void updateScroll();
    void scrollTo(int top);
    void ensureVisible(int index);
    void restartHover();

    CoGroupListBox* m_owner;
    Mode m_mode = Mode::Sets;
    std::vector<Entry> m_entries;
    int m_hot = -1;
    int m_hoverEntry = -1;
    int m_top = 0;
    POINT m_last{-1, -1};
};

class CoGroupListBox : public ctl::ControlObject
{
  public:
    CoGroupListBox();
    ~CoGroupListBox() override;
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    HFONT font() const { return m_font; }
    int rowHeight() const { return m_rowHeight; }
    int buttonWidth() const { return m_buttonWidth; }
    HWND dropDown() const { return m_dropDown; }
    bool dropped() const;
    const std::vector<CoGroupSet*>& sets() const { return m_sets; }
    const std::vector<int>& items() const { return m_items; }
    int selectedRow() const { return m_selected; }
    int scrollPos() const { return m_scroll; }
    bool missingSet() const { return m_missing; }

    // What the drop-down reports: a set chosen (set mode), an item for the selected row (item
    // mode, 0: the empty entry), an item of another set (set mode).
    void chooseSet(int setId);
    void chooseItem(int itemId);
    void chooseSetAndItem(int setId, int itemId);
    void closeDropDown();
    // The drop-down's scroll bar let the capture go at the end of a scroll.
    void takeCaptureBack();

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    LRESULT create(WPARAM wParam, LPARAM lParam);
    CoGroupSet* chosenSet() const; // null without a set or when it is missing
    void setGroupSet(int setId, bool notify);
    LRESULT addItem(int itemId, bool notify);
    void layout();
    void updateScroll();
    void scrollTo(int pos);
    void scrollRequest(WORD request);
    void ensureVisible(int row);
    RECT rowRect(int row) const;
    RECT headerButton() const;
    RECT rowButton(int row) const;
    void paintRow(Dc& dc, int row) const;
    void drawButton(int part, UINT state);
    void setHover(int part);
    void leftDown(POINT p);
    void leftUp(POINT p);
    void mouseMove(POINT p);
    bool keyDown(UINT vk);
    void dropKey(); // F4, Alt+Up and Alt+Down with the drop-down closed
    void openSetChooser();
    void openItemChooser();
    void showDropDown();
    void selectRow(int row);
    void replaceSelected(int itemId);

    std::vector<CoGroupSet*> m_sets;
    int m_setId = 0;
    bool m_missing = true;
    std::vector<int> m_items;
    int m_selected = -1;
    int m_scroll = 0;

    HFONT m_font = nullptr;
    int m_rowHeight = 0;
    int m_buttonWidth = 16;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_visibleRows = 0;
    int m_hover = 0; // 0 none, 1 the header, 2 the selected row
    HWND m_scrollBar = nullptr;
    HWND m_dropDown = nullptr;
    ThemeHandle m_theme;
};

// The group combo: one item of the common group sets, chosen through an owner-drawn menu in
// which a set shows its items when the pointer rests on it.
class CoGroupComboBox : public ctl::ControlObject
{
  public:
    CoGroupComboBox();
    ~CoGroupComboBox() override;
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    int setIndex() const { return m_set; }
    int itemIndex() const { return m_item; }
    HMENU menu() const { return m_menu; }

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    LRESULT create(WPARAM wParam, LPARAM lParam);
    LRESULT setSel(int setId, int itemId);
    LRESULT getSel() const;
    RECT buttonRect() const;
    void drawButton(UINT state);
    void openMenu();
    void buildMenu();
    void measureItem(MEASUREITEMSTRUCT* mis) const;
    void drawItem(const DRAWITEMSTRUCT* dis);
    void hoverTick();
    void toggleSet(int setIndex);
    void choose(UINT id);

    std::vector<CoGroupSet*> m_sets;
    int m_set = -1;
    int m_item = -1;
    HFONT m_font = nullptr;
    int m_buttonWidth = 16;
    bool m_hot = false;
    bool m_reopenGuard = false;
    HMENU m_menu = nullptr;
    std::vector<bool> m_expanded;
    int m_hoverSet = 0; // the menu ID of the hovered set entry, 0 none
    DWORD m_hoverStart = 0;
    ThemeHandle m_theme;
};

// Command ids of the combo's menu: sets (index + 1) and their items ((set + 1) * 0x10000 + item + 1).
constexpr UINT setEntryId(int setIndex)
{
    return UINT(setIndex + 1);
}
constexpr UINT itemEntryId(int setIndex, int itemIndex)
{
    return UINT(setIndex + 1) * 0x10000u + UINT(itemIndex + 1);
}

} // namespace grp

BOOL RegisterGroupListClasses();
BOOL RegisterGroupComboClass();
BOOL UnhookGroupListHook();
