#pragma once
// The roster view's hover tip: a second after the pointer comes to rest on a new place of the
// view it shows what lies there (a day's information text, a total's description, a name its
// column cuts, or for a cell
// the duty a click would enter with the staff member's wishes for that day), follows the pointer
// while it shows, and hides when the pointer leaves the view or nothing is to be shown. Over
// total cells it puts the staff or days the total counts into the main frame's message pane.
// The view tells it every mouse move and leave, and hides it when it loses the focus, opens its
// context menu or ends its input mode.
#include "app/roster/RosterHit.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/TipWindow.h"

#include <QString>

#include <vector>

class CMesk5View;

class CoToolWnd : public plat::TipWindow
{
  public:
    static constexpr char16_t kClassName[] = u"CoToolWnd";
    static constexpr plat::UINT kShowMillis = 1000;
    static constexpr plat::UINT kFadeMillis = 200;
    static constexpr plat::UINT_PTR kShowTimer = 1;
    // The widest line of a name's tip, in full-width letters.
    static constexpr int kNameLineLetters = 40;

    // The window class, by the program at start; a class of that name is replaced.
    static bool RegisterWindowClass();

    // Made hidden, 10 x 10, owned by the view.
    bool Create(CMesk5View* view);
    // A mouse move at `point` (view coordinates) over `hit`; `leaving` when the mouse left the view.
    void Track(plat::POINT point, const RosterHit& hit, plat::BOOL leaving);
    // The size (0 x 0: nothing to show), line height and shape for the stored hit.
    void Measure();
    void Paint(plat::HDC dc);
    void UpdateStatusText();
    // The texts of UpdateStatusText for a hit; empty over anything but a total cell.
    QString StatusText(const RosterHit& hit) const;
    // Hidden, with no showing pending.
    void Hide();
    // After a change of what the stored hit shows (input mode, current duty): measured and
    // redrawn where it shows, hidden when nothing is left to show.
    void Refresh();
    void SetEnabled(plat::BOOL enabled);

    CMesk5View* m_pView = nullptr;
    plat::POINT m_ptScreen{};
    RosterHit m_hit;
    plat::BOOL m_bTracking = 0;
    int m_nWidth = 0, m_nHeight = 0;
    int m_nLineHeight = 0;
    plat::BOOL m_bEnabled = 0;
    int m_nBoxWidth = 0, m_nBoxHeight = 0; // the duty box; 0 without an input mode

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    void onShowTimer();
    // At the pointer, one cell to the right and below, inside the desktop.
    void place();
    bool mayShow() const;
    struct WishLine
    {
        QString markup; // the level's icon, then the name
        bool named = false;
    };
    // The wishes of the stored cell; none without the requested-duty set.
    std::vector<WishLine> wishLines() const;
    void paintCell(plat::Dc& dc, const plat::RECT& inner);
};
