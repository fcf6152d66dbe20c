#pragma once
// The application object: start and end of the program, the message loop with idle work,
// the modal state shared by the top-level windows, and the command line.
#include "platform/framework/CmdTarget.h"
#include "platform/windows/Window.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace plat {

class App : public CmdTarget
{
  public:
    // `arguments` as the program got them, the program's own name first.
    explicit App(QStringList arguments);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The one live application object (null when none).
    static App* current();

    // The arguments after the program's name.
    QStringList commandArguments() const;
    bool startedWithArguments() const { return arguments_.size() > 1; }
    const QStringList& arguments() const { return arguments_; }

    // initInstance; when it succeeds, the message loop until quit; then exitInstance, whose
    // result is the program's exit code.
    int run();
    // Ends the message loop once the messages already posted are handled.
    void quit(int exitCode = 0);
    int exitCode() const { return exitCode_; }
    bool running() const { return running_; }

    // The main window: destroying it ends the loop.
    void setMainWindow(HWND hwnd);
    HWND mainWindow() const;

    // The idle passes the loop runs whenever it has nothing to do; also callable directly.
    // Each pass calls onIdle with its number until it answers false.
    void runIdle();

    // Windows taking part in the modal state (frames register themselves; other windows of the
    // program's own that show or change its data register as they are made). Each leaves as it is
    // destroyed.
    void addTopLevel(HWND hwnd);
    void removeTopLevel(HWND hwnd);
    const std::vector<HWND>& topLevels() const { return topLevels_; }
    // A modal dialog or message box of `owner` begins: every other registered top-level window
    // is disabled until the matching end. Nests; the outermost end enables what was disabled.
    // Every modal dialog's loop runs inside this state.
    void beginModalState(HWND owner);
    void endModalState();
    bool inModalState() const { return modalDepth_ > 0; }
    HWND modalOwner() const { return modalOwner_; }

  protected:
    virtual bool initInstance() { return true; }
    virtual int exitInstance() { return exitCode_; }
    // Answers whether another pass is wanted. Pass 0 brings the command states of the
    // top-level windows up to date.
    virtual bool onIdle(long pass);

  private:
    struct Loop;
    QStringList arguments_;
    std::unique_ptr<Loop> loop_;
    int exitCode_ = 0;
    bool running_ = false;
    bool inIdle_ = false;
    std::vector<HWND> topLevels_;
    std::vector<HWND> disabledByModal_;
    int modalDepth_ = 0;
    HWND modalOwner_ = nullptr;
};

} // namespace plat
