#include "platform/graphics/FontFaces.h"

#include "platform/graphics/Gdi.h"

#include <QFontDatabase>

#include <algorithm>

namespace plat {

std::vector<QString> screenFontFaces()
{
    // Stored fonts name these faces; a list without them could not show the font a ward keeps.
    static const char16_t* const kStandIns[] = {u"ＭＳ ゴシック", u"ＭＳ Ｐゴシック", u"ＭＳ 明朝",
                                                u"ＭＳ Ｐ明朝", u"MS UI Gothic"};
    std::vector<QString> faces;
    for (const QString& family : QFontDatabase::families()) {
        if (family.isEmpty() || family.startsWith(u'@') || family.startsWith(u'.') ||
            QFontDatabase::isPrivateFamily(family))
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

} // namespace plat
