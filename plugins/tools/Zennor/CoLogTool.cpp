/*
 * Turns schedule events into usage-log lines and lets the user switch this on or off.
 * OnScheduleEvent hands an event to Log, which queues the finished line in m_held; writeHeld then
 * empties that queue from the front, so lines that had to wait go out first. RunMenu lets the
 * dialog edit one clone of the tool and keeps a second to restore from, Assign carrying the
 * settings each way.
 */
#include "plugins/tools/Zennor/CoLogTool.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/ShownPath.h"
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
    // The type and ID test makes the static_cast below valid; a tool of another kind leaves output
    // untouched.
    if (!other || other->GetType() != GetType() || other->GetID() != GetID())
        return 0;
    output = static_cast<const CoLogTool&>(*other).output;
    return CopyToolBase(other);
}

namespace {

// Lines held while no ward has opened yet: the events of a start, never a long day's.
constexpr std::size_t kHeldLines = 256;

} // namespace

bool CoLogTool::Log(int kind, int stage, const QDateTime& when)
{
    if (!m_owner)
        return false;
    const QString folder = m_owner->GetDataFolder();
    if (folder.isEmpty())
        return false;
    // A full queue gives up its oldest line: the 257th one waiting pushes out the first.
    if (m_held.size() == kHeldLines)
        m_held.pop_front();
    // The path is fixed at the event's time, so a line queued on 31 March and written on 1 April
    // still goes into the March file.
    m_held.push_back({usagelog::logFile(folder, when),
                      usagelog::line(when, kind, stage, usagelog::computerName(), usagelog::userName())});
    return writeHeld(folder);
}

bool CoLogTool::writeHeld(const QString& dataFolder)
{
    bool allWritten = true;
    while (!m_held.empty()) {
        const HeldLine& held = m_held.front();
        plat::DWORD error = 0;
        bool written = usagelog::append(held.path, held.text, &error);
        if (!written && error == plat::ERROR_PATH_NOT_FOUND) {
            // No log folder yet: made once a ward is open, the lines kept until then.
            if (!m_owner->IsWardOpen())
                return allWritten;
            // When makeFolder fails, append is not tried again and error keeps
            // ERROR_PATH_NOT_FOUND for the report.
            written = usagelog::makeFolder(dataFolder) && usagelog::append(held.path, held.text, &error);
        }
        if (written) {
            m_failureShown = false;
        } else {
            reportFailure(held.path, error);
            allWritten = false;
        }
        // A failed line is removed too, or the loop would retry it for as long as it fails. held
        // refers to this element and must not be used after the pop.
        m_held.pop_front();
    }
    return allWritten;
}

void CoLogTool::reportFailure(const QString& path, plat::DWORD error)
{
    // Once, not at every event: the work goes on without the log. A data folder moved away is
    // told by the save the user asks for, not by a line of the log.
    if (m_failureShown || error == plat::ERROR_FILE_INVALID)
        return;
    m_failureShown = true;
    const QString cause = error == plat::ERROR_ACCESS_DENIED
                              ? QStringLiteral("ログファイルに書き込む権限がありません。")
                              : plat::errorText(error);
    m_owner->ShowMessage(nullptr,
                         QStringLiteral("ログを書き込めませんでした。\n") + plat::ShownPath(path) + u'\n' +
                             cause +
                             QStringLiteral("\n書き込めるようになるまで、このメッセージは表示しません。"),
                         plat::MB_OK | plat::MB_ICONEXCLAMATION);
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
    // The backup has to be cloned before Assign takes over the edited settings, which overwrites
    // the old output.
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
