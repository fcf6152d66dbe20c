#include "plugins/tools/Zennor/UsageLog.h"

#include "platform/system/File.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/Shell.h"
#include "platform/system/SysError.h"
#include "plugins/tools/common/CsvText.h"

#include <QByteArray>
#include <QFileInfo>

#include <algorithm>

#include <chrono>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace usagelog {

namespace {

constexpr int kNameCapacity = 256;

void putUtf16(QByteArray& bytes, const QString& text)
{
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
}

} // namespace

QString logFile(const QString& dataFolder, const QDateTime& when)
{
    const QDate d = when.date();
    return dataFolder + QStringLiteral("/Log/Log%1%2.csv").arg(d.year(), 4, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0'));
}

QString line(const QDateTime& when, int kind, int stage, const QString& computer, const QString& user)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    return QStringLiteral("%1/%2/%3 %4:%5:%6,").arg(d.year(), 4, 10, QChar(u'0')).arg(two(d.month()), two(d.day()),
                                                                                    two(t.hour()), two(t.minute()),
                                                                                    two(t.second())) +
           QStringLiteral("%1,%2,").arg(kind, 2).arg(stage, 2) + csvtext::quoted(computer) + u',' + csvtext::quoted(user) +
           QStringLiteral("\r\n");
}

QString computerName()
{
    char16_t buffer[kNameCapacity] = {};
    plat::DWORD size = kNameCapacity;
    return plat::GetComputerName(buffer, &size) ? QString::fromUtf16(buffer) : QString();
}

QString userName()
{
    char16_t buffer[kNameCapacity] = {};
    plat::DWORD size = kNameCapacity;
    return plat::GetUserName(buffer, &size) ? QString::fromUtf16(buffer) : QString();
}

bool makeFolder(const QString& dataFolder)
{
    // Whoever may write in the data folder may add to the log: the folder takes the data
    // folder's group and modes, whatever this user's file-creation mask. A link in its place
    // would take the log elsewhere.
    const QString folder = dataFolder + QStringLiteral("/Log");
    return plat::IsRealFolder(folder) || plat::MakeSharedFolder(folder) == 0;
}

bool append(const QString& path, const QString& text, plat::DWORD* error)
{
    const auto failed = [error](plat::DWORD code) {
        if (error)
            *error = code;
        return false;
    };
    // The folder is entered once, never through a link below the data folder, and the file is
    // opened in it, never through a link either: a link planted in either place would take the
    // lines, or a new file, anywhere this user may write.
    const QFileInfo where(path);
    const int folder = plat::OpenFolder(where.absolutePath());
    if (folder < 0)
        return failed(errno == ENOENT ? plat::ERROR_PATH_NOT_FOUND : plat::errorFromErrno(errno));
    plat::File file;
    const bool opened = [&] {
        // Another instance holds the lock only while it appends one line.
        auto pause = std::chrono::milliseconds(1);
        auto waited = std::chrono::milliseconds(0);
        constexpr auto kPatience = std::chrono::seconds(5);
        while (!file.openIn(folder, where.fileName(), plat::File::Access::ReadWriteCreate)) {
            if (file.error() != plat::ERROR_SHARING_VIOLATION || waited >= kPatience)
                return false;
            std::this_thread::sleep_for(pause);
            waited += pause;
            pause = std::min(pause * 2, std::chrono::milliseconds(50));
        }
        return true;
    }();
    ::close(folder);
    if (!opened)
        return failed(file.error());

    const std::int64_t size = file.size();
    if (size < 0)
        return failed(plat::GetLastError());
    QByteArray bytes;
    if (size == 0) {
        putUtf16(bytes, QString(QChar(0xFEFF)));
    } else {
        // Whatever the file ends with, the line starts on a character and on a line of its own:
        // an odd byte is made a whole character, and a last line without its end is ended.
        const std::int64_t pad = size % 2;
        bytes.append(pad, '\0');
        QByteArray tail(int(std::min<std::int64_t>(size, 4 - pad)), '\0');
        if (!file.readAt(size - tail.size(), tail.data(), std::size_t(tail.size())))
            return failed(file.error() ? file.error() : plat::ERROR_READ_FAULT);
        tail += bytes;
        const bool lineEnded = tail == QByteArray("\r\0\n\0", 4) || (size == 2 && tail == QByteArray("\xFF\xFE", 2));
        if (!lineEnded)
            putUtf16(bytes, QStringLiteral("\r\n"));
    }
    putUtf16(bytes, text);
    if (!file.writeAt(size, bytes.constData(), std::size_t(bytes.size())))
        return failed(file.error());
    if (!file.closeChecked())
        return failed(file.error());
    return true;
}

} // namespace usagelog
