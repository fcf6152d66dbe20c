#pragma once
// The duty palette "勤務ボックス": a floating tool window beside the main window that lists the
// ward's duties in use, each with its shortcut key, its planned, fixed and actual looks and its
// name. A double click on a row enters that duty into the active roster view; the headers 予, 固
// and 実 run the view's three input-mode commands; the keys typed into it are the roster's. Closing
// it only hides it. It belongs to the application, which creates it after the main frame; the
// frame moves it along with itself.
#include "platform/graphics/Geometry.h"
#include "platform/windows/Hooks.h"
#include "platform/windows/MinMaxInfo.h"
#include "platform/windows/Window.h"

#include <QString>

#include <memory>

class CoCollection;
class CMesk5View;

class CoDutyList
{
  public:
    static constexpr char16_t kClassName[] = u"CoDutyList";
    static constexpr char16_t kTitle[] = u"勤務ボックス";
    static constexpr int kGridId = 1;

    CoDutyList();
    ~CoDutyList();
    CoDutyList(const CoDutyList&) = delete;
    CoDutyList& operator=(const CoDutyList&) = delete;

    // Hidden, 200 x 300, its top-left corner at the owner's top-right corner.
    bool Create(plat::HWND mainFrame);
    plat::HWND hwnd() const { return m_hwnd; }
    plat::HWND grid() const { return m_grid; }

    // Binds the grid to the duties (those in use) and makes row 0 current without a report.
    void SetDuties(CoCollection* duties);
    // The duty id of that row, -1 when there is none.
    int GetDutyAt(int row) const;
    int GetCurrentRow() const;
    int GetRowCount() const;
    // Mode 1, 2 or 3 shows that header pressed and the others released; any other releases all.
    void SetInputMode(int mode);
    void SetReadOnly(plat::BOOL readOnly);
    // Blended in and out over 200 ms where the screen can; showing leaves the keyboard with the
    // main window.
    void ShowPalette();
    void HidePalette();
    bool isShown() const { return m_bShown; }
    // A turn of the wheel: sent on to the active view when `screen` lies over it, otherwise the
    // next (negative delta) or previous row becomes current, wrapping round. (-1, -1): no point.
    void OnMouseWheel(plat::UINT keys, int delta, plat::POINT screen);
    // The main frame moved or was sized: the palette keeps its offset from the main window's
    // top-left corner, or from its top-right corner when it sits on the right. One left whole on
    // the work area stays so, below the caption of a frame it is pushed over, so a maximised frame
    // leaves it in sight and the restored one finds it back at its place.
    void FollowMainFrame();
    // The palette put at `place`, its place beside the main window standing at `mainAt` (the
    // main window's restored rectangle), as if the user had put it there; shown beside the main
    // window where it stands now.
    void Place(const plat::RECT& place, const plat::RECT& mainAt);
    // Where the palette stands beside the main window standing at `mainAt`.
    plat::RECT PlaceBeside(const plat::RECT& mainAt) const;
    plat::SIZE minimumGridSize() const { return m_minGrid; }

    // Kept in the options as "DutyRight" and "DutyView".
    bool m_bRight = true;
    bool m_bShown = false;

  private:
    static plat::LRESULT proc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void onCreate();
    // Whether the main window may take the keyboard: shown, not minimised, and held by no dialog.
    bool rosterTakesKeys() const;
    // A key typed into the palette (no system key) is the roster's: the palette hands the keyboard
    // back at once and the key goes on to the roster's focus, through its accelerators.
    bool passKeyToRoster(plat::MSG& msg);
    void onSize();
    void onMoved();
    // Side and offset taken from the palette at `mine` beside the main window at `main`.
    void learnPlace(const plat::RECT& mine, const plat::RECT& main);
    void moveTo(const plat::RECT& r);
    void keepGridMinimum(plat::MINMAXINFO& info) const;
    void onGridReport(struct CoGridNotify* nm);
    CMesk5View* activeView() const;

    plat::HWND m_hwnd = nullptr;
    plat::HWND m_grid = nullptr;
    plat::HWND m_mainFrame = nullptr;
    plat::SIZE m_minGrid{};
    // Its top-left corner from the main window's top-left corner, or top-right on the right side.
    plat::POINT m_offset{};
    plat::RECT m_rcShown{};  // where it was put last, by the program or the user
    bool m_bInSight = false; // the user left it whole on the work area
    bool m_bMoving = false;
    bool m_bReadOnly = false;
    QString m_keyText;
    std::unique_ptr<plat::TranslatorScope> m_keys;
};
