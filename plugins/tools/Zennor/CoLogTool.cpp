#include "plugins/tools/Zennor/CoLogTool.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/SysError.h"
#include "plugins/tools/Zennor/LogToolDlg.h"
#include "plugins/tools/Zennor/UsageLog.h"

CoLogTool::CoLogTool() : ToolObject(QStringLiteral("ログ出力"), kKindId) {}

void CoLogTool::SerializeOwn(CoArchive* archive)
{
    archive->ExchangeInt(u"Output", &output);
}

BOOL CoLogTool::Assign(const CoTool* other)
{
    if (!other || other->GetType() != GetType() || other->GetID() != GetID())
        return 0;
    output = static_cast<const CoLogTool&>(*other).output;
    return CopyToolBase(other);
}

void CoLogTool::AttachOwn()
{
    if (!m_owner)
        return;
    const QString folder = m_owner->GetDataFolder();
    if (!folder.isEmpty())
        usagelog::makeFolder(folder);
}

bool CoLogTool::Log(int kind, int stage, const QDateTime& when)
{
    if (!m_owner)
        return false;
    const QString folder = m_owner->GetDataFolder();
    if (folder.isEmpty())
        return false;
    const QString path = usagelog::logFile(folder, when);
    plat::DWORD error = 0;
    if (usagelog::append(path, usagelog::line(when, kind, stage, usagelog::computerName(), usagelog::userName()),
                         &error)) {
        m_failureShown = false;
        return true;
    }
    // Once, not at every event: the work goes on without the log.
    if (!m_failureShown) {
        m_failureShown = true;
        const QString cause = error == plat::ERROR_ACCESS_DENIED
                                  ? QStringLiteral("ログファイルに書き込む権限がありません。")
                                  : plat::errorText(error);
        m_owner->ShowMessage(nullptr,
                             QStringLiteral("ログを書き込めませんでした。\n") + path + u'\n' + cause +
                                 QStringLiteral("\n書き込めるようになるまで、このメッセージは表示しません。"),
                             plat::MB_OK | plat::MB_ICONEXCLAMATION);
    }
    return false;
}

BOOL CoLogTool::OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t)
{
    if (output)
        Log(kind, stage, QDateTime::currentDateTime());
    return 1;
}

BOOL CoLogTool::RunMenu(int entry)
{
    if (entry != 0)
        return 0;
    CoItem* editedItem = nullptr;
    CoItem* backupItem = nullptr;
    Clone(&editedItem);
    Clone(&backupItem);
    CoItemPtr<CoLogTool> edited(static_cast<CoLogTool*>(editedItem));
    CoItemPtr<CoLogTool> backup(static_cast<CoLogTool*>(backupItem));
    if (!edited || !backup)
        return 0;
    LogToolDlg dialog(*edited);
    if (dialog.DoModal(m_owner ? m_owner->GetOwnerWindow() : nullptr) != plat::IDOK)
        return 0;
    Assign(edited.get());
    if (!m_owner || !m_owner->SaveTools(1))
        Assign(backup.get());
    return 1;
}
