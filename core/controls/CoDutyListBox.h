#pragma once
// The duty strip ("Vantor Duty"): an ordered list of distinct duty IDs with one blank line at
// the end, each line picked from a drop-down of the open ward's duties in use. Messages, the
// list and the clipboard live in CoDutyListBox.cpp, painting in CoDutyListBoxPaint.cpp.
//
// Asked of the service: the open ward's duties, once, when the window is created. Reported to
// the parent: CTLN_CHANGED after the user picked or cleared a line, pasted, cut or cleared the
// list; the DLM_ messages of the dialog's code change the list without a report.
#include "core/controls/ControlClass.h"
#include "core/controls/ThemeApi.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/OwnerDraw.h"

#include <optional>
#include <span>
#include <vector>

class CoDuties;

namespace duty {

using namespace plat;

// The copy command numbers of the shared context menu (the standard edit commands).
enum : UINT { kCmdClear = 57632, kCmdCopy = 57634, kCmdCut = 57635, kCmdPaste = 57637 };
constexpr int kComboId = 1;
constexpr int kBlankId = 1;   // the ID that stands for no duty
constexpr int kUnknownId = 2; // the duty shown for an ID the ward does not know

// The entries a clipboard block holds, as the strip takes them: duplicates and inner blank
// entries dropped and the blank entry last. Empty for a damaged block: shorter than its count
// says, a count of zero or less, or an ID of zero or less.
std::vector<int> entriesFromBlock(std::span<const std::byte> block);

class CoDutyListBox : public ctl::ControlObject
{
  public:
    CoDutyListBox();
    ~CoDutyListBox() override;
    void adjustStyles(DWORD& style, DWORD& exStyle) override;

    // The clipboard format shared by every strip (0 before the class is registered).
    static UINT clipboardFormat();

  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void paint(Dc& dc) override;

  private:
    enum class Notify { No, Yes };

    LRESULT windowMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT create();
    int entryCount() const { return int(m_entries.size()); }
    bool lastLine(int i) const { return i == entryCount() - 1; }
    bool focused() const;

    // ---- the list ----
    LRESULT addDuty(int id);
    LRESULT isComplete() const;
    LRESULT hasUnknown() const;
    // Replaces every entry; the current entry becomes 0.
    void replaceEntries(std::vector<int> entries, Notify notify);
    // The current line takes the ID: 1 removes it unless it is the blank line.
    void setCurrentId(int id);

    // ---- clipboard and context menu ----
    bool copy();
    void paste();
    void cut();
    void clear();
    void contextMenu(POINT screen);
    void command(UINT id);

    // ---- geometry ----
    int visibleLines() const;
    int lastTop() const;
    RECT lineRect(int i) const; // entry i in client coordinates
    RECT buttonRect(int i) const;
    int lineAt(int y) const; // -1 below the entries
    void layout();
    void scrollTo(int top);
    void scrollRequest(WORD request);
    void ensureVisible(int i);
    void invalidateLine(int i);

    // ---- input ----
    void leftDown(POINT p);
    void mouseMove(POINT p);
    void setHot(bool hot);
    bool keyDown(UINT vk); // whether the key was the strip's
    bool sysKeyDown(UINT vk);

    // ---- drop-down ----
    bool dropped() const;
    void toggleDropDown();
    void openDropDown();
    void comboCommand(WORD code);
    void measureItem(MEASUREITEMSTRUCT* mis) const;
    void drawItem(const DRAWITEMSTRUCT* dis) const;

    // ---- painting (CoDutyListBoxPaint.cpp) ----
    void paintLine(Dc& dc, int i) const;
    void drawDutyBox(Dc& dc, const RECT& box, int id) const;
    QString dutyName(int id) const;

    // Entries: duty IDs, distinct, the blank entry (ID 1) last.
    std::vector<int> m_entries{kBlankId};
    int m_current = 0;
    CoDuties* m_duties = nullptr; // the ward's, not owned; null without an open ward

    // Scrolling and look.
    int m_top = 0; // the first visible entry
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    int m_lineHeight = 10;
    int m_buttonWidth = 0;
    HFONT m_font = nullptr;
    bool m_hot = false;     // the mouse is over the current line
    bool m_pressed = false; // the current line's button opened the drop-down
    ThemeHandle m_theme;

    HWND m_combo = nullptr; // never shown itself: only its list drops
};

} // namespace duty

BOOL RegisterDutyListClass();
