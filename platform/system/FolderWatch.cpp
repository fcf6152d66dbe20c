/*
 * Turns inotify reports about one folder into calls of a single function, run from the Qt event
 * loop. The constructor sets up two sources: a socket notifier, which passes on the names that
 * namesReported reads, and a repeating timer, which passes an empty name. When inotify cannot be
 * set up the timer still runs, so changes are then noticed at its next tick.
 */
#include "platform/system/FolderWatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cstddef>
#include <sys/inotify.h>
#include <unistd.h>

namespace plat {

struct FolderWatch::Watching
{
    int inotify = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    QTimer timer;

    Watching() = default;
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;
    // The notifier goes first: it must not outlive the descriptor it watches, whose number could
    // be reused once closed.
    ~Watching()
    {
        notifier.reset();
        if (inotify >= 0)
            ::close(inotify);
    }
};

namespace {

// The names the events waiting on the inotify descriptor fd report; an empty one when some were
// lost, so that the folder is looked at as a whole.
QStringList namesReported(int fd)
{
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is non-blocking, so once the queue is drained read gives -1 and the loop
        // ends instead of stalling the event loop.
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (std::size_t at = 0; at + sizeof(inotify_event) <= std::size_t(got);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An overflow event carries no name, so it has to be tested before the length, or it
            // would be skipped.
            if (event->mask & IN_Q_OVERFLOW)
                names.push_back(QString());
            else if (event->len > 0)
                names.push_back(QFile::decodeName(QByteArray(event->name)));
            // len includes the zero bytes that pad the name: with a 16-byte header and a len of
            // 16, the next event starts 32 bytes on.
            at += sizeof(inotify_event) + event->len;
        }
    }
    names.removeDuplicates();
    return names;
}

} // namespace

FolderWatch::FolderWatch(int folderFd, int intervalMs, std::function<void(const QString&)> changed)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    auto watching = std::make_unique<Watching>();
    // Both connections share this one function object, so any state it carries is common to them.
    const auto call = std::make_shared<std::function<void(const QString&)>>(std::move(changed));
    // The descriptor's own entry leads to the folder it holds, wherever that stands now.
    const QByteArray folder = "/proc/self/fd/" + QByteArray::number(folderFd);
    watching->inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watching->inotify >= 0 &&
        ::inotify_add_watch(watching->inotify, folder.constData(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) >= 0) {
        watching->notifier = std::make_unique<QSocketNotifier>(watching->inotify, QSocketNotifier::Read);
        QObject::connect(watching->notifier.get(), &QSocketNotifier::activated,
                         [fd = watching->inotify, call] {
                             for (const QString& name : namesReported(fd))
                                 (*call)(name);
                         });
    }
    QObject::connect(&watching->timer, &QTimer::timeout, [call] { (*call)(QString()); });
    watching->timer.start(intervalMs);
    m_watching = std::move(watching);
}

FolderWatch::~FolderWatch() = default;

} // namespace plat
