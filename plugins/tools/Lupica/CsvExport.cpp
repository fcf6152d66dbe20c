#include "plugins/tools/Lupica/CsvExport.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "platform/system/File.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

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
    const int section = service.GetSectionId();
    const PackedDate begin = service.GetPeriodInfo(SPQ_BEGIN);
    const PackedDate end = service.GetPeriodInfo(SPQ_END);
    const int firstDay = service.GetPeriodInfo(SPQ_FIRST);
    const int lastDay = service.GetPeriodInfo(SPQ_LAST);
    QString text;
    for (int position = 0; position < service.GetStaffCount(); ++position) {
        CoStaff* staff = service.GetStaff(position);
        if (!staff || !staff->IsInSectionDuring(section, begin, end))
            continue;
        QString line;
        if (columns.staffName)
            line += staff->GetNameAt(begin) + u',';
        if (columns.staffCode)
            line += staff->GetCode() + u',';
        for (int day = firstDay; day <= lastDay; ++day) {
            // The cursor moves with the next request: read it at once.
            if (CoRosterCell* cell = service.GetCell(day, position))
                line += dutyText(duties, cellDuty(*cell), columns.duty) + u',';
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

Result exportRoster(CoScheduleInterface& service, const QString& folder, const Columns& columns)
{
    Result result;
    // One level only: an existing path of any kind is taken as it is.
    if (folder.isEmpty() || (!QFileInfo::exists(folder) && !QDir().mkdir(folder))) {
        result.status = QStringLiteral("フォルダが作成できませんでした。\n出力先の設定を確認してください。\n");
        return result;
    }
    const CoSection* ward = service.GetCurrentSection();
    result.path = folder + u'/' + fileName(service.GetBeginDate(), ward ? ward->GetName() : QString());
    const auto refuse = [&result] {
        result.status = QStringLiteral("ファイルが作成できませんでした。\n") + result.path +
                        QStringLiteral("\nを開いている場合は閉じてからもう一度実行してください。\n");
        return result;
    };
    // A link would carry the file out of the folder; a file marked read-only is kept, whoever
    // runs the export.
    const QFileInfo existing(result.path);
    if (existing.isSymLink() || (existing.exists() && !(existing.permissions() & QFileDevice::WriteOwner)))
        return refuse();
    plat::File file;
    if (!file.open(result.path, plat::File::Access::ReadWriteCreate))
        return refuse();
    const QByteArray bytes = fileBytes(rosterText(service, columns));
    if (!file.replace(bytes.constData(), std::size_t(bytes.size()))) {
        file.removeIfCreatedEmpty();
        return refuse();
    }
    if (!file.closeChecked())
        return refuse();
    result.ok = true;
    result.status = QStringLiteral("出力ファイルは\n") + result.path + QStringLiteral("\nです。\n");
    return result;
}

} // namespace csvexport
