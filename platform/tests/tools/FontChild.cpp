// A second process for the font tests: prints the faces that draw the original desktop's
// Japanese faces, the face list and a checksum of text drawn with the dialog font, so that runs
// under different locales can be compared. With an argument, the drawn text is kept there.
#include "platform/graphics/Dc.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Gdi.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QImage>

#include <cstdio>

using namespace plat;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const char16_t* face : {u"MS UI Gothic", u"ＭＳ Ｐゴシック", u"ＭＳ ゴシック", u"ＭＳ 明朝", u"IPAGothic"})
        std::printf("%s -> %s\n", QString::fromUtf16(face).toUtf8().constData(),
                    drawnFace(QString::fromUtf16(face)).toUtf8().constData());
    for (const QString& face : screenFontFaces())
        std::printf("face %s\n", face.toUtf8().constData());
    Bitmap bitmap(240, 20);
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect(RECT{0, 0, 240, 20}, RGB(255, 255, 255));
    const Font font(makeLogFont(QStringLiteral("MS UI Gothic"), 12));
    dc.selectFont(font);
    dc.textOut(2, 2, QStringLiteral("勤務表の設定 0123456789 ＡＢＣ"));
    const QImage image = bitmap.image().convertToFormat(QImage::Format_RGB32);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    if (argc > 1)
        image.save(QString::fromLocal8Bit(argv[1]));
    std::printf("drawn %s\n", QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().constData());
    return 0;
}
