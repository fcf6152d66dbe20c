#include "plugins/tools/Zennor/UsageLog.h"

#include "platform/system/File.h"
#include "platform/system/Shell.h"
#include "platform/system/SysError.h"

#include <QByteArray>

#include <algorithm>

#include <chrono>
#include <thread>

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

QString quoted(const QString& text)
{
    QString inner = text;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString line(const QDateTime& when, int kind, int stage, const QString& computer, const QString& user)
{
    const QDate d = when.date();
    const QTime t = when.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
    return QStringLiteral("%1/%2/%3 %4:%5:%6,").arg(d.year(), 4, 10, QChar(u'0')).arg(two(d.month()), two(d.day()),
                                                                                    two(t.hour()), two(t.minute()),
                                                                                    two(t.second())) +
           QStringLiteral("%1,%2,").arg(kind, 2).arg(stage, 2) + quoted(computer) + u',' + quoted(user) +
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

bool append(const QString& path, const QString& text)
{
    plat::File file;
    // Another instance holds the lock only while it appends one line.
    auto pause = std::chrono::milliseconds(1);
    auto waited = std::chrono::milliseconds(0);
    constexpr auto kPatience = std::chrono::seconds(5);
    while (!file.open(path, plat::File::Access::ReadWriteCreate)) {
        if (file.error() != plat::ERROR_SHARING_VIOLATION || waited >= kPatience)
            return false;
        std::this_thread::sleep_for(pause);
        waited += pause;
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    const std::int64_t size = file.size();
    if (size < 0)
        return false;
    QByteArray bytes;
    if (size == 0)
        putUtf16(bytes, QString(QChar(0xFEFF)));
    putUtf16(bytes, text);
    const bool written = file.writeAt(size, bytes.constData(), std::size_t(bytes.size()));
    return file.closeChecked() && written;
}

} // namespace usagelog
