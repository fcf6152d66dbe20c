#pragma once
// The main program's application object: it takes the service of the core library, decides
// the data folder, ward and date from the registry or the command line, shows the splash
// window, opens the roster window and its start-up ward, and on exit keeps the last ward and
// date in the registry when the program was started without arguments. It registers the
// clipboard format of the roster's own cell blocks.
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/framework/App.h"
#include "platform/framework/Document.h"
#include "platform/system/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class CMainFrame;
class CoCalcDlg;
class CoConditionSets;
class CoDutyList;
class CMesk5Doc;
class CoSplashWnd;
namespace plat {
class Frame;
}

class CMesk5App : public plat::App
{
  public:
    static constexpr char16_t kKeyPath[] = u"Software\\Halvenar\\Mesk5";
    static constexpr char16_t kRegistryFault[] = u"レジストリの設定に問題があります";
    static constexpr char16_t kCommandLineFault[] = u"コマンドラインの指定に誤りがあります。";
    // The exit status of a start without arguments whose settings gave no data folder it could
    // open (a damaged file moved aside, no data folder named, or one that is none): the start
    // script then goes on as at a first start, and the next start names the folder it opens.
    static constexpr int kExitSettingsSetAside = 3;

    explicit CMesk5App(QStringList arguments);
    ~CMesk5App() override;
    static CMesk5App* instance();
    // The service of the running application; null without one.
    static CoScheduleInterface* currentSchedule();
    // The duty palette of the running application; null without one.
    static CoDutyList* currentPalette();

    // Fills the start-up ward, date and switches and hands the data folder to the service;
    // false (a message shown) ends the start.
    plat::BOOL ReadStartupSettings();

    // The modal-state pair around every modal dialog and message box of the top-level windows
    // (kind 0 the roster window). The automatic-scheduling window, its results list and the
    // palette wait under every modal dialog of the program anyway: the platform's modal state.
    void DisableOtherFrames(int kind);
    void EnableOtherFrames();

    void OnAppAbout();
    // Command 151: activates the condition window, or opens it on the mode the period needs.
    void OnConditionSettings();
    // The condition window's save question, when it is open; false when the user cancelled.
    bool SaveConditionWindow();
    // Closes the condition window without asking.
    void CloseConditionWindow();
    // The condition window's document; null while the window is closed.
    class CConditionDocument* conditionDocument() const;
    // The violation window's document; null while the window is closed.
    class CViolationDocument* violationDocument() const;
    // Closes the violation window; it never asks.
    void CloseViolationWindow();

    // Command 150: the roster check with the roster window owning its messages.
    void OnCheck();
    // The check command of the three windows (owner kind 0 roster, 1 condition, 2 violation
    // window): marks the violations in the roster, then opens or refreshes the violation window
    // when there are any and closes it when there are none.
    void CheckRosterAndShow(int ownerKind);
    // The tests run before the conditions are evaluated, in order; the first that fails shows
    // its message (Yes opens the offending item's settings) and answers FALSE.
    plat::BOOL CheckSettings(int ownerKind, CoConditionSets* sets);
    // The frame of an owner kind; null when that window is not open.
    plat::HWND ownerWindow(int ownerKind) const;

    CMainFrame* mainFrame() const;
    plat::HWND mainFrameWindow() const;
    plat::DocTemplate* rosterTemplate() const { return m_rosterTemplate.get(); }
    plat::DocTemplate* conditionTemplate() const { return m_pConditionTemplate.get(); }
    plat::DocTemplate* violationTemplate() const { return m_pViolationTemplate.get(); }

    // A change of the settings that could not be written, told once in a message box owned by
    // `owner` (null: none); nothing when every change was written or the failure was told.
    void TellSettingsUnwritten(plat::HWND owner);

    // How long the splash window stays; tests shorten it.
    void setSplashMillis(plat::UINT millis) { m_splashMillis = millis; }

    CoScheduleInterface* m_pSchedule = nullptr;
    int m_nOpenSection = 0;
    PackedDate m_nOpenDate = 0;
    plat::BOOL m_bCommandLine = 0;
    plat::BOOL m_bReference = 0;
    plat::UINT m_cfPrivate = 0;
    CMesk5Doc* m_pRosterDoc = nullptr;
    // Set by the condition and violation frames while they exist; not owned.
    plat::Frame* m_pConditionFrame = nullptr;
    plat::Frame* m_pViolationFrame = nullptr;
    std::unique_ptr<CoSplashWnd> m_pSplash;
    // The floating duty palette, made after the main frame.
    std::unique_ptr<CoDutyList> m_pDutyList;
    // The automatic-scheduling window, made hidden after the main frame.
    std::unique_ptr<CoCalcDlg> m_pCalcDlg;
    int m_nModalFrame = 0;

  protected:
    bool initInstance() override;
    int exitInstance() override;
    // Also hands a change of the settings not written to the main window, which tells it.
    bool onIdle(long pass) override;

  private:
    void writeLastWard() const;
    // Ends a start without a data folder; `why`, unless empty, is kept for the next start's message.
    plat::BOOL startAnew(const QString& why);
    void registerCheckCommands();

    std::unique_ptr<plat::DocTemplate> m_rosterTemplate;
    std::unique_ptr<plat::DocTemplate> m_pConditionTemplate;
    std::unique_ptr<plat::DocTemplate> m_pViolationTemplate;
    plat::UINT m_splashMillis;
    bool m_startAnew = false;
    // A change not written, taken from the settings store and not yet told.
    std::optional<plat::SettingsWriteFailure> m_settingsUnwritten;
};
