#include "platform/system/WriteFailures.h"

#include "platform/system/SysError.h"

#include <algorithm>

namespace plat {

void WriteFailures::add(const QString& path, DWORD code)
{
    const QString folder = path.left(path.lastIndexOf(u'/'));
    const QString why = errorText(code);
    const auto known = std::find_if(m_causes.begin(), m_causes.end(),
                                    [&](const Cause& c) { return c.folder == folder && c.why == why; });
    if (known != m_causes.end())
        ++known->more;
    else
        m_causes.push_back({folder, why, path, 0});
}

QStringList WriteFailures::texts(const QString& what) const
{
    QStringList out;
    for (const Cause& cause : m_causes) {
        const QString files =
            cause.more == 0 ? QStringLiteral(u"「%1」").arg(cause.first)
                            : QStringLiteral(u"「%1」ほか%2件").arg(cause.first, QString::number(cause.more));
        out << what + files + QStringLiteral(u"を書き込めませんでした。\n") + cause.why;
    }
    return out;
}

} // namespace plat
