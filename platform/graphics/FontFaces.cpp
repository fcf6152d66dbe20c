#include "platform/graphics/FontFaces.h"

#include "platform/graphics/Gdi.h"

#include <QFontDatabase>

#include <algorithm>

namespace plat {

namespace {

// The database names a family that more than one foundry makes "Family [Foundry]".
QString withoutFoundry(const QString& family)
{
    if (!family.endsWith(u']'))
        return family;
    const qsizetype open = family.lastIndexOf(u'[');
    return open > 0 ? family.left(open).trimmed() : family;
}

} // namespace

std::vector<QString> screenFontFaces()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family))
            families.push_back(family);
    return detail::fontFaceList(families);
}

namespace detail {

std::vector<QString> fontFaceList(const QStringList& families)
{
    // Stored fonts name these faces; a list without them could not show the font a ward keeps.
    static const char16_t* const kStandIns[] = {u"ＭＳ ゴシック", u"ＭＳ Ｐゴシック", u"ＭＳ 明朝",
                                                u"ＭＳ Ｐ明朝", u"MS UI Gothic"};
    std::vector<QString> faces;
    for (const QString& name : families) {
        const QString family = withoutFoundry(name);
        if (family.isEmpty() || family.startsWith(u'@') || family.startsWith(u'.'))
            continue;
        faces.push_back(family);
    }
    for (const char16_t* face : kStandIns)
        faces.push_back(QString::fromUtf16(face));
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

} // namespace detail

} // namespace plat
