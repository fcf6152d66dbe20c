#include "plugins/tools/Lupica/CoCsvTool.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoItemFields.h"
#include "platform/dialogs/MessageBox.h"
#include "plugins/tools/Lupica/CsvToolDlg.h"

#include <QDir>

namespace {

const QString kOn = QStringLiteral("出力する");
const QString kOff = QStringLiteral("出力しない");
const QString kStyles[] = {QStringLiteral("シンボル"), QStringLiteral("名称"), QStringLiteral("コード")};

void exchangeFlag(CoArchive* archive, const char16_t* key, bool& flag)
{
    QString text = flag ? kOn : kOff;
    coitem::exchangeText(archive, key, text);
    if (archive->IsLoading())
        flag = text == kOn;
}

} // namespace

CoCsvTool::CoCsvTool() : ToolObject(QStringLiteral("CSV出力"), kKindId) {}

void CoCsvTool::SerializeOwn(CoArchive* archive)
{
    exchangeFlag(archive, u"ＣＳＶ", enabled);
    exchangeFlag(archive, u"スタッフ名", staffName);
    exchangeFlag(archive, u"スタッフコード", staffCode);
    QString style = kStyles[dutyStyle >= 1 && dutyStyle <= 3 ? dutyStyle - 1 : 0];
    coitem::exchangeText(archive, u"出力タイプ", style);
    if (archive->IsLoading())
        for (int i = 0; i < 3; ++i)
            if (style == kStyles[i])
                dutyStyle = i + 1;
    QString stored = archive->IsStoring() ? storedFolder() : folder;
    coitem::exchangeText(archive, u"出力フォルダ", stored);
    if (archive->IsLoading())
        folder = stored;
}

QString CoCsvTool::dataFolder() const
{
    return m_owner ? QDir::cleanPath(m_owner->GetDataFolder()) : QString();
}

QString CoCsvTool::storedFolder() const
{
    const QString data = dataFolder();
    if (data.isEmpty() || !QDir::isAbsolutePath(folder))
        return folder;
    const QString path = QDir::cleanPath(folder);
    if (path == data)
        return QStringLiteral(".");
    return path.startsWith(data + u'/') ? path.mid(data.size() + 1) : folder;
}

QString CoCsvTool::OutputFolder() const
{
    const QString data = dataFolder();
    if (folder.isEmpty() || QDir::isAbsolutePath(folder) || data.isEmpty())
        return folder.isEmpty() ? folder : QDir::cleanPath(folder);
    return QDir::cleanPath(data + u'/' + folder);
}

BOOL CoCsvTool::Assign(const CoTool* other)
{
    if (!other || other->GetType() != GetType() || other->GetID() != GetID())
        return 0;
    const auto& source = static_cast<const CoCsvTool&>(*other);
    enabled = source.enabled;
    staffName = source.staffName;
    staffCode = source.staffCode;
    dutyStyle = source.dutyStyle;
    folder = source.folder;
    return CopyToolBase(other);
}

void CoCsvTool::AttachOwn()
{
    if (folder.isEmpty() && m_owner)
        folder = m_owner->GetDataFolder() + QStringLiteral("/StandardCSV");
}

bool CoCsvTool::Export()
{
    status.clear();
    if (!enabled)
        return true;
    if (!m_owner)
        return false;
    csvexport::Columns columns;
    columns.staffName = staffName;
    columns.staffCode = staffCode;
    columns.duty = csvexport::DutyText(dutyStyle >= 1 && dutyStyle <= 3 ? dutyStyle : 1);
    const csvexport::Result result = csvexport::exportRoster(*m_owner, OutputFolder(), columns);
    status = result.status;
    return result.ok;
}

BOOL CoCsvTool::OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t)
{
    // The message comes after a save that went through: the user must not take it for the save's.
    if (!vetoed && kind == SEV_SAVE && stage == SES_END && !Export() && m_owner)
        m_owner->ShowMessage(nullptr, QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n") + status,
                             plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return 1;
}

BOOL CoCsvTool::RunMenu(int entry)
{
    if (entry != 0)
        return 0;
    CsvToolDlg dialog(*this);
    dialog.DoModal(m_owner ? m_owner->GetOwnerWindow() : nullptr);
    return 1;
}
