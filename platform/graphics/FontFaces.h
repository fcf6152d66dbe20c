#pragma once
// The font faces the screen offers, as font lists show them.
#include <QString>
#include <QStringList>

#include <vector>

namespace plat {

// Each installed family once (no vertical or private ones), sorted without regard to case.
// Families go by the name in their font file, the same whatever the locale's language.
std::vector<QString> screenFontFaces();
// The faces a font list offers for a font that names `face`: the installed face that draws it
// first (a stored face the machine lacks is drawn by one of its metrics or the default), then
// the others as screenFontFaces() orders them.
std::vector<QString> screenFontFacesFor(const QString& face);

namespace detail {
// The family name in the font file the system draws `family` with; empty when it has none.
QString fontFileFamily(const QString& family);
// The list made from these family names: a family that several foundries make is named once,
// without the foundry ("Noto Sans [GOOG]" is "Noto Sans").
std::vector<QString> fontFaceList(const QStringList& families);
// `faces` with `drawn` first: moved there when listed under any case, else put there.
std::vector<QString> withFaceFirst(std::vector<QString> faces, const QString& drawn);
} // namespace detail

} // namespace plat
