#include "plugins/tools/Lupica/CsvExport.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "platform/system/File.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"
#include "plugins/common/WardStaff.h"
#include "plugins/tools/common/CsvText.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csvexport {

namespace {

// What a day's cell shows: the duty and the display style it is drawn in.
struct CellDuty
{
    int duty = 0;
    int style = 0; // 0 planned, 1 fixed, 2 actual
};

CellDuty cellDuty(const CoRosterCell& cell)
{
    if (cell.GetNonMember())
        return {};
    if (cell.HasActual())
        return {cell.GetActual(), 2};
    return {cell.GetDuty(), cell.GetFixed() ? 1 : 0};
}

QString dutyText(const CoDuties* duties, CellDuty c, DutyText kind)
{
    const auto* duty = duties ? static_cast<const CoDuty*>(duties->GetByID(c.duty)) : nullptr;
    // A duty the ward does not know shows nothing, not the stand-in of unknown duties.
    if (!duty || (c.duty != 0 && duty == duties->GetUnknown()))
        return QString();
    switch (kind) {
    case DutyText::Symbol:
        return duty->GetSymbol(c.style);
    case DutyText::Name:
        return c.duty == 0 ? QString() : duty->GetName();
    case DutyText::Code:
        return duty->GetCode();
    }
    return QString();
}

const QString kCheckSettings = QStringLiteral("出力先の設定を確認してください。\n");

// Only a folder that could not be made says so: anything else names its own cause.
QString folderFailure(const QString& folder, int err, bool chosen)
{
    const QString cause = folderCause(err, chosen);
    switch (err) {
    case ESTALE: // the data folder moved away: no setting of the export's mends that
        return cause + u'\n';
    case ELOOP:
    case ENOTDIR:
        return cause + u'\n' + kCheckSettings;
    default:
        return QStringLiteral("フォルダが作成できませんでした。\n") + plat::ShownPath(folder) + u'\n' +
               cause + u'\n' + kCheckSettings;
    }
}

QString folderChanged(const QString& folder)
{
    return QStringLiteral("出力フォルダが、CSV出力の設定で確認したときのフォルダではなくなったため、"
                          "出力しませんでした。\n"
                          "（名前が変えられたか、削除されたか、別のフォルダに置き換えられました）\n%1\n"
                          "CSV出力の設定でOKを押し、このフォルダに出力するかどうか確認し直してください。\n")
        .arg(plat::ShownPath(folder));
}

QString fileFailure(const QString& path, const QString& cause)
{
    return QStringLiteral("ファイルが作成できませんでした。\n") + plat::ShownPath(path) + u'\n' + cause +
           u'\n';
}

QString systemCause(plat::DWORD code)
{
    if (code == plat::ERROR_ACCESS_DENIED)
        return QStringLiteral("出力フォルダに書き込む権限がありません。");
    return plat::errorText(code);
}

} // namespace

QString folderCause(int err, bool chosen)
{
    if (err == ENOENT)
        return systemCause(plat::ERROR_PATH_NOT_FOUND);
    QString cause = systemCause(plat::errorFromErrno(err));
    if (err == ELOOP && chosen)
        cause += QStringLiteral(
            "\nリンクは、ほかのユーザーが書き換えられないフォルダにあるものだけをたどります。");
    return cause;
}

QString safeComponent(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'_';
    return out;
}

QString fileName(PackedDate begin, const QString& wardName)
{
    const CoDate date = CoDate::FromPacked(begin);
    return QStringLiteral("%1年%2月%3日%4.CSV")
        .arg(int(date.Year), 4)
        .arg(int(date.Month), 2, 10, QChar(u'0'))
        .arg(int(date.Day), 2, 10, QChar(u'0'))
        .arg(safeComponent(wardName));
}

QString rosterText(CoScheduleInterface& service, const Columns& columns)
{
    CoDuties* duties = nullptr;
    service.GetDuties(&duties, 0);
    const PackedDate begin = service.GetPeriodInfo(SPQ_BEGIN);
    const PackedDate end = service.GetPeriodInfo(SPQ_END);
    const int firstDay = service.GetPeriodInfo(SPQ_FIRST);
    const int lastDay = service.GetPeriodInfo(SPQ_LAST);
    QString text;
    for (const int position : wardstaff::rowPositions(service, begin, end)) {
        const CoStaff* staff = service.GetStaff(position);
        QString line;
        if (columns.staffName)
            line += csvtext::field(staff->GetNameAt(begin)) + u',';
        if (columns.staffCode)
            line += csvtext::field(staff->GetCode()) + u',';
        for (int day = firstDay; day <= lastDay; ++day) {
            // The cursor moves with the next request: read it at once.
            if (CoRosterCell* cell = service.GetCell(day, position))
                line += csvtext::field(dutyText(duties, cellDuty(*cell), columns.duty)) + u',';
        }
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

QByteArray fileBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(2 * (text.size() + 1));
    const auto put = [&bytes](char16_t c) {
        bytes.append(char(c & 0xFF));
        bytes.append(char(c >> 8));
    };
    put(0xFEFF);
    for (QChar c : text)
        put(c.unicode());
    return bytes;
}

Result exportRoster(CoScheduleInterface& service, const Target& target, const Columns& columns)
{
    const QString& folder = target.folder;
    Result result;
    // A file of no lines would look like an export that worked.
    const PackedDate begin = service.GetPeriodInfo(SPQ_BEGIN), end = service.GetPeriodInfo(SPQ_END);
    if (wardstaff::rowPositions(service, begin, end).empty()) {
        result.status = QStringLiteral("出力するスタッフがいないため、出力しませんでした。\n") +
                        wardstaff::noRowsReason(service) + u'\n';
        return result;
    }
    if (folder.isEmpty()) {
        result.status = QStringLiteral("出力フォルダが指定されていません。\n") + kCheckSettings;
        return result;
    }
    // One level only: a missing level above it is a path not found. The folder is entered once and
    // the file is written in it, so the folder checked is the folder written in.
    const plat::IfMissing ifMissing = target.confirmed ? plat::IfMissing::Fail : plat::IfMissing::Make;
    const int dir =
        target.chosen ? plat::OpenChosenFolder(folder, ifMissing) : plat::OpenFolder(folder, ifMissing);
    if (dir < 0) {
        const int err = errno;
        result.status = target.confirmed && err == ENOENT ? folderChanged(folder)
                                                          : folderFailure(folder, err, target.chosen);
        return result;
    }
    const struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{dir};
    result.folder = plat::IdentityOf(dir);
    if (target.confirmed && result.folder != target.confirmed) {
        result.status = folderChanged(folder);
        return result;
    }
    const CoSection* ward = service.GetCurrentSection();
    const QString name = fileName(service.GetBeginDate(), ward ? ward->GetName() : QString());
    result.path = folder + u'/' + name;
    const auto refuse = [&result](const QString& cause) {
        result.status = fileFailure(result.path, cause);
        return result;
    };
    // A link would carry the file out of the folder; a file marked read-only is kept, whoever
    // runs the export.
    const QByteArray nativeName = name.toLocal8Bit();
    struct stat existing = {};
    if (::fstatat(dir, nativeName.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(existing.st_mode))
            return refuse(QStringLiteral("同じ名前のリンクがあるため、出力しませんでした。"));
        if (S_ISDIR(existing.st_mode))
            return refuse(QStringLiteral("同じ名前のフォルダがあります。"));
        if (!(existing.st_mode & S_IWUSR))
            return refuse(QStringLiteral("同じ名前のファイルが読み取り専用になっています。"));
    }

    // The new contents go whole into a copy beside the file, which then takes the file's place:
    // whenever the export stops, the old file is still there as it was. The copy's lock keeps
    // out another export of the same file. The copy is always a new file: what stands at its name
    // goes first when it is a copy a killed export left (a file nobody holds) or a link, and
    // anything that takes the name meanwhile stops the export.
    const QString copyName = name + QStringLiteral(".saving");
    const QByteArray nativeCopy = copyName.toLocal8Bit();
    plat::File copy;
    struct stat left = {};
    if (::fstatat(dir, nativeCopy.constData(), &left, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(left.st_mode)) {
        ::unlinkat(dir, nativeCopy.constData(), 0);
    } else if (copy.openIn(dir, copyName, plat::File::Access::ReadWriteExisting)) {
        ::unlinkat(dir, nativeCopy.constData(), 0);
        copy.close();
    } else if (copy.error() != plat::ERROR_FILE_NOT_FOUND) {
        return refuse(systemCause(copy.error()));
    }
    if (!copy.openIn(dir, copyName, plat::File::Access::CreateNew))
        return refuse(systemCause(copy.error()));
    const QByteArray bytes = fileBytes(rosterText(service, columns));
    const bool written = copy.writeAt(0, bytes.constData(), std::size_t(bytes.size())) && copy.flush();
    plat::DWORD error = copy.error();
    if (written && ::renameat(dir, nativeCopy.constData(), dir, nativeName.constData()) != 0)
        error = plat::errorFromErrno(errno);
    if (!written || error != 0) {
        ::unlinkat(dir, nativeCopy.constData(), 0);
        return refuse(systemCause(error));
    }
    copy.close();
    result.ok = true;
    result.status =
        QStringLiteral("出力ファイルは\n") + plat::ShownPath(result.path) + QStringLiteral("\nです。\n");
    return result;
}

} // namespace csvexport
