/*
 * Makes CSV fields: a text is scanned for four special characters and quoted whole at the first
 * one found.
 */
#include "plugins/tools/common/CsvText.h"

namespace csvtext {

QString quoted(const QString& text)
{
    QString inner = text;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString field(const QString& text)
{
    for (QChar c : text)
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n')
            return quoted(text);
    return text;
}

} // namespace csvtext
