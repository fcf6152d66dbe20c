#pragma once
// The font faces the screen offers, as font lists show them.
#include <QString>
#include <QStringList>

#include <vector>

namespace plat {

// Each face once, sorted without regard to case: the installed families (no vertical or private
// ones) and the original desktop's Japanese faces that are drawn by stand-ins of their metrics.
// Families go by the name in their font file, the same whatever the locale's language.
std::vector<QString> screenFontFaces();

namespace detail {
// The family name in the font file the system draws `family` with; empty when it has none.
QString fontFileFamily(const QString& family);
// The list made from these family names: a family that several foundries make is named once,
// without the foundry ("Noto Sans [GOOG]" is "Noto Sans").
std::vector<QString> fontFaceList(const QStringList& families);
} // namespace detail

} // namespace plat
