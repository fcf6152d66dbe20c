/*
 * Makes a path fit for display: WhereHeldPathStands first gives the path to name, then its UTF-16
 * units are copied one by one, with a visible escape in place of those isControl picks out.
 */
#include "platform/system/ShownPath.h"

#include "platform/system/SharedFolder.h"

namespace plat {

namespace {

// What reorders or breaks the text around it when shown as it is.
bool isControl(char16_t c)
{
    // These values all lie below the surrogates (0xD800), so testing single units never splits a
    // character stored as a pair.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString ShownPath(const QString& path)
{
    const QString named = WhereHeldPathStands(path);
    QString shown;
    shown.reserve(named.size());
    for (const QChar c : named) {
        const char16_t u = c.unicode();
        if (!isControl(u)) {
            shown += c;
            continue;
        }
        switch (u) {
        case u'\n':
            shown += QStringLiteral("\\n");
            break;
        case u'\r':
            shown += QStringLiteral("\\r");
            break;
        case u'\t':
            shown += QStringLiteral("\\t");
            break;
        default:
            shown += u < 0x100 ? QStringLiteral("\\x%1").arg(int(u), 2, 16, QChar(u'0'))
                               : QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar(u'0'));
        }
    }
    return shown;
}

} // namespace plat
