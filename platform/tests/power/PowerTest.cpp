// Keeping the computer awake, against a login manager of the test's own on a private bus: the
// inhibition asked for, held while the thread keeps its state and given back when the thread
// resets it or ends, and a bus without the service, where the thread goes on without one.
#include "platform/system/Power.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <chrono>
#include <thread>

// A namespace of its own: the test files of an area compile together as one unit.
namespace powertest {

using namespace plat;

namespace {

// Answers Inhibit with one end of a pipe and keeps the other: the caller's end closing shows as
// the end of the pipe.
class FakeLoginManager : public QDBusVirtualObject
{
  public:
    ~FakeLoginManager() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }
    QString introspect(const QString&) const override { return QString(); }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QStringLiteral("org.freedesktop.login1.Manager") ||
            message.member() != QStringLiteral("Inhibit"))
            return false;
        arguments = message.arguments();
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        readEnd = fds[0];
        const QDBusUnixFileDescriptor handed(fds[1]); // a copy goes to the caller
        ::close(fds[1]);
        connection.send(message.createReply(QVariant::fromValue(handed)));
        return true;
    }
    // Whether every holder of the write end has closed it.
    bool released() const
    {
        pollfd p{readEnd, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }
    // The bus lets go of its copies of a reply as its events are served: waits for that.
    bool releasedSoon() const
    {
        for (int i = 0; i < 200 && !released(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return released();
    }

    QVariantList arguments;
    int readEnd = -1;
};

// Runs the work on a thread of its own, serving the bus meanwhile, and waits for it.
void onThread(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

class PowerTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        bus = new QProcess;
        bus->start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus->waitForReadyRead(10000))
            return;
        address = QString::fromUtf8(bus->readLine().trimmed());
        // Before anything in this process reaches the system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
    }
    static void TearDownTestSuite()
    {
        if (bus) {
            bus->kill();
            bus->waitForFinished();
            delete bus;
            bus = nullptr;
        }
    }
    void SetUp() override
    {
        if (address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private bus";
    }

    static QProcess* bus;
    static QString address;
};

QProcess* PowerTest::bus = nullptr;
QString PowerTest::address;

} // namespace

TEST_F(PowerTest, TheLoginManagerHoldsSleepOffWhileTheThreadKeepsItsState)
{
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("login"));
    ASSERT_TRUE(service.isConnected());
    FakeLoginManager manager;
    ASSERT_TRUE(service.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &manager));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));

    // Held until the thread ends.
    bool held = false;
    EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS) << "a new thread's state is";
    onThread([&] {
        EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS);
        held = HoldsSleepInhibitionForTests();
        // Asked again: the one inhibition stays.
        SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    });
    EXPECT_TRUE(held);
    ASSERT_EQ(manager.arguments.size(), 4);
    EXPECT_EQ(manager.arguments[0].toString(), QStringLiteral("sleep"));
    EXPECT_EQ(manager.arguments[1].toString(), QStringLiteral("Dorvane"));
    EXPECT_FALSE(manager.arguments[2].toString().isEmpty());
    EXPECT_EQ(manager.arguments[3].toString(), QStringLiteral("block"));
    EXPECT_TRUE(manager.releasedSoon()) << "the thread's end gives it back";

    // Held while the state says so, given back when the thread resets it.
    bool stillHeld = false, releasedOnReset = false;
    onThread([&] {
        SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
        stillHeld = !manager.released();
        EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS), ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
        // The bus lets go of its copies as the main thread serves its events meanwhile.
        bool gone = manager.released();
        for (int i = 0; i < 200 && !gone; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            gone = manager.released();
        }
        releasedOnReset = gone && !HoldsSleepInhibitionForTests();
    });
    EXPECT_TRUE(stillHeld);
    EXPECT_TRUE(releasedOnReset);

    service.unregisterService(QStringLiteral("org.freedesktop.login1"));
    service.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("login"));
}

TEST_F(PowerTest, WithoutTheServiceTheThreadGoesOnUnheld)
{
    bool held = true;
    onThread([&] {
        EXPECT_EQ(SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED), ES_CONTINUOUS);
        held = HoldsSleepInhibitionForTests();
    });
    EXPECT_FALSE(held);
}

} // namespace powertest
