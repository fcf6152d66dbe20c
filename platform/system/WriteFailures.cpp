/*
 * Folds a run of failed writes into as few messages as it can. Failures gather in a list in the
 * order first met, and texts() reads that list without emptying it. File entries merge when folder
 * and cause text are equal; folder entries are told by an empty first path and stay separate.
 */
#include "platform/system/WriteFailures.h"

#include "platform/system/Refusal.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

#include <algorithm>

namespace plat {

namespace {

// Causes whose text says where they stand.
bool namesItsPlace(DWORD code)
{
    return code == ERROR_STOPPED_ON_SYMLINK || code == ERROR_NOT_A_FOLDER || code == ERROR_FILE_INVALID;
}

} // namespace

void WriteFailures::add(const QString& path, DWORD code)
{
    const QString folder = path.left(path.lastIndexOf(u'/'));
    const QString why = errorText(code);
    // Compares the text, not the code, so one code naming two places stays two causes. The check
    // on first keeps a file from being counted onto a folder's entry.
    const auto known = std::find_if(m_causes.begin(), m_causes.end(), [&](const Cause& c) {
        return !c.first.isEmpty() && c.folder == folder && c.why == why;
    });
    if (known != m_causes.end())
        ++known->more;
    else
        m_causes.push_back({folder, why, path, 0, QString()});
}

void WriteFailures::addFolder(const QString& folder, DWORD code)
{
    // When TellOfMove() answers false nothing is recorded, so texts() may lack this failure.
    if (code == ERROR_FILE_INVALID && !TellOfMove())
        return;
    QString failed;
    if (!namesItsPlace(code))
        failed = (IsRealFolder(folder) ? QStringLiteral(u"フォルダ「%1」を開けませんでした。\n")
                                       : QStringLiteral(u"フォルダ「%1」を作成できませんでした。\n"))
                     .arg(ShownPath(folder));
    m_causes.push_back({folder, errorText(code), QString(), 0, failed});
}

QStringList WriteFailures::texts(const QString& what) const
{
    QStringList out;
    for (const Cause& cause : m_causes) {
        if (cause.first.isEmpty()) {
            out << what + QStringLiteral(u"を書き込めませんでした。\n") + cause.folderFailed + cause.why;
            continue;
        }
        // Three files failing alike leave more at 2, shown as ほか2件 after the first name.
        const QString files =
            cause.more == 0
                ? QStringLiteral(u"「%1」").arg(ShownPath(cause.first))
                : QStringLiteral(u"「%1」ほか%2件").arg(ShownPath(cause.first), QString::number(cause.more));
        out << what + files + QStringLiteral(u"を書き込めませんでした。\n") + cause.why;
    }
    return out;
}

} // namespace plat
