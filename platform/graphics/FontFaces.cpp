/*
 * Builds the list of font faces offered to the user and reads family names straight from font
 * files. screenFontFaces collects the database's families once, swaps in each file's own name
 * where there is one, and lets fontFaceList clean, sort and merge them. screenFontFacesFor then
 * puts the face that really draws a requested name at the top.
 */
#include "platform/graphics/FontFaces.h"

#include "platform/graphics/Gdi.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>

namespace plat {

namespace {

// The database names a family that more than one foundry makes "Family [Foundry]".
QString withoutFoundry(const QString& family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(u'[');
    // A bracket at the very start would leave an empty name, so such a family is kept whole.
    return open > 0 ? family.left(open).trimmed() : family;
}

} // namespace

std::vector<QString> screenFontFaces()
{
    // The database names a family in the locale's language where its file has such a name.
    static const QStringList families = [] {
        QStringList names;
        for (const QString& family : QFontDatabase::families()) {
            if (QFontDatabase::isPrivateFamily(family))
                continue;
            const QString inFile = detail::fontFileFamily(family);
            names.push_back(inFile.isEmpty() ? family : inFile);
        }
        return names;
    }();
    return detail::fontFaceList(families);
}

std::vector<QString> screenFontFacesFor(const QString& face)
{
    return detail::withFaceFirst(screenFontFaces(), drawnFace(face));
}

namespace detail {

namespace {

// The family's name for English in the font's name table (the typographic family where there
// is one), empty without one.
QString englishName(const QByteArray& table)
{
    // The table starts with a 6-byte header, holding the record count and the start of the string
    // storage, followed by records of 12 bytes. Numbers are big-endian.
    const auto* d = reinterpret_cast<const uchar*>(table.constData());
    const qsizetype size = table.size();
    if (size < 6)
        return QString();
    const int count = qFromBigEndian<quint16>(d + 2);
    const int strings = qFromBigEndian<quint16>(d + 4);
    QString found;
    int foundId = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + qsizetype(i) * 12;
        // A count larger than the table really holds ends the loop here instead of reading past
        // the end.
        if (at > size - 12)
            break;
        const quint16 platform = qFromBigEndian<quint16>(d + at);
        const quint16 language = qFromBigEndian<quint16>(d + at + 4);
        const quint16 nameId = qFromBigEndian<quint16>(d + at + 6);
        const quint16 length = qFromBigEndian<quint16>(d + at + 8);
        const qsizetype offset = strings + qsizetype(qFromBigEndian<quint16>(d + at + 10));
        // Takes Windows records in US English with name ID 1 (family) or 16 (typographic family).
        // The higher ID wins in either order: 16 replaces 1, and a 1 found after 16 is skipped.
        if (platform != 3 || language != 0x0409 || (nameId != 1 && nameId != 16) || nameId <= foundId)
            continue;
        // Comparing the length with the space left keeps the read inside the table, and an odd
        // length cannot be UTF-16.
        if (offset > size || length > size - offset || length % 2 != 0)
            continue;
        QString name;
        for (qsizetype c = 0; c < length; c += 2)
            name += QChar(qFromBigEndian<quint16>(d + offset + c));
        found = name;
        foundId = nameId;
    }
    return found;
}

} // namespace

QString fontFileFamily(const QString& family)
{
    // The system may answer with a different font than the one asked for, and the name is then
    // that font's. installedFamily relies on this by comparing the result with the name it asked
    // for.
    QFont f(family);
    f.setPixelSize(12);
    const QRawFont raw = QRawFont::fromFont(f);
    if (!raw.isValid())
        return QString();
    const QString english = englishName(raw.fontTable("name"));
    return english.isEmpty() ? raw.familyName() : english;
}

std::vector<QString> fontFaceList(const QStringList& families)
{
    std::vector<QString> faces;
    for (const QString& name : families) {
        const QString family = withoutFoundry(name);
        if (family.isEmpty() || family.startsWith(u'@') || family.startsWith(u'.'))
            continue;
        faces.push_back(family);
    }
    // Sorting must come first, because std::unique merges neighbours only, and both must compare
    // without case. Of two spellings that differ in case, either may be the one kept.
    std::sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const QString& a, const QString& b) {
                                return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                            }),
                faces.end());
    return faces;
}

std::vector<QString> withFaceFirst(std::vector<QString> faces, const QString& drawn)
{
    const auto at = std::find_if(faces.begin(), faces.end(), [&](const QString& f) {
        return QString::compare(f, drawn, Qt::CaseInsensitive) == 0;
    });
    // The rotation moves one entry and keeps the order of the rest: C in {A, B, C, D} gives {C, A,
    // B, D}.
    if (at != faces.end())
        std::rotate(faces.begin(), at, at + 1);
    else if (!drawn.isEmpty())
        faces.insert(faces.begin(), drawn);
    return faces;
}

} // namespace detail

} // namespace plat
