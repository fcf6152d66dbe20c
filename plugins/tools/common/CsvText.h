#pragma once
// The fields of the tools' CSV files, as common CSV readers take them.
#include <QString>

namespace csvtext {

// The text in double quotes, each quote inside doubled.
QString quoted(const QString& text);
// A text holding a comma, a quote or a line break quoted; any other text as it is.
QString field(const QString& text);

} // namespace csvtext
