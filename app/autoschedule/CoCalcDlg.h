#pragma once
// The automatic-scheduling window "自動スケジュール": a modeless window owned by the roster window
// through which the program runs the ward's engine. While the engine searches on its worker it
// polls it every 500 ms, shows the counts of the three levels, the step count, the CPU time and
// the rosters found, adds a sample to the progress graph and previews the best roster in the
// roster window; when the run ends it pages through the stored results, applies the one shown to
// the roster (one undo step of the roster window), writes the engine's report and can wait in
// the notification area. The roster document starts it (F5) and ends it when the ward closes.
#include "core/model/CoTypes.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/ImageList.h"
#include "platform/windows/Window.h"

#include <QString>

#include <array>
#include <map>
#include <memory>

class CMesk5Doc;
class CoCalcGraph;
class CoCalcListDlg;
class CoEngine;
class CoLevelLabel;
class CoRoster;
class CoScheduleInterface;

namespace calcdlg {

enum : int {
    IDD_CALC = 223,
    IDC_START = 1052,
    IDC_BEST = 1053,
    IDC_TIME = 1054,
    IDC_LEVEL0 = 1055,
    IDC_LEVEL1 = 1056,
    IDC_LEVEL2 = 1057,
    IDC_LEVELCAPTION = 1059,
    IDC_COUNT = 1058,
    IDC_STEP = 1061,
    IDC_NEXT = 1065,
    IDC_GRAPH = 1067,
    IDC_APPLY = 1068,
    IDC_REDUCE = 1019,
    IDC_AUTOVIEW = 1022,
    IDC_AUTOCHECK = 1023,
    IDC_TOOLBAR = 100,
};

// Toolbar commands and the tray menu's item.
enum : plat::UINT {
    CMD_START = 101,
    CMD_STOP = 102,
    CMD_PREVIOUS = 103,
    CMD_LIST = 104,
    CMD_NEXT = 105,
    CMD_APPLY = 106,
    CMD_REDUCE = 107,
    CMD_RESTORE = 10,
};

// Images of the toolbar strip.
enum : int { IMG_START = 0, IMG_REDUCE = 6, IMG_ENLARGE = 7, IMG_PAUSE = 8 };

} // namespace calcdlg

class CoCalcDlg
{
  public:
    CoCalcDlg();
    ~CoCalcDlg();
    CoCalcDlg(const CoCalcDlg&) = delete;
    CoCalcDlg& operator=(const CoCalcDlg&) = delete;

    // Makes the window (hidden, owned by the roster window) when it does not exist yet.
    void AttachDocument(CMesk5Doc* document);
    // The document is going: the run ends and the preview and marks are left alone.
    void DetachDocument();
    void ShowCalc();
    // Moves the window's top-left corner to (x, y) when both are above 0, else over the lower
    // right of the main window, clear of its menus and toolbar; fitted to the work area.
    void Place(int x, int y);
    // Whether the window has been placed, and so has a place worth keeping.
    bool Placed() const { return m_bPlaced; }
    // FALSE: no engine, the pre-run checks failed (they said why) or the engine's setup failed
    // (its message shown).
    plat::BOOL StartCalc();
    // FALSE when the engine does not run.
    plat::BOOL StopCalc();
    void EndCalc();
    // TRUE when the window may close: nothing running or unapplied, or the user agreed; the run
    // then ends (EndCalc). FALSE keeps the window and its results.
    plat::BOOL QueryEndCalc();
    // QueryEndCalc's questions without the end, for a close that has more to ask: a searching run
    // the user agrees to stop is stopped, and results the user gives up only leave the roster
    // window, so that a close cancelled later can keep them (KeepResults).
    plat::BOOL MayEndCalc();
    // A close MayEndCalc agreed to went no further: the results it gave up are shown again, to
    // apply.
    void KeepResults();
    // TRUE when no result of an ended run waits to be applied, or the user agreed to throw them
    // away (they are taken out of the roster window then); FALSE keeps them.
    plat::BOOL DiscardResults();
    // Whether a new run may start now: none runs or is ending, and none of the window's boxes is
    // open.
    bool MayStart() const;
    void AskStop();
    plat::BOOL SelectEngine();
    // Drops the engine of a ward about to close, unless it still runs.
    void ForgetEngine();
    plat::BOOL IsRunning() const;
    plat::BOOL IsPaused() const;
    void UpdateStartButton();
    // The results list chose a result: shown here and previewed in the roster window.
    void ShowResult(int index);
    void OnCommand(plat::UINT id);
    // id 1: the timer's tick; -1: a refresh of the shown result.
    void OnTimer(int id);
    void UpdatePaging();
    void MinimizeToTray();

    // Set when a ward opens: forbids applying.
    plat::BOOL m_bReadOnly = 0;
    // An engine handed in directly takes the place of the ward's engine list (tools and tests).
    void useEngine(CoEngine* engine) { m_pFixedEngine = engine; }

    plat::HWND hwnd() const { return m_hwnd; }
    CoEngine* engine() const { return m_pEngine; }
    CoCalcGraph* graph() const;
    CoCalcListDlg* resultsList() const { return m_pList.get(); }
    int shownIndex() const { return m_nShown; }
    int resultCount() const { return m_nResults; }
    bool inTray() const { return m_bInTray; }
    bool resultApplied() const { return m_bApplied; }
    bool calculationActive() const { return m_bActive; }
    bool reduced() const { return m_bReduced; }
    QString labelText(int id) const;
    bool commandEnabled(plat::UINT command) const;
    int commandImage(plat::UINT command) const;
    QString commandTip(plat::UINT command) const;
    const plat::Bitmap& levelBitmap(int level) const { return m_levelBitmaps[std::size_t(level)]; }
    plat::COLORREF levelColor(int level) const { return m_levelColors[std::size_t(level)]; }

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void createToolbar();
    void onEngineMessage(plat::WPARAM wParam, plat::LPARAM lParam);
    void onTrayMessage(plat::LPARAM lParam);
    void onCheckBox(int id);
    void toggleLayout();
    void restoreFromTray();
    void finishedButtons();
    void applyShown();
    void writeReport();
    void showSetupError();
    // A new preview of result `index`; in steps, its marks are counted between the window's
    // events (the run's ticks), else at once (a refresh the user asked for).
    void updatePreview(int index, bool inSteps);
    void stepCheck();
    void stopCheckSteps();
    // A run shorter than a tick still shows on the graph: its start and its end are samples too.
    void addEdgeSample();
    // Shows a box that tells of a run's end; no run starts while it is open.
    void showEndBox(const QString& text, plat::UINT style);
    // The best result's counts against the start's, for the end of a run; empty without a
    // result, or (when asked) when the result is not worse in the period.
    QString outcomeNote(bool onlyWhenWorse = false) const;
    // A free cell of the period without a duty.
    bool periodHasOpenCells() const;
    void writeReportPictures(const QString& reportFolder);
    void updateTray(int completeCount, const int breaks[3]);
    void setCommand(plat::UINT command, bool enabled);
    void setCommandLook(plat::UINT command, int image, const QString& tip);
    void enableItem(int id, bool enabled);
    void startTimer();
    void killTimer();
    int ask(const QString& text);
    CoScheduleInterface* service() const;
    plat::HWND mainWindow() const;

    CoEngine* m_pEngine = nullptr;
    CoEngine* m_pFixedEngine = nullptr;
    CMesk5Doc* m_pDocument = nullptr;
    plat::HWND m_hwnd = nullptr;
    plat::HWND m_toolbar = nullptr;

    // Results.
    CoRoster* m_pPreview = nullptr; // owned; the service holds it only while it previews it
    int m_nResults = 0;
    int m_nShown = 0;

    // Look.
    std::array<plat::Bitmap, 3> m_levelBitmaps;
    std::array<plat::COLORREF, 3> m_levelColors{};
    std::array<plat::Icon, 4> m_trayIcons;
    plat::ImageList m_toolImages{16, 15, 0x0001};
    std::map<plat::UINT, QString> m_tips;
    std::map<plat::UINT, int> m_images;
    plat::HMENU m_trayMenu = nullptr;
    int m_nTrayCounter = 0;
    int m_nShift = 0, m_nShrink = 0;

    // Flags.
    bool m_bInTray = false;
    bool m_bTrayMenu = false;
    bool m_bApplied = false;
    bool m_bReduced = false;
    bool m_bActive = false;
    bool m_bTimer = false;
    bool m_bCheckTimer = false;
    // The buttons show a run under way: from its start until its end message or a stop.
    bool m_bRunShown = false;
    bool m_bPlaced = false;
    bool m_bStartOpen = false;      // the roster the run started from had open cells
    bool m_bAfterUnapplied = false; // the run began while an earlier run's results waited unapplied
    bool m_bSearchEnded = false;    // the engine's end message was taken
    // Boxes of the window's own open: a question, the checks' or the setup's message before a
    // run, the end of a run. No run starts meanwhile, so a click or a key their loops take starts
    // none.
    int m_nOpenBoxes = 0;
    bool m_bDiscarded = false; // the user agreed to throw the ended run's results away
    // The current period's violations per level of the roster in force when the run began, as
    // the violation list counts them.
    std::array<int, 3> m_startCounts{};

    plat::UINT m_engineMessage = 0;
    plat::UINT m_trayMessage = 0;
    std::unique_ptr<CoCalcListDlg> m_pList;
};
