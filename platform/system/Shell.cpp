/*
 * Hands a web address or an existing local file to the desktop, and copies the user and host names
 * into caller buffers. ShellExecute sorts its argument by scheme, checks it, and ends in openUrl
 * or in refuse, which leaves the thread's last error beside the returned code. Both name calls go
 * through copyName.
 */
#include "platform/system/Shell.h"

#include "platform/system/SysError.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

constexpr INT_PTR kOpened = 42;

QString text(LPCWSTR s)
{
    return s ? QString::fromUtf16(s) : QString();
}

// 2, 3 and 5 are also the system codes for a missing file, a missing path and denied access, so
// they pass through unchanged; 31 becomes ERROR_NOT_SUPPORTED.
INT_PTR refuse(INT_PTR code)
{
    SetLastError(code == SE_ERR_NOASSOC ? ERROR_NOT_SUPPORTED : DWORD(code));
    return code;
}

// A local file that must exist before the desktop is asked.
INT_PTR checkLocal(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return 0;
    // With /a standing, a missing /a/b.txt gives 2; with /a gone too, it gives 3.
    return QFileInfo(info.absolutePath()).isDir() ? SE_ERR_FNF : SE_ERR_PNF;
}

QString userName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also answers 0 when the user has no entry, and leaves found null then.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    for (const char* name : {"USER", "LOGNAME"})
        if (const QString v = qEnvironmentVariable(name); !v.isEmpty())
            return v;
    return QString::number(geteuid());
}

} // namespace

INT_PTR ShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int)
{
    const QString what = text(file).trimmed();
    if (!text(verb).isEmpty() && text(verb).compare(QLatin1String("open"), Qt::CaseInsensitive) != 0)
        return refuse(SE_ERR_NOASSOC);
    if (!text(parameters).isEmpty())
        return refuse(SE_ERR_ACCESSDENIED);
    if (what.isEmpty())
        return refuse(SE_ERR_FNF);

    QUrl url;
    const int colon = what.indexOf(QLatin1Char(':'));
    // A colon at index 0 or 1 yields no scheme, so C:x counts as a path, while mailto:x yields
    // mailto and is refused below.
    const QString scheme = colon > 1 ? what.left(colon).toLower() : QString();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        url = QUrl(what, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return refuse(SE_ERR_FNF);
    } else if (scheme == QLatin1String("file")) {
        url = QUrl(what, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return refuse(SE_ERR_FNF);
        if (const INT_PTR missing = checkLocal(url.toLocalFile()))
            return refuse(missing);
    } else if (!scheme.isEmpty() && !what.startsWith(QLatin1Char('/'))) {
        // Other kinds of address start programs of their own.
        return refuse(SE_ERR_ACCESSDENIED);
    } else {
        const QString base = text(directory).isEmpty() ? QDir::currentPath() : text(directory);
        const QString path = QDir(base).absoluteFilePath(what);
        if (const INT_PTR missing = checkLocal(path))
            return refuse(missing);
        // Here # and ? stay part of the file name; parsed as an address they would begin a
        // fragment or a query.
        url = QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    if (!QDesktopServices::openUrl(url))
        return refuse(SE_ERR_NOASSOC);
    return kOpened;
}

namespace {

BOOL copyName(const QString& name, LPWSTR buffer, DWORD* size, DWORD tooSmall, bool countTerminator)
{
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A name of 3 characters needs 4. With less room, or no buffer, no name is written and *size
    // becomes 4; on success it is 4 for GetUserName and 3 for GetComputerName.
    const auto needed = DWORD(name.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        SetLastError(tooSmall);
        return FALSE;
    }
    copyOut(name, buffer, int(needed));
    *size = countTerminator ? needed : needed - 1;
    return TRUE;
}

} // namespace

BOOL GetUserName(LPWSTR buffer, DWORD* size)
{
    return copyName(userName(), buffer, size, ERROR_INSUFFICIENT_BUFFER, true);
}

BOOL GetComputerName(LPWSTR buffer, DWORD* size)
{
    return copyName(QSysInfo::machineHostName(), buffer, size, ERROR_BUFFER_OVERFLOW, false);
}

} // namespace plat
