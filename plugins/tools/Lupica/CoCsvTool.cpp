#include "plugins/tools/Lupica/CoCsvTool.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoItemFields.h"
#include "platform/dialogs/MessageBox.h"
#include "plugins/tools/Lupica/CsvToolDlg.h"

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
    coitem::exchangeText(archive, u"出力フォルダ", folder);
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
    const csvexport::Result result = csvexport::exportRoster(*m_owner, folder, columns);
    status = result.status;
    return result.ok;
}

BOOL CoCsvTool::OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t)
{
    if (!vetoed && kind == SEV_SAVE && stage == SES_END && !Export() && m_owner)
        m_owner->ShowMessage(nullptr, status, plat::MB_OK | plat::MB_ICONEXCLAMATION);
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
