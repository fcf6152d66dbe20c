// The automatic-scheduling window: its life, the run's start and end, the timer and the engine's
// finish message. Its commands, layout and notification area live in CoCalcDlgCommands.cpp, its
// report in CoCalcDlgReport.cpp.
#include "app/autoschedule/CoCalcDlg.h"

#include "app/autoschedule/CalcPictures.h"
#include "app/autoschedule/CalcTexts.h"
#include "app/autoschedule/CoCalcGraph.h"
#include "app/autoschedule/CoCalcListDlg.h"
#include "app/autoschedule/CoLevelLabel.h"
#include "app/autoschedule/SetupErrorText.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Options.h"
#include "app/shell/Mesk5App.h"
#include "app/shell/ScreenFit.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/Toolbar.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/menus/Menu.h"
#include "platform/system/AtomTable.h"
#include "platform/tray/TrayIcon.h"
#include "platform/windows/Animate.h"
#include "platform/windows/Input.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Timer.h"

using namespace plat;
using namespace calcdlg;

namespace {

constexpr UINT_PTR kCalcTimer = 1;
constexpr UINT kCalcTick = 500;
// The steps of a preview's check: each counts for a few milliseconds, then the window goes on.
constexpr UINT_PTR kCheckTimer = 2;
constexpr int kCheckStepMillis = 8;
constexpr UINT kStyleNotice = 48;         // exclamation, OK
constexpr UINT kCalcQuestionStyle = 0x31; // exclamation, OK and Cancel

// Counts a box of the window's own as open while it lives. Like every modal dialog, the box holds
// the program's other windows meanwhile: no ward opens or closes beneath it, and no run starts.
class OpenBox
{
  public:
    // A count and not a flag, so that boxes may nest; MayStart refuses a run until it is back at
    // 0.
    explicit OpenBox(int& count) : m_count(count) { ++m_count; }
    ~OpenBox() { --m_count; }
    OpenBox(const OpenBox&) = delete;
    OpenBox& operator=(const OpenBox&) = delete;

  private:
    int& m_count;
};

const DialogItem kCalcItems[] = {
    {CoCalcGraph::kClassName, u"", IDC_GRAPH, 4, 16, 192, 84, WS_VISIBLE},
    // The level figures are amounts, which a user would otherwise take for the violation list's
    // entries.
    {WC_STATIC, calctexts::kLevelCaption, IDC_LEVELCAPTION, 4, 102, 192, 8,
     WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
    {CoLevelLabel::kClassName, u"", IDC_LEVEL0, 4, 112, 62, 12, WS_VISIBLE},
    {CoLevelLabel::kClassName, u"", IDC_LEVEL1, 69, 112, 62, 12, WS_VISIBLE},
    {CoLevelLabel::kClassName, u"", IDC_LEVEL2, 134, 112, 62, 12, WS_VISIBLE},
    {CoLevelLabel::kClassName, u"", IDC_STEP, 4, 127, 94, 12, WS_VISIBLE},
    {CoLevelLabel::kClassName, u"", IDC_TIME, 102, 127, 94, 12, WS_VISIBLE},
    {CoLevelLabel::kClassName, u"", IDC_COUNT, 134, 2, 62, 11, WS_VISIBLE},
    {WC_BUTTON, u"定期的に最良の勤務表を表示する", IDC_AUTOVIEW, 4, 143, 192, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"違反を表示する", IDC_AUTOCHECK, 4, 155, 192, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"開始", IDC_START, 4, 168, 36, 12, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"最良", IDC_BEST, 42, 168, 36, 12, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"次", IDC_NEXT, 80, 168, 36, 12, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"適用", IDC_APPLY, 118, 168, 36, 12, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"縮小", IDC_REDUCE, 156, 168, 36, 12, kDlgTab | BS_AUTOCHECKBOX},
};
const DialogTemplate kCalcTemplate{IDD_CALC,
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_SETFONT |
                                       DS_MODALFRAME,
                                   0,
                                   0,
                                   0,
                                   200,
                                   168,
                                   u"自動スケジュール",
                                   u"MS UI Gothic",
                                   9,
                                   kCalcItems};

} // namespace

// The level colours are read back from the pictures' top-left pixels, so what levelColor gives out
// matches the picture. No window exists yet: m_hwnd stays null until AttachDocument.
CoCalcDlg::CoCalcDlg()
{
    m_engineMessage = RegisterWindowMessage(u"Vantor Engine Message");
    m_trayMessage = RegisterWindowMessage(u"Vantor Tray Message");
    for (int level = 0; level < 3; ++level) {
        m_levelBitmaps[std::size_t(level)] = calcpictures::levelBitmap(level);
        Dc dc;
        dc.selectBitmap(m_levelBitmaps[std::size_t(level)]);
        m_levelColors[std::size_t(level)] = dc.getPixel(0, 0);
    }
    m_trayIcons = calcpictures::trayIcons();
    m_toolImages.addMasked(calcpictures::calcToolStrip(), calcpictures::kSeeThrough);
    m_trayMenu = CreatePopupMenu();
    AppendMenu(m_trayMenu, MF_STRING, CMD_RESTORE, u"画面表示");
}

// The timers and the notification icon are identified by the window, so they are removed while it
// still exists. The service drops the preview before the roster is deleted, since it may hold that
// same pointer.
CoCalcDlg::~CoCalcDlg()
{
    if (m_bTimer && m_hwnd)
        KillTimer(m_hwnd, kCalcTimer);
    if (m_bCheckTimer && m_hwnd)
        KillTimer(m_hwnd, kCheckTimer);
    if (m_bInTray && m_hwnd) {
        NOTIFYICONDATA data;
        data.hWnd = m_hwnd;
        data.uID = 1;
        Shell_NotifyIcon(NIM_DELETE, &data);
    }
    if (CoScheduleInterface* s = service(); s && m_pPreview)
        s->SetPreviewRoster(nullptr);
    if (m_pPreview)
        m_pPreview->Delete();
    m_pList.reset();
    if (m_hwnd && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    if (m_trayMenu)
        DestroyMenu(m_trayMenu);
}

// The document's schedule comes first, then the application's; null comes back when there is
// neither, and callers have to allow for it.
CoScheduleInterface* CoCalcDlg::service() const
{
    if (m_pDocument)
        return m_pDocument->schedule();
    CMesk5App* app = CMesk5App::instance();
    return app ? app->m_pSchedule : nullptr;
}

HWND CoCalcDlg::mainWindow() const
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->mainFrameWindow() : nullptr;
}

CoCalcGraph* CoCalcDlg::graph() const
{
    return CoCalcGraph::fromWindow(GetDlgItem(m_hwnd, IDC_GRAPH));
}

QString CoCalcDlg::labelText(int id) const
{
    CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, id));
    return label ? label->text() : QString();
}

// The window is made once: a later attach only changes m_pDocument. Both control classes are
// registered first because the template names them, and the dialog could not be created without
// them.
void CoCalcDlg::AttachDocument(CMesk5Doc* document)
{
    m_pDocument = document;
    if (m_hwnd)
        return;
    CoCalcGraph::registerClass();
    CoLevelLabel::registerClass();
    m_hwnd = CreateDialogIndirectParam(nullptr, &kCalcTemplate, mainWindow(), dialogProc,
                                       reinterpret_cast<LPARAM>(this));
}

// m_pDocument is cleared last, because service() and stopCheckSteps() still work through it.
// m_bRunShown is cleared here since this path skips finishedButtons; left set, it would make
// MayStart refuse the next run.
void CoCalcDlg::DetachDocument()
{
    if (IsRunning()) {
        if (IsPaused())
            m_pEngine->Resume();
        m_pEngine->Stop();
    }
    m_bRunShown = false;
    stopCheckSteps();
    if (CoScheduleInterface* s = service(); s && m_pPreview)
        s->SetPreviewRoster(nullptr);
    m_pDocument = nullptr;
}

// WM_INITDIALOG carries the object passed by AttachDocument. m_hwnd is set here, before the
// creation call returns, so that handle() can use it during initialisation. Messages sent earlier
// find no object and get FALSE, the default handling.
INT_PTR CoCalcDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        reinterpret_cast<CoCalcDlg*>(lParam)->m_hwnd = dlg;
    }
    auto* self = reinterpret_cast<CoCalcDlg*>(GetWindowLongPtr(dlg, DWLP_USER));
    return self ? self->handle(msg, wParam, lParam) : FALSE;
}

// The check boxes are set from the options only when the window really appears, so a call while it
// is visible leaves the user's ticks as they are. With a run under way, an edge sample refills the
// graph just emptied and the tick is started again.
void CoCalcDlg::ShowCalc()
{
    if (!m_hwnd)
        return;
    if (m_pList)
        m_pList->Hide();
    if (CoCalcGraph* g = graph())
        g->Reset();
    for (int id : {IDC_LEVEL0, IDC_LEVEL1, IDC_LEVEL2, IDC_TIME, IDC_STEP, IDC_COUNT})
        if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, id)))
            label->setText(QString());
    // In the notification area the window waits there until it is brought back.
    if (!IsWindowVisible(m_hwnd) && !m_bInTray) {
        if (!m_bPlaced)
            Place(-1, -1);
        // Blends in where the screen can, else appears at once; either way it leaves the roster
        // window active.
        AnimateWindow(m_hwnd, 200, AW_BLEND);
        const Options* options = m_pDocument ? m_pDocument->m_pOptions : nullptr;
        CheckDlgButton(m_hwnd, IDC_AUTOCHECK, options && options->AutoCheck ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hwnd, IDC_AUTOVIEW, options && options->AutoView ? BST_CHECKED : BST_UNCHECKED);
    }
    if (IsRunning()) {
        addEdgeSample();
        UpdateStartButton();
        startTimer();
    }
}

// A client corner at screen (1000, 700) and a window of 300 by 200 give x = 1000 - 300 - 24 = 676
// and y = 700 - 200 - 24 = 476. If the default place is needed and there is no main window,
// nothing moves and m_bPlaced stays false, so ShowCalc tries again next time.
void CoCalcDlg::Place(int x, int y)
{
    const HWND main = mainWindow();
    if (!m_hwnd || ((x <= 0 || y <= 0) && !main))
        return;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    const int width = int(r.right - r.left), height = int(r.bottom - r.top);
    if (x <= 0 || y <= 0) {
        // A margin off the roster's lower right corner, clear of the scroll bar.
        constexpr int kMargin = 24;
        RECT client{};
        GetClientRect(main, &client);
        POINT corner{client.right, client.bottom};
        ClientToScreen(main, &corner);
        x = int(corner.x) - width - kMargin;
        y = int(corner.y) - height - kMargin;
    }
    RECT at{x, y, x + width, y + height};
    FitRectToWorkArea(at, TRUE);
    SetWindowPos(m_hwnd, nullptr, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bPlaced = true;
}

// Takes the engine handed in through useEngine, else the first in the service's list marked as in
// use. m_pEngine is cleared first, so this must not be called during a search: IsRunning would
// lose sight of it.
BOOL CoCalcDlg::SelectEngine()
{
    m_pEngine = nullptr;
    if (m_pFixedEngine) {
        m_pEngine = m_pFixedEngine;
        return 1;
    }
    CoScheduleInterface* s = service();
    CoEngines* engines = nullptr;
    if (!s || !s->GetEngines(&engines) || !engines)
        return 0;
    for (int i = 0; i < engines->GetCount(); ++i) {
        CoItem* item = engines->GetItem(i);
        if (item && item->GetIsUse()) {
            m_pEngine = static_cast<CoEngine*>(item);
            return 1;
        }
    }
    return 0;
}

// A running engine is kept so that it can still be stopped.
void CoCalcDlg::ForgetEngine()
{
    if (m_pEngine && !m_pEngine->IsRunning() && m_pEngine != m_pFixedEngine)
        m_pEngine = nullptr;
}

BOOL CoCalcDlg::IsRunning() const
{
    // The end message comes from the worker just before it exits: once it is taken, the run is
    // over for the window, however soon the thread goes.
    return m_pEngine && !m_bSearchEnded && m_pEngine->IsRunning() ? 1 : 0;
}

BOOL CoCalcDlg::IsPaused() const
{
    return IsRunning() && m_pEngine->IsPaused() ? 1 : 0;
}

void CoCalcDlg::UpdateStartButton()
{
    SetDlgItemText(m_hwnd, IDC_START, IsRunning() ? u"中止" : u"開始");
}

// Setting a timer id that is already in use replaces that timer, so a second call leaves only one.
// m_bTimer tells the destructor whether one is left to kill.
void CoCalcDlg::startTimer()
{
    SetTimer(m_hwnd, kCalcTimer, kCalcTick);
    m_bTimer = true;
}

void CoCalcDlg::killTimer()
{
    KillTimer(m_hwnd, kCalcTimer);
    m_bTimer = false;
}

// Without a service no box can be shown and the answer counts as Cancel, so nothing is stopped or
// given up.
int CoCalcDlg::ask(const QString& text)
{
    CoScheduleInterface* s = service();
    const OpenBox open(m_nOpenBoxes);
    return s ? s->ShowMessage(m_hwnd, text, kCalcQuestionStyle) : IDCANCEL;
}

// m_bRunShown covers the gap in which the engine's thread may have gone while its finish message
// still waits: IsRunning is false by then, but the old run's end has not been handled.
bool CoCalcDlg::MayStart() const
{
    return !IsRunning() && !m_bRunShown && m_nOpenBoxes == 0;
}

// Asks only when there is something to lose: results of an ended run, neither applied nor given up
// already, in an open ward that may be written to. Agreement takes away the preview and its marks
// but does not touch the engine's results, which is what lets KeepResults bring them back.
BOOL CoCalcDlg::DiscardResults()
{
    CoScheduleInterface* s = service();
    if (!s || !s->IsWardOpen() || !m_bActive || IsRunning() || m_nResults < 1 || m_bApplied || m_bReadOnly ||
        m_bDiscarded)
        return 1;
    if (ask(QStringLiteral("計算結果を破棄しますか")) != IDOK)
        return 0;
    m_bDiscarded = true;
    stopCheckSteps();
    s->SetPreviewRoster(nullptr);
    if (m_pDocument) {
        m_pDocument->OnClearViolations();
        m_pDocument->UpdateAllViews(HINT_VIOLATIONS);
    }
    return 1;
}

// Whatever can refuse comes before the run's flags change, so a failed start leaves m_bActive,
// m_nResults and the buttons as they were. By the time the engine's setup can fail, however, the
// preview has already been dropped.
BOOL CoCalcDlg::StartCalc()
{
    // An earlier run's results not applied, whether given up just now or before.
    const bool afterUnapplied = m_bActive && !m_bApplied && m_nResults > 0;
    if (!MayStart() || !DiscardResults())
        return 0;
    if (m_pList)
        m_pList->Hide();
    if (!SelectEngine())
        return 0;
    CoScheduleInterface* s = service();
    CMesk5App* app = CMesk5App::instance();
    if (!s || !m_hwnd)
        return 0;
    CoConditionSets* conditions = nullptr;
    s->GetPeriodConditions(&conditions, 1);
    if (app) {
        const OpenBox open(m_nOpenBoxes);
        if (!app->CheckSettings(0, conditions))
            return 0;
    }
    // The run starts from the roster in force and is weighed against it, never against a result
    // still only previewed.
    stopCheckSteps();
    s->SetPreviewRoster(nullptr);
    m_startCounts = m_pDocument ? m_pDocument->CountPeriodViolations() : std::array<int, 3>{};
    // Kept for outcomeNote: when cells were open, the end message gives the best result's counts
    // without weighing them against the start.
    m_bStartOpen = periodHasOpenCells();
    m_bAfterUnapplied = afterUnapplied;
    if (!m_pEngine->Start(m_hwnd, conditions)) {
        showSetupError();
        return 0;
    }
    // Until this is cleared IsRunning answers no, whatever the engine says.
    m_bSearchEnded = false;
    m_bDiscarded = false;
    m_bActive = true;
    m_bRunShown = true;
    s->SetCalculating(1);
    m_bApplied = false;
    if (CoCalcGraph* g = graph())
        g->Reset();
    addEdgeSample();
    m_nShown = 0;
    // A provisional count; finishedButtons replaces it with the engine's own.
    m_nResults = 1;
    startTimer();
    for (int id : {IDC_BEST, IDC_NEXT, IDC_APPLY})
        enableItem(id, false);
    setCommandLook(CMD_START, IMG_PAUSE, QStringLiteral("停止"));
    setCommand(CMD_STOP, true);
    for (UINT id : {CMD_PREVIOUS, CMD_LIST, CMD_NEXT, CMD_APPLY})
        setCommand(id, false);
    UpdateStartButton();
    const Options* options = m_pDocument ? m_pDocument->m_pOptions : nullptr;
    if (options && options->CalcWindow == 1)
        ShowWindow(mainWindow(), SW_MINIMIZE);
    else if (options && options->CalcWindow == 2)
        MinimizeToTray();
    return 1;
}

// The message is owned by the roster window, not by this one, and the application's other frames
// stay disabled until it is closed.
void CoCalcDlg::showSetupError()
{
    CoScheduleInterface* s = service();
    if (!s || !m_pEngine)
        return;
    const QString text = calctexts::setupErrorText(*s, *m_pEngine);
    CMesk5App* app = CMesk5App::instance();
    const OpenBox open(m_nOpenBoxes);
    if (app)
        app->DisableOtherFrames(0);
    s->ShowMessage(mainWindow(), text, kStyleNotice);
    if (app)
        app->EnableOtherFrames();
}

// A tick asks for result 0, adds it to the graph and renews the preview only if the roster window
// can be seen and the check box asks for it. A refresh (-1) asks for the shown result, leaves the
// graph alone and renews the preview whatever the check box says, counting its marks in one go.
void CoCalcDlg::OnTimer(int id)
{
    if (!m_pEngine || !m_hwnd)
        return;
    CoCalcProgress progress;
    m_pEngine->GetProgress(&progress, id == -1 ? m_nShown : 0);
    const int breaks[3] = {progress.GetBreak(0), progress.GetBreak(1), progress.GetBreak(2)};
    const int ids[3] = {IDC_LEVEL0, IDC_LEVEL1, IDC_LEVEL2};
    for (int level = 0; level < 3; ++level)
        if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, ids[level])))
            label->setText(QString::number(breaks[level]));
    if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, IDC_STEP)))
        label->setText(calctexts::number(progress.GetStep()));
    if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, IDC_TIME)))
        label->setText(calctexts::time(progress.GetTime()));
    const int complete = progress.GetCompleteCount();
    QString count;
    // While searching, the label gives the number found; paused or ended, it gives the place among
    // them: m_nShown 2 of 12 reads "3/12".
    if (complete >= 1) {
        if (IsRunning() && !IsPaused())
            count = QStringLiteral("完了数 %1").arg(complete);
        else
            count = QStringLiteral("%1/%2").arg(m_nShown + 1).arg(complete);
    }
    if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, IDC_COUNT)))
        label->setText(count);
    if (id != -1)
        if (CoCalcGraph* g = graph())
            g->AddSample(&progress);
    const HWND main = mainWindow();
    if (id == -1)
        updatePreview(m_nShown, false);
    // While the last preview's marks are still being counted, the tick leaves the preview alone.
    else if (main && !IsIconic(main) && IsWindowVisible(main) && IsDlgButtonChecked(m_hwnd, IDC_AUTOVIEW) &&
             !(m_pDocument && m_pDocument->PreviewCheckPending()))
        updatePreview(m_nShown, true);
    if (m_bInTray)
        updateTray(complete, breaks);
}

// The old preview is withdrawn from the service before it is deleted, so that the service is not
// left with a freed roster, and the new one is filled before it is handed over. If no roster can
// be created, the window is left without a preview.
void CoCalcDlg::updatePreview(int index, bool inSteps)
{
    CoScheduleInterface* s = service();
    if (!s || !m_pEngine)
        return;
    stopCheckSteps();
    s->SetPreviewRoster(nullptr);
    if (m_pPreview) {
        m_pPreview->Delete();
        m_pPreview = nullptr;
    }
    m_pPreview = s->CreateRoster();
    if (!m_pPreview)
        return;
    m_pEngine->ApplyResult(m_pPreview, index);
    s->SetPreviewRoster(m_pPreview);
    if (!m_pDocument)
        return;
    const bool check = IsDlgButtonChecked(m_hwnd, IDC_AUTOCHECK);
    if (inSteps) {
        // The roster window repaints what changed when the marks are ready, or at once without.
        if (check) {
            m_pDocument->BeginPreviewCheck();
            // The step timer is set only when the check reports work still to do.
            if (m_pDocument->PreviewCheckPending()) {
                SetTimer(m_hwnd, kCheckTimer, 0);
                m_bCheckTimer = true;
            }
        } else {
            m_pDocument->m_violations.Clear();
            m_pDocument->UpdateAllViews(HINT_PREVIEW);
        }
        return;
    }
    // With the check box off, marks counted for an earlier roster would not fit this one, so they
    // are cleared.
    if (check)
        m_pDocument->CheckRoster(FALSE, 0, mainWindow());
    else if (m_pDocument->m_violations.HasAny())
        m_pDocument->OnClearViolations();
    m_pDocument->UpdateAllViews(HINT_VIOLATIONS);
}

// A true answer, or a document that has been detached, ends the steps.
void CoCalcDlg::stepCheck()
{
    if (!m_pDocument || m_pDocument->StepPreviewCheck(kCheckStepMillis))
        stopCheckSteps();
}

// Drops the unfinished check as well as its timer. updatePreview calls it before replacing the
// roster, so that counting begun on the old preview does not go on with the new one.
void CoCalcDlg::stopCheckSteps()
{
    if (m_pDocument)
        m_pDocument->DropPreviewCheck();
    if (m_bCheckTimer && m_hwnd)
        KillTimer(m_hwnd, kCheckTimer);
    m_bCheckTimer = false;
}

// The order matters. m_bSearchEnded makes IsRunning false even if the thread is still leaving;
// finishedButtons sets m_nShown to 0; OnTimer(-1) then puts that result in the preview, and only
// after that can outcomeNote count it. A message that TakeFinishMessage does not accept changes
// nothing.
void CoCalcDlg::onEngineMessage(WPARAM wParam, LPARAM lParam)
{
    if (wParam != 1 || !m_pEngine || !m_pEngine->TakeFinishMessage(lParam))
        return;
    m_bSearchEnded = true;
    if (CoScheduleInterface* s = service())
        s->SetCalculating(0);
    killTimer();
    addEdgeSample();
    finishedButtons();
    if (m_bInTray) {
        OnCommand(CMD_RESTORE);
        SetActiveWindow(mainWindow());
    }
    OnTimer(-1);
    const Options* options = m_pDocument ? m_pDocument->m_pOptions : nullptr;
    // A ward open for reference is its holder's: nothing is written into it.
    if (options && options->OutReport && service() && !service()->IsReferenceMode())
        writeReport();
    const QString note = outcomeNote();
    showEndBox(note.isEmpty() ? QStringLiteral("計算終了") : QStringLiteral("計算終了\n\n") + note,
               kStyleNotice);
    UpdateStartButton();
}

// By now finishedButtons has cleared m_bRunShown, so the OpenBox is what keeps MayStart false
// while the message is up.
void CoCalcDlg::showEndBox(const QString& text, UINT style)
{
    CoScheduleInterface* s = service();
    if (!s)
        return;
    const OpenBox open(m_nOpenBoxes);
    s->ShowMessage(m_hwnd, text, style);
}

// Adds a sample outside the ticks, but only with a step above the last one: after step 500,
// another 500 or a 480 is dropped and 501 is added. An empty ring, as after Reset, takes the first
// sample whatever its step.
void CoCalcDlg::addEdgeSample()
{
    CoCalcGraph* g = graph();
    CoCalcProgress progress;
    if (!g || !m_pEngine || !m_pEngine->GetProgress(&progress, 0))
        return;
    // The best result found before the last tick would step the curve back.
    const CalcSampleRing& ring = g->samples();
    if (ring.size() == 0 || progress.GetStep() > ring.at(ring.size() - 1).step)
        g->AddSample(&progress);
}

QString CoCalcDlg::outcomeNote(bool onlyWhenWorse) const
{
    // The refresh before has put the best result in the preview the service shows.
    if (!m_pDocument || m_nResults < 1 || m_nShown != 0)
        return QString();
    const calctexts::LevelCounts best = m_pDocument->CountPeriodViolations();
    // A start of {0, 3, 5} against a best of {0, 4, 0} is worse: level 0 ties, level 1 decides and
    // level 2 is not looked at. With open cells at the start no comparison is made, so
    // onlyWhenWorse gives an empty text.
    if (onlyWhenWorse && (m_bStartOpen || !calctexts::worse(best, m_startCounts)))
        return QString();
    return calctexts::outcomeNote(m_startCounts, best, !m_bStartOpen, m_bAfterUnapplied);
}

// Both ends of the period are included. A cell is open when it is not marked as a non-member's, is
// not fixed, has no actual entry and holds the blank duty or 0; the first one found ends the
// search.
bool CoCalcDlg::periodHasOpenCells() const
{
    CoScheduleInterface* s = service();
    if (!s)
        return false;
    for (int day = s->GetPeriodInfo(SPQ_FIRST); day <= s->GetPeriodInfo(SPQ_LAST); ++day)
        for (int p = 0; p < s->GetStaffCount(); ++p) {
            const CoRosterCell* cell = s->GetCell(day, p);
            if (cell && !cell->GetNonMember() && !cell->GetFixed() && !cell->HasActual() &&
                (cell->GetDuty() == CoDuties::BlankID || cell->GetDuty() == 0))
                return true;
        }
    return false;
}

// The buttons and commands of a run that has ended: paging through its results.
void CoCalcDlg::finishedButtons()
{
    m_bRunShown = false;
    // The start tool takes the pause tool's place: a press begun on pause is dropped, so that its
    // release starts nothing.
    if (m_toolbar && GetCapture() == m_toolbar)
        ReleaseCapture();
    // One result allows the best and apply buttons; two or more also allow paging and the list.
    // Paging starts at result 0, so the previous command stays off.
    m_nResults = m_pEngine ? m_pEngine->GetResultCount() : 0;
    if (m_nResults > 0) {
        enableItem(IDC_BEST, true);
        if (!m_bReadOnly)
            enableItem(IDC_APPLY, true);
    }
    if (m_nResults > 1)
        enableItem(IDC_NEXT, true);
    m_nShown = 0;
    setCommandLook(CMD_START, IMG_START, QStringLiteral("開始"));
    setCommand(CMD_STOP, false);
    setCommand(CMD_PREVIOUS, false);
    setCommand(CMD_APPLY, !m_bReadOnly);
    setCommand(CMD_LIST, m_nResults >= 2);
    setCommand(CMD_NEXT, m_nResults >= 2);
}

// The user's stop, without the end box or the report. finishedButtons goes before OnTimer(-1),
// since it fetches the result count and sets m_nShown to 0, and the refresh previews what m_nShown
// holds. When nothing runs, 0 is returned and nothing changes.
BOOL CoCalcDlg::StopCalc()
{
    if (!IsRunning())
        return 0;
    if (IsPaused())
        m_pEngine->Resume();
    killTimer();
    m_pEngine->Stop();
    if (CoScheduleInterface* s = service())
        s->SetCalculating(0);
    finishedButtons();
    UpdateStartButton();
    OnTimer(-1);
    return 1;
}

// Ends without asking; QueryEndCalc puts the questions first. Once m_bActive is cleared,
// DiscardResults and MayEndCalc agree at once, so results still unapplied are no longer asked
// about.
void CoCalcDlg::EndCalc()
{
    if (m_pList)
        m_pList->Hide();
    if (m_hwnd && IsWindow(m_hwnd)) {
        killTimer();
        stopCheckSteps();
        if (IsRunning()) {
            if (IsPaused())
                m_pEngine->Resume();
            m_pEngine->Stop();
            // Otherwise the ward would stay read-only after a run ended this way.
            if (CoScheduleInterface* s = service())
                s->SetCalculating(0);
        }
        for (int id : {IDC_BEST, IDC_NEXT, IDC_APPLY})
            enableItem(id, false);
        for (int id : {IDC_LEVEL0, IDC_LEVEL1, IDC_LEVEL2, IDC_TIME, IDC_STEP})
            if (CoLevelLabel* label = CoLevelLabel::fromWindow(GetDlgItem(m_hwnd, id)))
                label->setText(QString());
        if (CoScheduleInterface* s = service())
            s->SetPreviewRoster(nullptr);
        // Asked after SetCalculating(0), because a run itself makes the ward read-only. With no
        // ward open the list is set writable.
        if (CMesk5App* app = CMesk5App::instance(); app && app->m_pDutyList && service())
            app->m_pDutyList->SetReadOnly(service()->IsWardOpen() && service()->IsReadOnly());
        if (m_pDocument) {
            m_pDocument->OnClearViolations();
            m_pDocument->UpdateAllViews(HINT_CALCEND);
            m_pDocument->UpdateAllViews(HINT_VIOLATIONS);
        }
        if (IsWindowVisible(m_hwnd)) {
            ShowWindow(m_hwnd, SW_HIDE);
            SetActiveWindow(mainWindow());
        }
    }
    m_bActive = false;
    m_bRunShown = false;
}

// A refusal leaves the window open, though the search may have been stopped by then if the first
// question was agreed to.
BOOL CoCalcDlg::QueryEndCalc()
{
    if (!MayEndCalc())
        return 0;
    EndCalc();
    return 1;
}

// The search is paused and its tick is off while the user decides. A refusal resumes it only if it
// was not paused before, so a pause the user had set survives. Agreement leads on to
// DiscardResults and its own question; refusing that one returns 0 with the search stopped and its
// results kept.
BOOL CoCalcDlg::MayEndCalc()
{
    CoScheduleInterface* s = service();
    if (!s || !s->IsWardOpen() || !m_bActive)
        return 1;
    if (IsRunning()) {
        const bool wasPaused = IsPaused();
        if (!wasPaused) {
            killTimer();
            m_pEngine->Pause();
        }
        if (ask(QStringLiteral("自動計算を中止しますか")) != IDOK) {
            if (!wasPaused) {
                m_pEngine->Resume();
                startTimer();
            }
            return 0;
        }
        // Stopped as the stop tool stops it: what it found is the user's until given up below.
        StopCalc();
    }
    return DiscardResults();
}

// Works because DiscardResults leaves m_nShown and the engine's results alone. It does nothing
// unless results were given up, nor after EndCalc, which clears m_bActive.
void CoCalcDlg::KeepResults()
{
    if (!m_hwnd || !m_bActive || !m_bDiscarded)
        return;
    m_bDiscarded = false;
    // The shown result goes back into the roster window, with its marks.
    OnTimer(-1);
}

void CoCalcDlg::AskStop()
{
    OnCommand(CMD_STOP);
}

// An index outside the results is ignored, though 0 passes even when no result is counted.
// m_nShown is set first because OnTimer(-1) previews the result it names.
void CoCalcDlg::ShowResult(int index)
{
    if (index < 0 || index >= std::max(1, m_nResults))
        return;
    m_nShown = index;
    UpdatePaging();
    OnTimer(-1);
}
