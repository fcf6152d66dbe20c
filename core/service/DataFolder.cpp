/*
 * Turns names into paths below the data folder and judges what stands at them. A ward file name is
 * split and checked first, then each part is matched to an existing entry without regard to case.
 * The ward file functions share one parser, so they agree on which names are allowed. The last
 * part decides, from the header and root of a copy left by an unfinished save, whether it belongs
 * to the file it was meant for.
 */
#include "core/service/DataFolder.h"

#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "core/service/CoPeriodData.h"
#include "core/service/ServiceMessages.h"
#include "platform/system/File.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace svc {
namespace {

// An exact match wins, whatever its kind; only then is the folder searched without regard to case.
// If "TEMP" exists and "Temp" is asked for, the path ends in "TEMP". With no match the exact path
// comes back, so a new entry gets the name as asked.
QString entryPath(const QString& parent, const QString& name, QDir::Filters kind)
{
    const QString exact = parent + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    // QDir::System also lists links that lead nowhere, which the exists test above reports as
    // missing.
    const QStringList entries =
        QDir(parent).entryList(kind | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return parent + u'/' + entry;
    }
    return exact;
}

// Accepts "name" or "Temp/name", with either slash, and gives the parts; an empty list means
// refused. "Temp\20240401_1.xml" gives two parts, while "a/b/c", "../x.xml" and "Other/x.xml" give
// none. An empty name splits into one empty part, which is refused too.
QStringList wardFileParts(const QString& name)
{
    QString normal = name;
    normal.replace(u'\\', u'/');
    const QStringList parts = normal.split(u'/');
    if (parts.size() > 2)
        return {};
    for (const QString& part : parts) {
        if (!isPlainFolderName(part))
            return {};
    }
    if (parts.size() == 2 && parts.front().compare(u"Temp", Qt::CaseInsensitive) != 0)
        return {};
    return parts;
}

} // namespace

// Accepts exactly one path part. A null character is refused because the system would end the path
// there.
bool isPlainFolderName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(u'\\') && !name.contains(QChar(0));
}

// "common" is the folder isDataFolder looks for, so no ward may use it. Case is ignored because
// the path lookup ignores it too.
bool isWardFolderName(const QString& name)
{
    return isPlainFolderName(name) && name.compare(u"common", Qt::CaseInsensitive) != 0;
}

QString folderPath(const QString& parent, const QString& name)
{
    return entryPath(parent, name, QDir::Dirs);
}

QString filePath(const QString& parent, const QString& name)
{
    return entryPath(parent, name, QDir::Files);
}

QString folderInside(const QString& dataFolder, const QString& name)
{
    const QString path = folderPath(dataFolder, name);
    const QFileInfo info(path);
    // A name with nothing at it is returned so that the folder can still be made. A link leading
    // nowhere also fails exists(), so it is tested for separately; its canonical path is empty and
    // the result is a null text.
    if (!info.exists() && !info.isSymLink())
        return path;
    QString root = QFileInfo(dataFolder).canonicalFilePath();
    // The closing slash makes the comparison stop at a whole folder name: without it, "/data2/w"
    // would count as inside "/data".
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString real = info.canonicalFilePath();
    return !real.isEmpty() && real.startsWith(root) && real.size() > root.size() ? path : QString();
}

bool isDataFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir() &&
           QFileInfo(folderPath(path, QStringLiteral("common"))).isDir();
}

// Shows a message only when a link or something other than a folder stands there; other failures
// are left to the caller. The caller closes the descriptor.
int openDataFolder(const QString& path, plat::IfMissing ifMissing)
{
    const int fd = plat::OpenFolder(path, ifMissing);
    if (fd < 0 && (errno == ELOOP || errno == ENOTDIR)) {
        // errno is kept across the message, which may change it, so the caller still sees why the
        // open failed.
        const int err = errno;
        ShowErrorMessage(plat::errorFromErrno(err));
        errno = err;
    }
    return fd;
}

DWORD refusalAt(const QString& path, plat::Belongs belongs)
{
    const QByteArray native = QFile::encodeName(path);
    const int folder = plat::OpenFolderOf(AT_FDCWD, native);
    if (folder < 0)
        return plat::errorFromErrno(errno);
    struct stat st = {};
    // The last part is looked up in the opened folder without following a link, so a link is
    // judged as a link. A path without a slash is used whole, since lastIndexOf gives -1.
    const QByteArray name = native.mid(native.lastIndexOf('/') + 1);
    const int found = ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW);
    // Taken before close, which may overwrite errno.
    const int err = errno;
    ::close(folder);
    return found == 0 ? plat::RefusalOf(st, path, belongs) : plat::errorFromErrno(err);
}

bool isRefusal(DWORD code)
{
    return code == plat::ERROR_STOPPED_ON_SYMLINK || code == plat::ERROR_NOT_A_FILE ||
           code == plat::ERROR_NOT_A_FOLDER;
}

bool isWardFileName(const QString& name)
{
    return !wardFileParts(name).isEmpty();
}

// Two parts are enough to know the folder is Temp, since wardFileParts refuses any other first
// part.
bool isTempFileName(const QString& name)
{
    const QStringList parts = wardFileParts(name);
    return parts.size() == 2 && parts.back().endsWith(u".xml", Qt::CaseInsensitive) &&
           IsStorableFileName(parts.back());
}

// Folder and file are matched for case separately, so "temp\20240401_1.XML" finds
// "Temp/20240401_1.xml". A refused name gives a null text, which callers must test before using
// the path.
QString wardFilePath(const QString& wardFolder, const QString& name)
{
    const QStringList parts = wardFileParts(name);
    if (parts.isEmpty())
        return QString();
    if (parts.size() == 1)
        return filePath(wardFolder, parts.front());
    return filePath(folderPath(wardFolder, parts.front()), parts.back());
}

namespace {

// The service's own files, by the kind their headers state.
struct KnownFile
{
    const char16_t* name;
    std::int32_t kind;
};
constexpr KnownFile kKnownFiles[] = {
    {u"Hospital.xml", DFK_HOSPITAL},
    {u"Holiday.xml", DFK_HOLIDAYS},
    {u"Sections.xml", DFK_SECTIONS},
    {u"Duties.xml", DFK_DUTIES},
    {u"Staffs.xml", DFK_STAFFS},
    {u"Groups.xml", DFK_GROUPS},
    {u"Conditions.xml", DFK_CONDITIONS},
    {u"StaffGroups.xml", DFK_STAFFGROUPS},
    {u"Papers.xml", DFK_PAPERS},
    {u"Tools.xml", DFK_TOOLS},
    {u"Engines.xml", DFK_ENGINES},
    {u"ConditionManager.xml", DFK_CONDITIONMANAGER},
    {u"PaperManager.xml", DFK_PAPERMANAGER},
    {u"EngineManager.xml", DFK_ENGINEMANAGER},
    {u"ToolManager.xml", DFK_TOOLMANAGER},
};

// The first day a main roster's name (YYYYMMDD.xml) gives, packed; 0 for any other name.
std::uint32_t periodFirstOf(const QString& name)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})\\.xml$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(name);
    if (!m.hasMatch())
        return 0;
    // Eight digits alone are not enough: "20240230.xml" fits the pattern but is no valid date, so
    // it gives 0 and is not taken for a main roster.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return date.isValid() ? std::uint32_t(CoDate(date.year(), date.month(), date.day()).Pack()) : 0;
}

// Whether a whole copy's header and root say it is the file named name in a folder of that kind.
bool isCopyOf(const ArchiveHeader& header, const std::u16string& root, const QString& name, Holds holds,
              int sectionId)
{
    // The root element must be the one that belongs to the file's name, which already rules out
    // many copies of other files before the kind is compared.
    if (!name.endsWith(u".xml", Qt::CaseInsensitive) || !IsStorableFileName(name) ||
        root != ArchiveRootNameFor(name))
        return false;
    const std::int32_t kind = std::int32_t(header.Words[4]);
    for (const KnownFile& known : kKnownFiles) {
        if (name.compare(QString::fromUtf16(known.name), Qt::CaseInsensitive) == 0)
            return kind == known.kind;
    }
    // Only a ward folder holds main rosters, so only there does the name give a first day. In Temp
    // it stays 0, and the dates are not compared.
    const std::uint32_t first = holds == Holds::Ward ? periodFirstOf(name) : 0;
    // For ward 3, "20240401.xml" needs a period header with section 3 and 1 April as its first
    // day. A file in Temp needs only the period kind and the section.
    if (holds == Holds::Temp || first != 0)
        return kind == DFK_PERIOD && int(header.Words[PHW_SECTION]) == sectionId &&
               (first == 0 || header.Words[PHW_FIRST] == first);
    // A file a module keeps under a name of its own: its root is the name's.
    return kind != DFK_PERIOD;
}

} // namespace

// Each copy is judged by the name of the file it was meant for, together with the folder's kind
// and the ward's ID.
void settleAbandonedSaves(const QString& folder, Holds holds, int sectionId)
{
    // A link in the folder's place is named; nothing is cleared where it leads.
    const int fd = openDataFolder(folder);
    if (fd < 0)
        return;
    ::close(fd);
    std::vector<plat::SetAsideCopy> setAside;
    plat::RemoveAbandonedSaves(
        folder,
        [holds, sectionId](const QString& copy, const QString& file) {
            plat::File reader;
            std::vector<std::uint8_t> bytes;
            // A copy that cannot be opened or read gets the same verdict as one that was cut off.
            if (!reader.open(copy, plat::File::Access::ReadShared) || !reader.readAll(bytes))
                return plat::CopyFit::Partial;
            ArchiveHeader header;
            std::u16string root;
            // Header and root are filled in by this check, so they are used only after it has
            // succeeded.
            if (!IsWholeArchiveData(bytes.data(), bytes.size(), &header, &root))
                return plat::CopyFit::Partial;
            return isCopyOf(header, root, QFileInfo(file).fileName(), holds, sectionId)
                       ? plat::CopyFit::Fits
                       : plat::CopyFit::Other;
        },
        &setAside);
    // The messages come after the whole folder has been handled, one for each renamed copy, so
    // that the user learns the new name.
    for (const plat::SetAsideCopy& aside : setAside)
        ServiceMessageBox(nullptr,
                          QStringLiteral("「%1」の保存途中のファイルは、このファイルのデータではないので、"
                                         "「%2」に名前を変えて残しました。")
                              .arg(plat::ShownPath(aside.file), plat::ShownPath(aside.aside)),
                          plat::MB_OK | plat::MB_ICONEXCLAMATION);
}

} // namespace svc
