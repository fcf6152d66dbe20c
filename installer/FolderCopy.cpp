/*
 * Copies and renames whole folders so that a target appears complete or not at all. copyFolder
 * checks both ends, lets TreeCopy fill a scratch folder beside the target, and then moves that
 * folder into place; on failure the scratch folder is removed. renameFolder first sets an existing
 * target aside and puts it back if the rename fails. Both place folders through moveNoReplace and
 * sync the parent afterwards. The low-level helpers pass errno values up, which become the text of
 * a FolderOutcome.
 */
#include "installer/FolderCopy.h"

#include "platform/system/SysError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace ristow {

namespace {

// The bytes live only to the end of the full expression when used as a temporary, so constData()
// may be passed straight to a system call but not stored.
QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

QString failureText(const QString& what, const QString& path, int err)
{
    return QStringLiteral("%1: %2\n%3").arg(what, path, plat::errorText(plat::errorFromErrno(err)));
}

FolderOutcome failed(const QString& what, const QString& path, int err)
{
    return {FolderResult::Failed, failureText(what, path, err)};
}

// "/a/b" gives "/a", and both "/a" and "/" give "/", which is where the recursions over parents
// end. A trailing slash would count as an empty last name: "/a/b/" gives "/a/b".
QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// Moves without ever replacing what is at `to`, even a folder that appears meanwhile.
int moveNoReplace(const QString& from, const QString& to)
{
    // With RENAME_NOREPLACE the kernel checks and renames in one step and reports EEXIST if the
    // target is taken.
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) ==
        0)
        return 0;
    // EINVAL comes from a file system that lacks the flag, ENOSYS from a kernel that lacks the
    // call. Other errors, EEXIST among them, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: the check and the rename are two steps there.
    struct stat st;
    // Needed because a plain rename silently replaces an empty folder. lstat also sees a dangling
    // link as taken.
    if (::lstat(native(to).constData(), &st) == 0)
        return EEXIST;
    return ::rename(native(from).constData(), native(to).constData()) == 0 ? 0 : errno;
}

int syncPath(const QString& path)
{
    // Syncing a folder puts its entries, the names in it, on disk; syncing the files alone does
    // not promise that.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    // The error is saved before close, which may change errno.
    const int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}

// The path with every link of its existing part resolved, so that two names of one place
// compare equal; the missing rest is kept as written.
QString resolved(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist, so the walk goes up until a part
    // exists. If /l links to /m, "/l/new/D" with "new" missing becomes "/m/new/D".
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString parent = parentOf(path);
    if (parent == path)
        return path;
    const QString base = resolved(parent);
    // The root already ends in a slash; without this case the result would be "//D", and the
    // prefix test in copyFolder would miss.
    return base.endsWith(u'/') ? base + nameOf(path) : base + u'/' + nameOf(path);
}

// The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
// 022, copyFolder gives its folder 0755.
mode_t userMask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Makes every missing folder of the path; 0 or the errno of the first failure.
int makePath(const QString& path)
{
    struct stat st;
    // stat follows links, so a link to a folder serves as a part of the path.
    if (::stat(native(path).constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (errno != ENOENT)
        return errno;
    if (const int rc = makePath(parentOf(path)))
        return rc;
    // EEXIST means another process made the folder after the check above, which is just as good.
    return ::mkdir(native(path).constData(), 0777) == 0 || errno == EEXIST ? 0 : errno;
}

// Every failing step stores its reason in outcome and returns false, and each level hands that
// false up without touching outcome. It is therefore read only after a failure.
class TreeCopy
{
  public:
    FolderOutcome outcome;

    // The folder at `to` must already exist: copyFolder makes the topmost one and entryAt those
    // below it.
    bool folder(const QString& from, const QString& to)
    {
        DIR* dir = ::opendir(native(from).constData());
        if (!dir)
            return fail(QStringLiteral("フォルダを読めません"), from, errno);
        bool ok = true;
        // readdir returns null both at the end and on an error, and only errno tells them apart.
        // It must be 0 before each call, so it is cleared again after each entry's own system
        // calls.
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name == u"." || name == u"..")
                continue;
            ok = entryAt(from + u'/' + name, to + u'/' + name);
            if (!ok)
                break;
            errno = 0;
        }
        const int readError = errno;
        ::closedir(dir);
        // After a failed entry errno is a leftover of that entry; testing ok first keeps its more
        // exact outcome from being overwritten.
        if (ok && readError)
            return fail(QStringLiteral("フォルダを読めません"), from, readError);
        if (ok && syncPath(to) != 0)
            return fail(QStringLiteral("フォルダを書き込めません"), to, errno);
        return ok;
    }

  private:
    bool entryAt(const QString& from, const QString& to)
    {
        struct stat st;
        // lstat does not follow links, so a link inside the tree is refused below and ends the
        // copy.
        if (::lstat(native(from).constData(), &st) != 0)
            return fail(QStringLiteral("ファイルを読めません"), from, errno);
        if (S_ISDIR(st.st_mode)) {
            // An existing folder is an error here, since the scratch tree starts empty. Modes come
            // from 0777 and the mask, not from the source.
            if (::mkdir(native(to).constData(), 0777) != 0)
                return fail(QStringLiteral("フォルダを作れません"), to, errno);
            return folder(from, to);
        }
        if (S_ISREG(st.st_mode))
            return file(from, to);
        outcome = {FolderResult::Failed,
                   QStringLiteral("フォルダとファイルのほかはコピーできません: %1").arg(from)};
        return false;
    }

    bool file(const QString& from, const QString& to)
    {
        const int in = ::open(native(from).constData(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            return fail(QStringLiteral("ファイルを読めません"), from, errno);
        // O_EXCL refuses a name that is already there. As with folders, the source's mode is not
        // carried over, so execute bits are lost.
        const int out = ::open(native(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (out < 0) {
            const int err = errno;
            ::close(in);
            return fail(QStringLiteral("ファイルを作れません"), to, err);
        }
        bool ok = pump(in, out, from, to);
        // The data must be on disk before the scratch folder gets its final name, or a crash could
        // leave a complete-looking target with empty files.
        if (ok && ::fsync(out) != 0)
            ok = fail(QStringLiteral("ファイルを書き込めません"), to, errno);
        // close can report a late write error, so it counts too. It runs even after a failure, but
        // then the first error is kept.
        if (::close(out) != 0 && ok)
            ok = fail(QStringLiteral("ファイルを書き込めません"), to, errno);
        ::close(in);
        return ok;
    }

    bool pump(int in, int out, const QString& from, const QString& to)
    {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return fail(QStringLiteral("ファイルを読めません"), from, errno);
            if (got == 0)
                return true;
            for (ssize_t done = 0; done < got;) {
                // write may take only part of the buffer: if 65536 bytes were read and 40000
                // written, the next round writes the remaining 25536 from offset 40000.
                const ssize_t put = ::write(out, buffer + done, size_t(got - done));
                if (put < 0 && errno == EINTR)
                    continue;
                // A write of 0 bytes sets no errno and would loop for ever, so it is reported as a
                // full disk.
                if (put <= 0)
                    return fail(QStringLiteral("ファイルを書き込めません"), to, put < 0 ? errno : ENOSPC);
                done += put;
            }
        }
    }

    bool fail(const QString& what, const QString& path, int err)
    {
        outcome = failed(what, path, err);
        return false;
    }
};

} // namespace

// lstat makes a dangling link count as existing, in line with the check in moveNoReplace.
bool pathExists(const QString& path)
{
    struct stat st;
    return ::lstat(native(path).constData(), &st) == 0;
}

FolderOutcome probeFolder(const QString& path)
{
    struct stat st;
    if (::stat(native(path).constData(), &st) != 0)
        return failed(QStringLiteral("コピー元のフォルダがありません"), path, errno);
    if (!S_ISDIR(st.st_mode))
        return failed(QStringLiteral("コピー元はフォルダではありません"), path, ENOTDIR);
    return {FolderResult::Done, {}};
}

FolderOutcome copyFolder(const QString& source, const QString& target)
{
    if (FolderOutcome probe = probeFolder(source); probe.result == FolderResult::Failed)
        return probe;
    if (pathExists(target))
        return {FolderResult::TargetExists, {}};
    // A folder copied into itself would copy its own copy on and on.
    const QString from = resolved(source), to = resolved(target);
    // The added slash keeps siblings apart: "/d/AB" does not start with "/d/A/". The root needs
    // its own test, because "//" would match nothing.
    if (to.startsWith(from + u'/') || from == u"/")
        return {FolderResult::Failed,
                QStringLiteral("フォルダをその中にはコピーできません: %1 → %2").arg(source, target)};
    const QString parent = parentOf(target);
    if (const int rc = makePath(parent))
        return failed(QStringLiteral("コピー先のフォルダを作れません"), parent, rc);
    // The scratch folder lies in the target's parent because a rename cannot cross file systems.
    // For "/r/Data" it is "/r/.Data." plus six characters, which mkdtemp writes into this buffer
    // in place of the X's.
    QByteArray staging = native(parent + QStringLiteral("/.") + nameOf(target) + QStringLiteral(".XXXXXX"));
    if (!::mkdtemp(staging.data()))
        return failed(QStringLiteral("コピー先に書き込めません"), parent, errno);
    // A private scratch folder becomes the data folder, which others who share it must reach.
    ::chmod(staging.constData(), 0777 & ~userMask());
    const QString stagingPath = QFile::decodeName(staging);
    TreeCopy copy;
    bool ok = copy.folder(source, stagingPath);
    if (ok) {
        const int rc = moveNoReplace(stagingPath, target);
        // A target that appeared during the copy gets the same answer as one found at the start,
        // and the copy is discarded.
        if (rc == EEXIST)
            copy.outcome = {FolderResult::TargetExists, {}};
        else if (rc)
            copy.outcome = failed(QStringLiteral("コピーしたフォルダを置けません"), target, rc);
        ok = rc == 0;
    }
    if (!ok) {
        std::error_code ignored;
        // A failed removal is ignored so that the caller gets the reason the copy ended, not the
        // trouble of cleaning up.
        std::filesystem::remove_all(std::filesystem::path(staging.toStdString()), ignored);
        return copy.outcome;
    }
    // The target is already in place, so a failed sync does not turn the result into a failure.
    syncPath(parent);
    return {FolderResult::Done, {}};
}

// asideName may be null. It is written only on Done, and stays empty if no target had to be set
// aside.
FolderOutcome renameFolder(const QString& source, const QString& target, const QString& today,
                           QString* asideName)
{
    struct stat st;
    if (::lstat(native(source).constData(), &st) != 0) {
        // A missing source is no error, so a rename that was already done can be asked for again.
        if (errno == ENOENT)
            return {FolderResult::NothingToDo, {}};
        return failed(QStringLiteral("フォルダを調べられません"), source, errno);
    }
    const QString parent = parentOf(target);
    QString aside;
    if (pathExists(target)) {
        const QString base = nameOf(target) + u'_' + today;
        aside = base;
        // For a target "D" and a today of "T" the names tried are "D_T", "D_T_2", "D_T_3" and so
        // on, so folders set aside earlier the same day are kept.
        for (int n = 2; pathExists(parent + u'/' + aside); ++n)
            aside = base + u'_' + QString::number(n);
        if (const int rc = moveNoReplace(target, parent + u'/' + aside))
            return failed(QStringLiteral("元のフォルダを別の名前にできません"), target, rc);
    }
    if (const int rc = moveNoReplace(source, target)) {
        // The folder set aside goes back, so that a failed rename changes nothing.
        if (!aside.isEmpty())
            moveNoReplace(parent + u'/' + aside, target);
        return failed(QStringLiteral("フォルダの名前を変えられません"), source, rc);
    }
    syncPath(parent);
    if (asideName)
        *asideName = aside;
    return {FolderResult::Done, {}};
}

} // namespace ristow
