#include "plugins/tools/Lupica/CoCsvTool.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoItemFields.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/Registry.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"
#include "plugins/tools/Lupica/CsvToolDlg.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <optional>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kOn = QStringLiteral("出力する");
const QString kOff = QStringLiteral("出力しない");
const QString kStyles[] = {QStringLiteral("シンボル"), QStringLiteral("名称"), QStringLiteral("コード")};
const QString kNotWritten =
    QStringLiteral("出力フォルダがデータフォルダの外にあるため、出力しませんでした。\n%1\n");
const QString kUnconfirmed =
    kNotWritten + QStringLiteral("データフォルダの外へは、"
                                 "CSV出力の設定でそのフォルダを確認したユーザーだけが出力できます。\n");
const QString kAskAgain =
    QStringLiteral("CSV出力の設定でOKを押し、このフォルダに出力するかどうか確認し直してください。");
const QString kFolderAdvice = QStringLiteral("設定ファイルのあるフォルダをほかのユーザーが書き込めないように"
                                             "するまで、データフォルダの外には出力できません。");
// Under the user's own root: a key per ward, a value per data folder naming the folder chosen;
// below it the same values with that folder's identity, "<device>:<inode>".
const QString kToolKey = QStringLiteral("Software\\Halvenar\\Mesk5\\CSV出力");
const QString kIdentityName = QStringLiteral("フォルダ識別");

const plat::WCHAR* wide(const QString& text)
{
    return reinterpret_cast<const plat::WCHAR*>(text.utf16());
}

// The text of a REG_SZ value; nullopt for a value of any other type.
std::optional<QString> textOf(const plat::detail::SettingsValue& value)
{
    if (value.type != plat::REG_SZ)
        return std::nullopt;
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(value.data.constData()),
                              value.data.size() / 2)
        .section(u'\0', 0, 0);
}

plat::detail::SettingsValue textValue(const QString& name, const QString& text)
{
    return {name, plat::REG_SZ,
            QByteArray(reinterpret_cast<const char*>(text.utf16()), (text.size() + 1) * 2)};
}

QString identityText(const plat::FolderIdentity& identity)
{
    return QStringLiteral("%1:%2").arg(quint64(identity.device)).arg(quint64(identity.inode));
}

QString userName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd pw = {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// Why nothing the settings keep is taken for the user's choice; empty when nobody else may write them.
QString distrustOf(const plat::SettingsKeeping& keeping)
{
    const QString tail = QStringLiteral("、そこに記録された出力フォルダの確認は使えません。");
    const QString owner = userName(keeping.owner);
    switch (keeping.writers) {
    case plat::SettingsWriters::User:
        return QString();
    case plat::SettingsWriters::Others:
        return (keeping.folder
                    ? QStringLiteral(
                          "設定ファイル「%1」のあるフォルダ「%2」にはほかのユーザーも書き込めるため")
                          .arg(plat::ShownPath(keeping.path), plat::ShownPath(keeping.where))
                    : QStringLiteral("設定ファイル「%1」はほかのユーザーも書き込めるため")
                          .arg(plat::ShownPath(keeping.where))) +
               tail;
    case plat::SettingsWriters::OtherOwner:
        return (keeping.folder
                    ? QStringLiteral(
                          "設定ファイル「%1」のあるフォルダ「%2」はほかのユーザー（%3）のフォルダのため")
                          .arg(plat::ShownPath(keeping.path), plat::ShownPath(keeping.where), owner)
                    : QStringLiteral("設定ファイル「%1」はほかのユーザー（%2）のファイルのため")
                          .arg(plat::ShownPath(keeping.where), owner)) +
               tail;
    case plat::SettingsWriters::Carried:
        return QStringLiteral(
                   "設定ファイル「%1」には、ほかのユーザーも書き込めたときの設定が引き継がれているため")
                   .arg(plat::ShownPath(keeping.where)) +
               tail;
    }
    return QString();
}

// Writes the value, or removes it when text is nullopt; whether the settings took it.
bool writeText(const QString& key, const QString& name, const std::optional<QString>& text)
{
    plat::HKEY handle = nullptr;
    if (plat::RegCreateKeyEx(plat::HKEY_CURRENT_USER, wide(key), 0, nullptr, 0,
                             plat::KEY_READ | plat::KEY_WRITE, nullptr, &handle,
                             nullptr) != plat::ERROR_SUCCESS)
        return false;
    const plat::LONG done = text ? plat::RegSetValueEx(handle, wide(name), 0, plat::REG_SZ,
                                                       reinterpret_cast<const plat::BYTE*>(text->utf16()),
                                                       plat::DWORD((text->size() + 1) * 2))
                                 : plat::RegDeleteValue(handle, wide(name));
    plat::RegCloseKey(handle);
    return done == plat::ERROR_SUCCESS || (!text && done == plat::ERROR_FILE_NOT_FOUND);
}

// Where the path leads now: the folder's identity (nullopt when nothing stands there), or whether
// the path is refused; out: why, when it is.
struct Leads
{
    std::optional<plat::FolderIdentity> identity;
    bool refused = false;
};

Leads whereLeads(const QString& folder, QString* why)
{
    Leads leads;
    const int fd = plat::OpenChosenFolder(folder, plat::IfMissing::Fail);
    if (fd < 0) {
        const int err = errno;
        leads.refused = err != ENOENT;
        if (leads.refused && why)
            *why = csvexport::folderCause(err, true);
        return leads;
    }
    leads.identity = plat::IdentityOf(fd);
    ::close(fd);
    return leads;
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
    return ward > 0 && !dataFolder().isEmpty() ? kToolKey + u'\\' + QString::number(ward) : QString();
}

CoCsvTool::Confirmation CoCsvTool::confirmation() const
{
    Confirmation kept;
    const QString key = confirmedKey();
    const std::optional<plat::UserKey> read = key.isEmpty() ? std::nullopt : plat::readUserKey(wide(key));
    if (!read)
        return kept;
    kept.distrust = distrustOf(read->keeping);
    kept.folderAtFault = !kept.distrust.isEmpty() && read->keeping.folder;
    const plat::detail::SettingsValue* folder = read->key.value(dataFolder());
    if (!kept.distrust.isEmpty() || !folder || textOf(*folder) != OutputFolder())
        return kept;
    kept.kept = true;
    const plat::detail::SettingsKey* identities = read->key.key(kIdentityName);
    const plat::detail::SettingsValue* identity = identities ? identities->value(dataFolder()) : nullptr;
    // None kept: confirmed before the folder was there, or before identities were kept, by the user
    // alone, as nobody else may write these settings. One of any other type or form is damaged: it
    // names no folder, and the user is asked again.
    if (identity) {
        const QString text = textOf(*identity).value_or(QString());
        bool device = false, inode = false;
        kept.identity = plat::FolderIdentity{dev_t(text.section(u':', 0, 0).toULongLong(&device)),
                                             ino_t(text.section(u':', 1).toULongLong(&inode))};
        if (!device || !inode)
            kept.identity = plat::FolderIdentity{};
    }
    return kept;
}

bool CoCsvTool::keepIdentity(const std::optional<plat::FolderIdentity>& identity) const
{
    const QString key = confirmedKey();
    std::optional<QString> text;
    if (identity)
        text = identityText(*identity);
    return !key.isEmpty() && writeText(key + u'\\' + kIdentityName, dataFolder(), text);
}

CoCsvTool::Choice CoCsvTool::FolderChoice(QString* why) const
{
    if (!FolderOutside())
        return Choice::Confirmed;
    const Leads leads = whereLeads(OutputFolder(), why);
    if (leads.refused)
        return Choice::Refused;
    const Confirmation kept = confirmation();
    if (!kept.distrust.isEmpty()) {
        const bool folder = kept.folderAtFault;
        if (why)
            *why = kept.distrust + u'\n' + (folder ? kFolderAdvice : QString());
        return folder ? Choice::Refused : Choice::Untrusted;
    }
    if (!kept.kept)
        return Choice::Unconfirmed;
    return !kept.identity || kept.identity == leads.identity ? Choice::Confirmed : Choice::Changed;
}

bool CoCsvTool::ConfirmFolder(QString* why) const
{
    const QString key = confirmedKey();
    if (key.isEmpty())
        return false;
    const Leads leads = whereLeads(OutputFolder(), why);
    if (leads.refused)
        return false;
    const Confirmation now = confirmation();
    if (now.folderAtFault) {
        if (why)
            *why = now.distrust + u'\n' + kFolderAdvice;
        return false;
    }
    if (!now.distrust.isEmpty()) {
        // In one change with the file made the user's alone, this folder only: any other the file
        // kept may have been put there by whoever else could write it.
        plat::detail::SettingsKey ward{key.section(u'\\', -1), {textValue(dataFolder(), OutputFolder())}, {}};
        if (leads.identity)
            ward.keys.push_back(
                {kIdentityName, {textValue(dataFolder(), identityText(*leads.identity))}, {}});
        const plat::detail::SettingsKey tool{QString(), {}, {ward}};
        return plat::replaceUserKeyPrivately(wide(kToolKey), tool) == plat::ERROR_SUCCESS;
    }
    // The identity first: a folder kept without it would be taken wherever its path leads.
    return keepIdentity(leads.identity) && writeText(key, dataFolder(), OutputFolder());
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
    csvexport::Target target;
    target.folder = OutputFolder();
    if (FolderOutside()) {
        // Nothing is made or written there, not even the folder's last level.
        const Confirmation kept = confirmation();
        if (!kept.distrust.isEmpty()) {
            status = kNotWritten.arg(plat::ShownPath(target.folder)) + kept.distrust + u'\n' +
                     (kept.folderAtFault ? kFolderAdvice : kAskAgain) + u'\n';
            return false;
        }
        if (!kept.kept) {
            status = kUnconfirmed.arg(plat::ShownPath(target.folder));
            return false;
        }
        target.chosen = true;
        target.confirmed = kept.identity;
    }
    csvexport::Columns columns;
    columns.staffName = staffName;
    columns.staffCode = staffCode;
    columns.duty = csvexport::DutyText(dutyStyle >= 1 && dutyStyle <= 3 ? dutyStyle : 1);
    const csvexport::Result result = csvexport::exportRoster(*m_owner, target, columns);
    // The first folder written in is the one confirmed from then on; settings that cannot take it
    // leave the next export to keep it.
    if (result.ok && target.chosen && !target.confirmed)
        keepIdentity(result.folder);
    status = result.status;
    return result.ok;
}

BOOL CoCsvTool::OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t)
{
    // The message comes after a save that went through: the user must not take it for the save's,
    // nor a temporary save for the roster's.
    if (!vetoed && kind == SEV_SAVE && stage == SES_END && !Export() && m_owner)
        m_owner->ShowMessage(nullptr,
                             (m_owner->HasTempRoster() ? QStringLiteral("一時保存しましたが、")
                                                       : QStringLiteral("勤務表は保存されましたが、")) +
                                 QStringLiteral("CSV出力に失敗しました。\n") + status,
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
