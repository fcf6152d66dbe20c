#include "platform/framework/App.h"

#include "platform/dialogs/Dialog.h"
#include "platform/framework/Frame.h"
#include "platform/windows/PostedEvent.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>

#include <algorithm>
#include <functional>

namespace plat {

namespace {
App* theApp = nullptr;
constexpr long maxIdlePasses = 1000; // a handler that always wants more must not hang the loop
} // namespace

namespace {
const QEvent::Type kIdleTurn = QEvent::Type(QEvent::registerEventType());
} // namespace

struct App::Loop
{
    // Receives the queued idle turn, and sees which events are work that calls for another.
    class IdleTarget : public QObject
    {
      public:
        std::function<void()> onTurn;
        std::function<void()> onWork;
        bool eventFilter(QObject*, QEvent* e) override
        {
            switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::Close:
                onWork();
                break;
            default:
                if (e->type() == detail::kPostedMessageEvent)
                    onWork();
                break;
            }
            return false;
        }
        bool event(QEvent* e) override
        {
            if (e->type() != kIdleTurn)
                return QObject::event(e);
            onTurn();
            return true;
        }
    };

    QEventLoop loop;
    IdleTarget idleTarget;
    QMetaObject::Connection blockHook;
    bool idlePending = false; // an idle turn is queued behind the waiting messages
    bool idleDone = false;    // idle ran since the last input or posted message
    bool quitting = false;
    QObject guard; // disconnects the hooks when the application object goes
    HWND mainWindow = nullptr;
};

App::App(QStringList arguments) : arguments_(std::move(arguments)), loop_(std::make_unique<Loop>())
{
    if (theApp == nullptr)
        theApp = this;
    // Every modal dialog and message box, whoever runs it, holds the other windows.
    setModalStateHooks({[](HWND owner) {
                            if (App* app = current())
                                app->beginModalState(owner);
                        },
                        [] {
                            if (App* app = current())
                                app->endModalState();
                        }});
}

App::~App()
{
    if (theApp == this)
        theApp = nullptr;
}

App* App::current()
{
    return theApp;
}

QStringList App::commandArguments() const
{
    return arguments_.mid(1);
}

int App::run()
{
    if (!initInstance())
        return exitInstance();
    running_ = true;
    loop_->quitting = false;
    loop_->idleTarget.onTurn = [this] {
        loop_->idlePending = false;
        loop_->idleDone = true;
        if (loop_->mainWindow && !IsWindow(loop_->mainWindow)) {
            loop_->mainWindow = nullptr;
            quit(exitCode_);
        }
        if (!loop_->quitting)
            runIdle();
    };
    // The loop is idle when it is about to wait; the idle turn is queued at the lowest priority
    // so messages already posted are handled first.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
        loop_->blockHook =
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &loop_->guard, [this] {
                if (loop_->idlePending || loop_->idleDone)
                    return;
                loop_->idlePending = true;
                QCoreApplication::postEvent(&loop_->idleTarget, new QEvent(kIdleTurn), Qt::LowEventPriority);
            });
    }
    // Input and posted messages call for another idle turn; painting and the idle turn do not.
    loop_->idleTarget.onWork = [this] { loop_->idleDone = false; };
    QCoreApplication::instance()->installEventFilter(&loop_->idleTarget);
    loop_->loop.exec();
    QCoreApplication::instance()->removeEventFilter(&loop_->idleTarget);
    QObject::disconnect(loop_->blockHook);
    running_ = false;
    return exitInstance();
}

void App::quit(int exitCode)
{
    exitCode_ = exitCode;
    loop_->quitting = true;
    // Queued, so what was posted before is still handled.
    QMetaObject::invokeMethod(
        &loop_->guard, [this] { loop_->loop.exit(exitCode_); }, Qt::QueuedConnection);
}

void App::setMainWindow(HWND hwnd)
{
    loop_->mainWindow = hwnd;
}

HWND App::mainWindow() const
{
    return IsWindow(loop_->mainWindow) ? loop_->mainWindow : nullptr;
}

void App::runIdle()
{
    if (inIdle_)
        return;
    inIdle_ = true;
    for (long pass = 0; pass < maxIdlePasses && onIdle(pass); ++pass) {
    }
    inIdle_ = false;
}

bool App::onIdle(long pass)
{
    if (pass == 0) {
        // A copy: an update handler may close a window.
        const std::vector<HWND> windows = topLevels_;
        for (HWND hwnd : windows)
            if (IsWindow(hwnd))
                if (Frame* frame = Frame::fromWindow(hwnd))
                    frame->updateCommandStates();
    }
    return false;
}

void App::addTopLevel(HWND hwnd)
{
    if (std::find(topLevels_.begin(), topLevels_.end(), hwnd) == topLevels_.end())
        topLevels_.push_back(hwnd);
    // One opened while another is modal waits with the others.
    if (modalDepth_ > 0 && hwnd != modalOwner_ && IsWindowEnabled(hwnd)) {
        EnableWindow(hwnd, FALSE);
        disabledByModal_.push_back(hwnd);
    }
}

void App::removeTopLevel(HWND hwnd)
{
    std::erase(topLevels_, hwnd);
    std::erase(disabledByModal_, hwnd);
    if (hwnd == loop_->mainWindow) {
        loop_->mainWindow = nullptr;
        if (running_)
            quit(exitCode_);
    }
}

void App::beginModalState(HWND owner)
{
    if (modalDepth_++ > 0)
        return;
    modalOwner_ = owner;
    for (HWND hwnd : topLevels_)
        if (hwnd != owner && IsWindow(hwnd) && IsWindowEnabled(hwnd)) {
            EnableWindow(hwnd, FALSE);
            disabledByModal_.push_back(hwnd);
        }
}

void App::endModalState()
{
    if (modalDepth_ == 0 || --modalDepth_ > 0)
        return;
    modalOwner_ = nullptr;
    // Only what the modal state disabled: a window disabled for its own reasons stays so.
    for (HWND hwnd : disabledByModal_)
        if (IsWindow(hwnd))
            EnableWindow(hwnd, TRUE);
    disabledByModal_.clear();
}

} // namespace plat
