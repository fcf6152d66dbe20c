/*
 * Keeps a last error code and one refused path for each thread, and turns them into the text a
 * user reads. errorFromErrno maps system call errors to codes, while RefusalOf and
 * NameWhatIsNoFolder look at what stands at a path and record it. errorText reads that path back
 * for the refusal codes. Code and path are set separately, so a full message needs both set on the
 * thread that asks for the text.
 */
#include "platform/system/SysError.h"

#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace plat {

namespace {
// Nothing here resets the code by itself, so it tells something only right after a call has
// reported failure.
thread_local DWORD lastError = ERROR_SUCCESS;
// Links, wrong kinds of file and moved folders share this one slot. A later refusal overwrites it,
// so the text has to be built before that; SetLastError leaves it alone.
thread_local QString refusedPath;

// "「path」" followed by why, or why alone when nothing was named.
QString namedRefusal(const QString& why)
{
    // The path is kept raw and escaped only for the text, so RefusedPath still answers it exactly
    // as it was set.
    return refusedPath.isEmpty() ? why : QStringLiteral(u"「%1」は").arg(ShownPath(refusedPath)) + why;
}
} // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD code)
{
    lastError = code;
}

void SetRefusedPath(const QString& path)
{
    refusedPath = path;
}

QString RefusedPath()
{
    return refusedPath;
}

void SetRefusedLink(const QString& path)
{
    SetRefusedPath(path);
}

QString RefusedLink()
{
    return refusedPath;
}

DWORD RefusalOf(const struct stat& st, const QString& path, Belongs belongs)
{
    DWORD code = ERROR_SUCCESS;
    // A link is refused whatever `belongs` asks for, but it shows only in a stat taken without
    // following links.
    if (S_ISLNK(st.st_mode))
        code = ERROR_STOPPED_ON_SYMLINK;
    else if (belongs == Belongs::File && !S_ISREG(st.st_mode))
        code = ERROR_NOT_A_FILE;
    else if (belongs == Belongs::Folder && !S_ISDIR(st.st_mode))
        code = ERROR_NOT_A_FOLDER;
    // When nothing is refused, a path from an earlier refusal stays in place. The last error is
    // left to the caller.
    if (code != ERROR_SUCCESS)
        SetRefusedPath(path);
    return code;
}

void NameWhatIsNoFolder(const QString& path)
{
    // Cleared first, so that no stale path is named when the deepest level that stands turns out
    // to be a folder or no level can be looked at.
    SetRefusedPath(QString());
    // The levels that stand are looked at from the deepest up; the first one there says it.
    for (QString level = path; !level.isEmpty() && level != u"/";
         level = level.left(std::max<qsizetype>(level.lastIndexOf(u'/'), 0))) {
        // For /a/b/c where /a/b is a regular file, stat fails on /a/b/c, succeeds on /a/b, and
        // /a/b is recorded. Cutting at the last slash ends with an empty level, for a relative
        // path as well.
        struct stat st = {};
        if (::stat(QFile::encodeName(level).constData(), &st) == 0) {
            // stat has followed any link, so a link to a folder passes as a folder. Only the
            // recorded path matters here; the returned code is dropped.
            RefusalOf(st, level, Belongs::Folder);
            return;
        }
    }
}

// Takes the value as an argument, so it also serves pthread calls, which return their error
// instead of setting errno.
DWORD errorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_NOT_A_FOLDER;
    case EMLINK: // a file with another name too, refused where it would be written in place
        return ERROR_SECOND_NAME;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ELOOP: // a link where none is followed
        return ERROR_STOPPED_ON_SYMLINK;
    case ESTALE: // a claimed folder is no longer at its path
        return ERROR_FILE_INVALID;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    // On Linux EWOULDBLOCK is the same number as EAGAIN, and EOPNOTSUPP the same as ENOTSUP;
    // adding either as a further case would not compile.
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EIO:
        return ERROR_WRITE_FAULT;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

// Five codes depend on the thread's refused path: the four that go through namedRefusal and
// ERROR_FILE_INVALID. The other texts follow from the code alone.
QString errorText(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return QStringLiteral(u"この操作を正しく終了しました。");
    case ERROR_INVALID_FUNCTION:
        return QStringLiteral(u"ファンクションが間違っています。");
    case ERROR_FILE_NOT_FOUND:
        return QStringLiteral(u"指定されたファイルが見つかりません。");
    case ERROR_PATH_NOT_FOUND:
        return QStringLiteral(u"指定されたパスが見つかりません。");
    case ERROR_TOO_MANY_OPEN_FILES:
        return QStringLiteral(u"システムはファイルを開くことができません。");
    case ERROR_ACCESS_DENIED:
        return QStringLiteral(u"アクセスが拒否されました。");
    case ERROR_INVALID_HANDLE:
        return QStringLiteral(u"ハンドルが無効です。");
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return QStringLiteral(u"この操作を完了するのに十分な記憶域がありません。");
    case ERROR_WRITE_PROTECT:
        return QStringLiteral(u"メディアは書き込み禁止になっています。");
    case ERROR_WRITE_FAULT:
        return QStringLiteral(u"システムは指定されたデバイスに書き込みできません。");
    case ERROR_READ_FAULT:
        return QStringLiteral(u"システムは指定されたデバイスから読み取ることができません。");
    case ERROR_SHARING_VIOLATION:
        return QStringLiteral(u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。");
    case ERROR_LOCK_VIOLATION:
        return QStringLiteral(
            u"プロセスはファイルにアクセスできません。別のプロセスがファイルの一部をロックしています。");
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return QStringLiteral(u"ディスクに十分な空き領域がありません。");
    case ERROR_NOT_SUPPORTED:
        return QStringLiteral(u"この要求はサポートされていません。");
    case ERROR_FILE_EXISTS:
        return QStringLiteral(u"ファイルが存在します。");
    case ERROR_INVALID_PARAMETER:
        return QStringLiteral(u"パラメーターが間違っています。");
    case ERROR_INSUFFICIENT_BUFFER:
        return QStringLiteral(u"システム コールに渡されるデータ領域が小さすぎます。");
    case ERROR_INVALID_NAME:
        return QStringLiteral(u"ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。");
    case ERROR_DIR_NOT_EMPTY:
        return QStringLiteral(u"ディレクトリが空ではありません。");
    case ERROR_ALREADY_EXISTS:
        return QStringLiteral(u"既に存在するファイルを作成することはできません。");
    case ERROR_FILENAME_EXCED_RANGE:
        return QStringLiteral(u"ファイル名または拡張子が長すぎます。");
    case ERROR_BUFFER_OVERFLOW:
        return QStringLiteral(u"指定されたファイル名が長すぎます。");
    case ERROR_MORE_DATA:
        return QStringLiteral(u"データがさらにあります。");
    case ERROR_STOPPED_ON_SYMLINK:
        return namedRefusal(QStringLiteral(u"リンクのため、使用できません。"));
    case ERROR_NOT_A_FILE:
        return namedRefusal(QStringLiteral(u"ファイルではないため、使用できません。"));
    case ERROR_NOT_A_FOLDER:
        return namedRefusal(QStringLiteral(u"フォルダではないため、使用できません。"));
    case ERROR_SECOND_NAME:
        return namedRefusal(
            QStringLiteral(u"別の名前（ハードリンク）もあるファイルのため、書き込めません。"));
    case ERROR_FILE_INVALID: {
        // The lookup takes the raw path, the message its escaped form. Without a name from the
        // claim, the text falls back to a general word for the data folder.
        const QString calledAs = ClaimedFolderCalledAs(refusedPath);
        // Both values go in through a single arg call, so a %2 inside the first is not taken for a
        // placeholder, as it would be with chained calls.
        return QStringLiteral(u"%1「%2」は、開いたときのフォルダではなくなりました（名前が変えられたか、"
                              u"別のフォルダに置き換えられました）。元に戻されるか、病棟を開き直すまで、"
                              u"そこには何も保存しません。")
            .arg(calledAs.isEmpty() ? QStringLiteral(u"データフォルダ") : calledAs, ShownPath(refusedPath));
    }
    case ERROR_REGISTRY_CORRUPT:
        return QStringLiteral(u"設定ファイルが壊れています。");
    case ERROR_KEY_DELETED:
        return QStringLiteral(u"削除された設定キーは操作できません。");
    default:
        // ERROR_MOD_NOT_FOUND, for one, has no case above and is shown with its number, 126.
        return QStringLiteral(u"不明なエラーです。(エラー コード %1)").arg(code);
    }
}

} // namespace plat
