#include "plugins/tools/Lupica/CoCsvTool.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoItemFields.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/Registry.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/SysError.h"
#include "plugins/tools/Lupica/CsvToolDlg.h"

#include <QDir>
#include <QFile>

namespace {

const QString kOn = QStringLiteral("出力する");
const QString kOff = QStringLiteral("出力しない");
const QString kStyles[] = {QStringLiteral("シンボル"), QStringLiteral("名称"), QStringLiteral("コード")};
const QString kUnconfirmed =
    QStringLiteral("出力フォルダがデータフォルダの外にあるため、出力しませんでした。\n%1\n"
                   "データフォルダの外へは、"
                   "CSV出力の設定でそのフォルダを確認したユーザーだけが出力できます。\n");
// Under the user's own root: a key per ward, a value per data folder naming the folder chosen.
const QString kConfirmedKey = QStringLiteral("Software\\Halvenar\\Mesk5\\CSV出力\\%1");

const plat::WCHAR* wide(const QString& text)
{
    return reinterpret_cast<const plat::WCHAR*>(text.utf16());
}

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

bool CoCsvTool::FolderOutside() const
{
    const QString folder = OutputFolder();
    // Inside the data folder every level is walked from the folder itself, and no link is taken.
    return !folder.isEmpty() && !plat::InSharedFolder(QFile::encodeName(folder));
}

QString CoCsvTool::confirmedKey() const
{
    const int ward = m_owner && m_owner->IsWardOpen() ? m_owner->GetSectionId() : 0;
    return ward > 0 && !dataFolder().isEmpty() ? kConfirmedKey.arg(ward) : QString();
}

bool CoCsvTool::FolderConfirmed() const
{
    if (!FolderOutside())
        return true;
    const QString key = confirmedKey();
    plat::HKEY handle = nullptr;
    if (key.isEmpty() || plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, wide(key), 0, plat::KEY_QUERY_VALUE,
                                            &handle) != plat::ERROR_SUCCESS)
        return false;
    plat::DWORD type = 0, size = 0;
    const QString name = dataFolder();
    QByteArray text;
    if (plat::RegQueryValueEx(handle, wide(name), nullptr, &type, nullptr, &size) == plat::ERROR_SUCCESS &&
        type == plat::REG_SZ) {
        text.resize(size);
        if (plat::RegQueryValueEx(handle, wide(name), nullptr, &type,
                                  reinterpret_cast<plat::BYTE*>(text.data()), &size) != plat::ERROR_SUCCESS)
            text.clear();
    }
    plat::RegCloseKey(handle);
    const QString chosen =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2)
            .section(u'\0', 0, 0);
    return !chosen.isEmpty() && chosen == OutputFolder();
}

bool CoCsvTool::ConfirmFolder() const
{
    const QString key = confirmedKey();
    plat::HKEY handle = nullptr;
    if (key.isEmpty() || plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, wide(key), 0, nullptr, 0,
                                              plat::KEY_READ | plat::KEY_WRITE, nullptr, &handle,
                                              nullptr) != plat::ERROR_SUCCESS)
        return false;
    const QString folder = OutputFolder();
    const bool kept = plat::RegSetValueEx(handle, wide(dataFolder()), 0, plat::REG_SZ,
                                          reinterpret_cast<const plat::BYTE*>(folder.utf16()),
                                          plat::DWORD((folder.size() + 1) * 2)) == plat::ERROR_SUCCESS;
    plat::RegCloseKey(handle);
    return kept;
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
    if (!FolderConfirmed()) {
        // Nothing is made or written there, not even the folder's last level.
        status = kUnconfirmed.arg(OutputFolder());
        return false;
    }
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
        m_owner->ShowMessage(nullptr,
                             QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n") + status,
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
