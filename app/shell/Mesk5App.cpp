/*
 * Runs the program from its start-up settings to its exit status. initInstance takes the schedule
 * service, lets ReadStartupSettings choose data folder, ward and date, waits out the splash
 * window, then opens the roster window and the tools that depend on it; exitInstance takes these
 * down in an order that respects their references. The condition and violation windows are reached
 * through their document templates, where no document means a closed window. Failed settings
 * writes pass from the store through m_settingsUnwritten to one message box. The static accessors
 * serve other code through theApp and give null when there is no application.
 */
#include "app/shell/Mesk5App.h"

#include "app/autoschedule/CoCalcDlg.h"
#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionFrame.h"
#include "app/conditions/ConditionView.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/CoToolWnd.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/AboutDlg.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ProgramKey.h"
#include "app/shell/SplashWnd.h"
#include "app/shell/StartupFolder.h"
#include "app/violations/ViolationCommands.h"
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationFrame.h"
#include "app/violations/ViolationView.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/View.h"
#include "platform/system/Clipboard.h"
#include "platform/system/Registry.h"
#include "platform/system/SettingsStore.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"
#include "platform/windows/Input.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <optional>
#include <utility>

using namespace plat;
using namespace mesk5;

extern "C" CoScheduleInterface* GetScheduleInterface();

namespace {

CMesk5App* theApp = nullptr;

// A window kind whose document, frame and view are made anew for each document.
template <class DocumentT, class FrameT, class ViewT>
std::unique_ptr<DocTemplate> makeTemplate(const char16_t* title, std::span<const MenuEntry> menu,
                                          std::span<const ACCEL> accelerators)
{
    // The template gets factories, not objects, so nothing is built until a document is opened.
    // The menu and accelerator spans do not own their entries, so the tables behind them have to
    // outlive their use.
    DocTemplate::Parts parts;
    parts.document = [] { return std::make_unique<DocumentT>(); };
    parts.frame = [] { return new FrameT; };
    parts.view = [] { return new ViewT; };
    parts.title = QString::fromUtf16(title);
    parts.menu = menu;
    parts.accelerators = accelerators;
    return std::make_unique<DocTemplate>(parts);
}

// The first document of the kind; null without the kind or a document.
Document* firstDocument(const DocTemplate* kind)
{
    if (!kind)
        return nullptr;
    const std::vector<Document*> documents = kind->documents();
    return documents.empty() ? nullptr : documents.front();
}

// The initial frame rectangle before a stored placement is applied.
constexpr RECT kFrameRect{40, 40, 40 + 1000, 40 + 700};
constexpr RECT kConditionFrameRect{80, 80, 80 + 900, 80 + 600};

} // namespace

CMesk5App::CMesk5App(QStringList arguments)
    : App(std::move(arguments)), m_splashMillis(CoSplashWnd::kDefaultMillis)
{
    // The first application object made becomes the current one. A further one leaves it alone,
    // and the destructor clears the pointer only if it is its own.
    if (!theApp)
        theApp = this;
    onCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    onCommand(ID_HELP_CONTENTS, [this] {
        if (CMainFrame* frame = mainFrame())
            frame->ShowHelp(nullptr, ID_HELP_CONTENTS);
    });
    onCommand(ID_WEB_PAGE, [this] {
        if (CMainFrame* frame = mainFrame())
            frame->ShowHelp(nullptr, ID_WEB_PAGE);
    });
    onCommand(ID_APP_EXIT, [this] {
        // Posted, not closed directly, so leaving by the menu passes through the same canClose
        // questions as the window's close button.
        if (HWND main = mainWindow())
            PostMessage(main, WM_CLOSE);
    });
    registerCheckCommands();
    onCommand(ID_CONDITION_SETTINGS, [this] { OnConditionSettings(); });
    // An update may come while there is no service, so the pointer is tested before the ward is
    // asked for.
    onUpdate(ID_CONDITION_SETTINGS,
             [this](CmdUI& ui) { ui.enable(m_pSchedule && m_pSchedule->IsWardOpen()); });
}

CMesk5App::~CMesk5App()
{
    // The window refers to the roster document, which goes with the document template.
    m_pCalcDlg.reset();
    if (theApp == this)
        theApp = nullptr;
}

CMesk5App* CMesk5App::instance()
{
    return theApp;
}

CoScheduleInterface* CMesk5App::currentSchedule()
{
    return theApp ? theApp->m_pSchedule : nullptr;
}

CoDutyList* CMesk5App::currentPalette()
{
    return theApp ? theApp->m_pDutyList.get() : nullptr;
}

BOOL CMesk5App::ReadStartupSettings()
{
    QString dataFolder;
    // Reading the settings finds a damaged file, which is moved aside; the user learns where.
    const std::optional<QString> stored = readKeyText(u"DataFolder");
    const std::optional<SettingsDamage> damage = takeSettingsDamage();
    // A start without arguments takes everything from the settings, and most of its failures go
    // through startAnew. A start with arguments takes folder, ward and date from them, and its
    // failures end with the ordinary exit status.
    if (!startedWithArguments()) {
        if (damage) {
            QString text = settingsDamageText(*damage);
            // A file that could not be moved keeps every setting from being read or written.
            if (damage->setAside.isEmpty()) {
                m_pSchedule->ShowMessage(nullptr, text, MB_OK | MB_ICONEXCLAMATION);
                // Returned without startAnew: the damaged file is still in place, so a new start
                // would meet it again.
                return FALSE;
            }
            // The service judges each folder offered by takeFolderBack, so one it does not accept
            // as a data folder is not taken back.
            const auto back = takeFolderBack(damage->setAside, [this](const QString& folder) {
                return m_pSchedule->IsDataFolder(folder) != 0;
            });
            text += u'\n' + (back ? QStringLiteral("次の起動で、データフォルダ「%1」をもう一度開きます。")
                                        .arg(plat::ShownPath(back->folder))
                                  : QStringLiteral("前に開いていたデータフォルダは分かりませんでした。"));
            m_pSchedule->ShowMessage(nullptr, text, MB_OK | MB_ICONEXCLAMATION);
            // The next start opens what was taken back as the settings now name it.
            return startAnew(back
                                 ? QString()
                                 : QStringLiteral("設定ファイルが壊れていて、前に開いていたデータフォルダが分"
                                                  "からなかったため、"));
        }
        if (!stored) {
            m_pSchedule->ShowMessage(nullptr, QString::fromUtf16(kRegistryFault), MB_OK | MB_ICONEXCLAMATION);
            return startAnew(QStringLiteral("設定にデータフォルダがなかったため、"));
        }
        dataFolder = *stored;
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            // A value that is missing or not a REG_DWORD reads as 0. For OpenSection that means no
            // ward is opened at start-up.
            const auto readDword = [key](const char16_t* name) {
                DWORD value = 0, valueType = 0, valueSize = sizeof value;
                if (RegQueryValueEx(key, name, nullptr, &valueType, reinterpret_cast<BYTE*>(&value),
                                    &valueSize) != ERROR_SUCCESS ||
                    valueType != REG_DWORD)
                    return 0;
                return int(value);
            };
            m_nOpenSection = readDword(u"OpenSection");
            m_nOpenDate = readDword(u"OpenDate");
            RegCloseKey(key);
        }
        // The service has said why the folder is no data folder.
        if (!m_pSchedule->SetDataFolder(dataFolder))
            return startAnew(QStringLiteral("設定のデータフォルダ「%1」を開けなかったため、")
                                 .arg(plat::ShownPath(dataFolder)));
        // The note left by an earlier start is taken only once the folder has opened, since the
        // message names that folder as the one now open.
        if (const std::optional<QString> note = takeStartNote())
            m_pSchedule->ShowMessage(nullptr,
                                     *note + QStringLiteral("新しいデータフォルダ「%1」を開きました。")
                                                 .arg(plat::ShownPath(dataFolder)),
                                     MB_OK | MB_ICONASTERISK);
        return TRUE;
    }
    // Here the damage is only reported and the start goes on, because the arguments supply the
    // data folder.
    if (damage)
        m_pSchedule->ShowMessage(nullptr, settingsDamageText(*damage), MB_OK | MB_ICONEXCLAMATION);
    m_bCommandLine = TRUE;
    QString fault;
    const auto values = parseCommandLine(commandArguments(), &fault);
    // parseCommandLine gives no values for a faulty line; its detail, when there is one, goes on a
    // second line under the general text.
    if (!values) {
        QString text = QString::fromUtf16(kCommandLineFault);
        if (!fault.isEmpty())
            text += u'\n' + fault;
        m_pSchedule->ShowMessage(nullptr, text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_nOpenSection = values->section;
    m_nOpenDate = values->date;
    m_bReference = values->reference ? TRUE : FALSE;
    // A folder the service refuses ends the start, but m_startAnew stays false: the folder came
    // from the arguments, not the settings.
    return m_pSchedule->SetDataFolder(values->dataFolder);
}

BOOL CMesk5App::startAnew(const QString& why)
{
    // The next start, once a data folder is made, says which one it opened and why.
    if (!why.isEmpty())
        keepStartNote(why);
    // Only a flag: exitInstance turns it into the exit status. FALSE is returned so that
    // ReadStartupSettings can pass it straight on.
    m_startAnew = true;
    return FALSE;
}

bool CMesk5App::initInstance()
{
    m_pSchedule = GetScheduleInterface();
    if (!m_pSchedule)
        return false;
    // The service has to be ready before the settings are read, as ReadStartupSettings shows its
    // messages and sets the data folder through it.
    m_pSchedule->Initialize();
    if (!ReadStartupSettings())
        return false;

    m_pSplash = std::make_unique<CoSplashWnd>();
    m_pSplash->Create(m_splashMillis);
    CoToolWnd::RegisterWindowClass();

    m_cfPrivate = RegisterClipboardFormat(u"Vantor Private Format");
    // The templates are made only after the settings were accepted. exitInstance relies on this: a
    // null m_rosterTemplate tells it that the start ended early.
    m_rosterTemplate = makeTemplate<CMesk5Doc, CMainFrame, CMesk5View>(CMainFrame::kAppTitle, mainMenu(),
                                                                       mainAccelerators());
    m_pConditionTemplate = makeTemplate<CConditionDocument, CConditionFrame, CConditionView>(
        CConditionFrame::kTitle, conditions::conditionMenu(), conditions::conditionAccelerators());
    m_pViolationTemplate = makeTemplate<CViolationDocument, CViolationFrame, CViolationView>(
        CViolationFrame::kTitle, violations::violationMenu(), violations::violationAccelerators());

    // The main window waits until the splash window has gone.
    while (m_pSplash->exists())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    if (!m_rosterTemplate->openDocument(kFrameRect))
        return false;
    // The frame exists only after openDocument, and the steps below need its handle: as main
    // window, as owner of the service's messages and as parent of the palette.
    CMainFrame* frame = mainFrame();
    if (!frame)
        return false;
    setMainWindow(frame->hwnd());
    frame->OnUpdateFrameTitle(QString());
    m_pSchedule->SetOwnerWindow(frame->hwnd());
    m_pDutyList = std::make_unique<CoDutyList>();
    m_pDutyList->Create(frame->hwnd());
    m_pCalcDlg = std::make_unique<CoCalcDlg>();
    m_pCalcDlg->AttachDocument(m_pRosterDoc);
    // A wheel turn over the cells changes the palette's choice; the app outlives the view.
    if (auto* view = dynamic_cast<CMesk5View*>(frame->activeView()))
        view->m_wheelToPalette = [this](UINT keys, int delta) {
            // Tested at each wheel turn because exitInstance drops the palette before the roster
            // template.
            if (m_pDutyList)
                m_pDutyList->OnMouseWheel(keys, delta, POINT{-1, -1});
        };

    // Comes last so that the palette and the scheduling window exist when the ward opens. A
    // section of 0 means no ward was asked for.
    if (m_nOpenSection != 0 && m_pRosterDoc)
        m_pRosterDoc->OpenStartupWard(m_nOpenSection, m_nOpenDate, m_bReference);
    return true;
}

int CMesk5App::exitInstance()
{
    // Read now, because the template is reset further down and the test would then be true for
    // every exit.
    const bool endedAtStart = !m_rosterTemplate;
    // A start that ended before any window opened had no ward: the one kept stays for the next.
    if (!startedWithArguments() && !endedAtStart)
        writeLastWard();
    // The frame's place and the last ward are written as the program ends: nothing else tells.
    TellSettingsUnwritten(nullptr);
    // A calculation is ended before its window is dropped, and both come before CloseWard, so
    // neither is left working on a closed ward.
    if (m_pCalcDlg)
        m_pCalcDlg->EndCalc();
    m_pCalcDlg.reset();
    if (m_pSchedule) {
        // The service is told to forget the main window, so nothing it does from here on names
        // that window as owner.
        m_pSchedule->SetOwnerWindow(nullptr);
        if (m_pSchedule->IsWardOpen())
            m_pSchedule->CloseWard();
    }
    // Both windows are closed while their templates still exist, as their documents are found
    // through them.
    CloseViolationWindow();
    CloseConditionWindow();
    m_pDutyList.reset();
    m_pViolationTemplate.reset();
    m_pConditionTemplate.reset();
    m_rosterTemplate.reset();
    m_pSplash.reset();
    // A start whose settings gave no data folder lets the start script begin anew.
    if (m_startAnew && endedAtStart)
        return kExitSettingsSetAside;
    return App::exitInstance();
}

void CMesk5App::writeLastWard() const
{
    HKEY key = nullptr;
    // Only an existing key: the installer makes it, and a program without one keeps nothing.
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKeyPath, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    // Both numbers are stored as 32-bit values under the names ReadStartupSettings reads, so the
    // two places have to change together.
    const DWORD date = DWORD(m_nOpenDate);
    const DWORD section = DWORD(m_nOpenSection);
    RegSetValueEx(key, u"OpenDate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&date), sizeof date);
    RegSetValueEx(key, u"OpenSection", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&section), sizeof section);
    RegCloseKey(key);
}

bool CMesk5App::onIdle(long pass)
{
    const bool more = App::onIdle(pass);
    // Told from the main window's queue, never from within the idle pass, and never over a
    // dialog that is open.
    if (pass == 0 && !inModalState() && !m_settingsUnwritten)
        if (HWND main = mainFrameWindow())
            if ((m_settingsUnwritten = takeSettingsWriteFailure()))
                PostMessage(main, CMainFrame::kTellSettingsUnwritten, 0, 0);
    return more;
}

void CMesk5App::TellSettingsUnwritten(HWND owner)
{
    // A failure already taken by onIdle is told first. At exit there may be none held, so the
    // store is asked directly.
    if (!m_settingsUnwritten)
        m_settingsUnwritten = takeSettingsWriteFailure();
    if (!m_settingsUnwritten || !m_pSchedule)
        return;
    // The member is emptied before the box opens. The box runs its own message loop, and a second
    // request handled there would otherwise tell the same failure again.
    const QString text = settingsWriteFailureText(*std::exchange(m_settingsUnwritten, std::nullopt));
    m_pSchedule->ShowMessage(owner, text, MB_OK | MB_ICONEXCLAMATION);
}

void CMesk5App::DisableOtherFrames(int kind)
{
    // Kinds are 0 roster, 1 condition and 2 violation; another value changes nothing, not even
    // m_nModalFrame. The frame of the given kind is left enabled: kind 1 disables the roster and
    // violation windows and leaves the condition window alone.
    if (kind < 0 || kind > 2)
        return;
    m_nModalFrame = kind;
    if (kind != 0)
        if (HWND main = mainWindow())
            EnableWindow(main, FALSE);
    if (kind != 1 && conditionDocument() && m_pConditionFrame)
        EnableWindow(m_pConditionFrame->hwnd(), FALSE);
    if (kind != 2 && violationDocument() && m_pViolationFrame)
        EnableWindow(m_pViolationFrame->hwnd(), FALSE);
}

void CMesk5App::EnableOtherFrames()
{
    // Undoes the last DisableOtherFrames by the kind it stored, so the two have to be called as a
    // pair. A window closed in between is skipped by the document and frame tests.
    if (m_nModalFrame != 0)
        if (HWND main = mainWindow())
            EnableWindow(main, TRUE);
    if (m_nModalFrame != 1 && conditionDocument() && m_pConditionFrame)
        EnableWindow(m_pConditionFrame->hwnd(), TRUE);
    if (m_nModalFrame != 2 && violationDocument() && m_pViolationFrame)
        EnableWindow(m_pViolationFrame->hwnd(), TRUE);
}

CConditionDocument* CMesk5App::conditionDocument() const
{
    // The cast holds because this template's factory makes CConditionDocument and nothing else.
    return static_cast<CConditionDocument*>(firstDocument(m_pConditionTemplate.get()));
}

CViolationDocument* CMesk5App::violationDocument() const
{
    return static_cast<CViolationDocument*>(firstDocument(m_pViolationTemplate.get()));
}

void CMesk5App::CloseViolationWindow()
{
    if (CViolationDocument* doc = violationDocument())
        doc->closeFrames();
}

void CMesk5App::OnConditionSettings()
{
    // Tested again although the menu entry is disabled without a ward, as this public method can
    // also be called directly.
    if (!m_pSchedule || !m_pSchedule->IsWardOpen() || !m_pConditionTemplate)
        return;
    // There is one condition window at most: an open one is shown and activated, and no second
    // document is made.
    if (CConditionDocument* doc = conditionDocument()) {
        if (plat::View* view = doc->firstView(); view && view->frame()) {
            ShowWindow(view->frame()->hwnd(), SW_SHOW);
            SetActiveWindow(view->frame()->hwnd());
        }
        return;
    }
    // It belongs to the roster window: the window manager keeps it above the roster in every state.
    plat::Document* doc = m_pConditionTemplate->openDocument(kConditionFrameRect, mainFrameWindow());
    // A document that could not be opened gives a null view, and the template check is skipped.
    if (auto* view = doc ? dynamic_cast<CConditionView*>(doc->firstView()) : nullptr)
        view->CheckTemplateCopied();
}

bool CMesk5App::SaveConditionWindow()
{
    CConditionDocument* doc = conditionDocument();
    // A closed window has nothing to save and counts as agreement, so callers can go on.
    return !doc || doc->SaveModified();
}

void CMesk5App::CloseConditionWindow()
{
    if (CConditionDocument* doc = conditionDocument())
        doc->closeFrames();
}

CMainFrame* CMesk5App::mainFrame() const
{
    if (!m_rosterTemplate)
        return nullptr;
    // The first document that has a view decides. The result is null before the roster window
    // opens and after its template is reset, so callers have to test it.
    for (plat::Document* doc : m_rosterTemplate->documents())
        if (plat::View* view = doc->firstView())
            return dynamic_cast<CMainFrame*>(view->frame());
    return nullptr;
}

plat::HWND CMesk5App::mainFrameWindow() const
{
    CMainFrame* frame = mainFrame();
    return frame ? frame->hwnd() : nullptr;
}

void CMesk5App::OnAppAbout()
{
    // Kind 0 keeps the roster frame, which owns the dialog, out of the disabling; the other two
    // frames wait until DoModal returns.
    DisableOtherFrames(0);
    CoAboutDlg dialog;
    dialog.DoModal(mainFrameWindow());
    EnableOtherFrames();
}
