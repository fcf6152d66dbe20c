#pragma once
// How a message box breaks its text into lines: where a reader pauses, at a measure that reads
// well, and no wider than the box may be.
#include "platform/graphics/Gdi.h"

#include <QString>
#include <QStringList>

namespace plat {

// The lines of a message's text, each no wider than `widest` nor than a comfortable measure of the
// font: a line breaks after a comma, a full stop or a space (not one inside 「」, which is part of a
// path or name), or before an opening bracket, never before closing punctuation, nor inside the
// words between them unless one alone is wider than a line (a long path), which then breaks as the
// edit field would break it; and the lines are as narrow as keeps their number without breaking a
// quote that fits a line, so that the box fits its text. The text's own line breaks stay.
QStringList MessageBoxLines(const QString& text, const Font& font, int widest);

} // namespace plat
