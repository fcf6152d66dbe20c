/*
 * Holds off system sleep for each thread by keeping open a descriptor that the login manager hands
 * out over D-Bus. SetThreadExecutionState records the thread's state and takes or drops that
 * descriptor, which inhibitSleep asks for. A failed request shows only in the debug log, not in
 * the answer to the caller. The state is per thread, so it must be cleared in the thread that set
 * it.
 */
#include "platform/system/Power.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcPower, "vantor.platform.power", QtWarningMsg)

namespace plat {

namespace {

// A login manager that does not answer soon is taken as absent.
constexpr int kCallTimeoutMs = 2000;

struct ThreadState
{
    EXECUTION_STATE state = ES_CONTINUOUS;
    // The service keeps sleep off while this descriptor stays open.
    std::optional<QDBusUnixFileDescriptor> inhibition;
};

// Destroyed when its thread ends, which also closes a descriptor still held.
thread_local ThreadState t_state;

std::optional<QDBusUnixFileDescriptor> inhibitSleep()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCDebug(lcPower) << "no system bus: sleep is not held off";
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Dorvane") << QStringLiteral("勤務表を計算しています")
         << QStringLiteral("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // A timeout or an absent service comes back as an error message, and the emptiness test guards
    // constFirst below.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcPower) << "sleep is not held off:" << reply.errorMessage();
        return std::nullopt;
    }
    const auto fd = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!fd.isValid())
        return std::nullopt;
    return fd;
}

} // namespace

EXECUTION_STATE SetThreadExecutionState(EXECUTION_STATE state)
{
    const EXECUTION_STATE previous = t_state.state;
    if (!(state & ES_CONTINUOUS))
        return previous; // a one-time reset of the idle timer: nothing to keep
    t_state.state = state;
    // 0x80000001 takes the descriptor and a later 0x80000000 drops it, answering 0x80000001. One
    // already held is not asked for again; after a failed request the next such call tries anew.
    if (state & ES_SYSTEM_REQUIRED) {
        if (!t_state.inhibition)
            t_state.inhibition = inhibitSleep();
    } else {
        t_state.inhibition.reset();
    }
    return previous;
}

bool HoldsSleepInhibitionForTests()
{
    return t_state.inhibition.has_value();
}

} // namespace plat
