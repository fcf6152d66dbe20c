#include "platform/graphics/Gdi.h"
#include "platform/graphics/FontFaces.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHash>
#include <QPainterPath>
#include <QPolygon>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <optional>

namespace plat {

// COLORREF has red in its lowest byte and QRgb has blue there. RGB(255, 0, 0) is 0x0000FF and
// becomes 0xFFFF0000, with full alpha added; the way back drops the alpha.
QRgb toQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}
COLORREF fromQRgb(QRgb c)
{
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

// ---- Pen ----

Pen::Pen(DWORD style, int width, COLORREF color) : style_(style), width_(std::max(width, 1)), color_(color)
{
    // Styled lines are one pixel wide whatever width was asked for.
    DWORD s = style & PS_STYLE_MASK;
    if (s >= PS_DASH && s <= PS_DASHDOTDOT)
        width_ = 1;
}

Pen Pen::extended(DWORD style, int width, COLORREF color, std::vector<DWORD> dashes)
{
    Pen p;
    p.style_ = style;
    // Only geometric pens keep a width. The fields are set directly, so the constructor's
    // one-pixel rule for dashed styles does not apply and a geometric dashed pen can be thick.
    p.width_ = (style & PS_TYPE_MASK) == PS_GEOMETRIC ? std::max(width, 1) : 1;
    p.color_ = color;
    p.dashes_ = std::move(dashes);
    return p;
}

// ---- Brush ----

Brush Brush::null()
{
    Brush b;
    b.kind_ = Kind::Null;
    return b;
}

Brush Brush::hatched(int hatchStyle, COLORREF color)
{
    Brush b(color);
    b.kind_ = Kind::Hatched;
    // An out-of-range style becomes the nearest valid one, so hatchBit never sees an unknown value
    // from a brush made here.
    b.hatch_ = std::clamp(hatchStyle, HS_HORIZONTAL, HS_DIAGCROSS);
    return b;
}

Brush Brush::pattern(const Bitmap& bitmap)
{
    Brush b;
    if (bitmap.isNull())
        return null();
    b.kind_ = Kind::Pattern;
    // The deep copy separates the brush from the bitmap: painting into the bitmap later does not
    // change the pattern.
    b.pattern_ = std::make_shared<const QImage>(bitmap.image().copy());
    b.patternMono_ = bitmap.isMonochrome();
    return b;
}

bool hatchBit(int hatchStyle, int x, int y)
{
    // The pattern repeats every 8 pixels, and the mask also works left of and above the origin: -1
    // becomes 7. The point (9, 1) maps to (1, 1) and so lies on the falling diagonal.
    x &= 7;
    y &= 7;
    switch (hatchStyle) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x + y == 7;
    case HS_CROSS:
        return x == 7 || y == 7;
    case HS_DIAGCROSS:
        return x == y || x + y == 7;
    default:
        return false;
    }
}

// ---- Font ----

QString defaultFaceName()
{
    return QStringLiteral("MS UI Gothic");
}

// Everything a font needs, worked out once in the constructor and then shared as const.
struct Font::Data
{
    LogFont lf;
    QFont font;
    TEXTMETRIC tm;
};

namespace {

// The original desktop's Japanese faces, keyed by their name in NFKC form without spaces and case
// (so "ＭＳ Ｐゴシック" and "MS PGothic" meet), with the installed faces of the same metrics and
// the fallback for when those are missing.
struct FaceSubstitute
{
    const char16_t* key;
    const char* metricFace;
    const char* fallback;
};

constexpr FaceSubstitute kFaceSubstitutes[] = {
    {u"msゴシック", "IPAGothic", "Noto Sans CJK JP"},
    {u"msgothic", "IPAGothic", "Noto Sans CJK JP"},
    {u"mspゴシック", "IPAPGothic", "Noto Sans CJK JP"},
    {u"mspgothic", "IPAPGothic", "Noto Sans CJK JP"},
    // Its narrow letters average the fixed-pitch gothic's half width, which keeps dialog units.
    {u"msuigothic", "IPAGothic", "Noto Sans CJK JP"},
    {u"ms明朝", "IPAMincho", "Noto Serif CJK JP"},
    {u"msmincho", "IPAMincho", "Noto Serif CJK JP"},
    {u"msp明朝", "IPAPMincho", "Noto Serif CJK JP"},
    {u"mspmincho", "IPAPMincho", "Noto Serif CJK JP"},
};

QString faceKey(const QString& face)
{
    // Normalising must come before removing spaces, because it turns full-width letters and the
    // ideographic space into their plain forms. The keys in the table have to be written in this
    // folded form.
    QString key = face.normalized(QString::NormalizationForm_KC).toCaseFolded();
    key.remove(QLatin1Char(' '));
    return key;
}

const FaceSubstitute* substituteFor(const QString& face)
{
    const QString key = faceKey(face);
    for (const FaceSubstitute& s : kFaceSubstitutes)
        if (key == QStringView(s.key))
            return &s;
    return nullptr;
}

bool installedFamily(const QString& family)
{
    // Asking the font database goes to the system's font configuration, which is slow: every
    // device context starts with a font.
    static QHash<QString, bool> known;
    auto it = known.constFind(family);
    // The second test accepts a family under the name in its font file when the database lists it
    // under a localised one. Negative answers are cached too, so a font installed later is not
    // noticed.
    if (it == known.constEnd())
        it = known.insert(family, QFontDatabase::hasFamily(family) || detail::fontFileFamily(family) == family);
    return *it;
}

// The ascent and descent of the typographic box, which spans one em in the faces that stand in
// for the original's: their character height is their cell height, as it was there.
std::optional<std::pair<int, int>> emBox(const QFont& f)
{
    const QRawFont raw = QRawFont::fromFont(f);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    // The two values read below end at byte 72, so a shorter table cannot be used. The caller then
    // falls back to Qt's font metrics.
    if (os2.size() < 72 || raw.unitsPerEm() <= 0)
        return std::nullopt;
    const auto* d = reinterpret_cast<const uchar*>(os2.constData());
    const double scale = f.pixelSize() / raw.unitsPerEm();
    const int ascent = int(std::lround(qFromBigEndian<qint16>(d + 68) * scale));
    // The descender is stored as a negative number below the baseline, hence the sign change. With
    // 1000 units per em, 880 and -120 at 12 pixels give 11 and 1, together the 12 of the em.
    const int descent = int(std::lround(-qFromBigEndian<qint16>(d + 70) * scale));
    if (ascent <= 0 || descent < 0)
        return std::nullopt;
    return std::make_pair(ascent, descent);
}

QFont makeQFont(const LogFont& lf, const QString& family, bool standIn)
{
    QFont f(family);
    // Letters the face lacks come from the Japanese fallback, not from whatever face the
    // locale's language prefers.
    const bool serif = family.contains(QLatin1String("Mincho"), Qt::CaseInsensitive) ||
                       family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) || family.contains(u"明朝");
    f.setFamilies({family, QString::fromLatin1(serif ? "Noto Serif CJK JP" : "Noto Sans CJK JP")});
    // Greyscale antialiasing keeps the strokes of small kanji; lines and shapes stay aliased.
    f.setStyleStrategy(QFont::NoSubpixelAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    // A weight of 0 means unspecified and becomes normal; the clamp keeps the value within the
    // range QFont accepts.
    f.setWeight(QFont::Weight(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    if (lf.lfHeight < 0 || (lf.lfHeight > 0 && standIn)) {
        f.setPixelSize(std::abs(lf.lfHeight));
    } else if (lf.lfHeight > 0) {
        // A positive height is the cell height (ascent + descent), not the character height.
        QFont probe = f;
        // Measured at 100 pixels for a finer ratio than a small size would give. If the cell is
        // 117 there, a height of 16 gives 1600 / 117, rounded to 14.
        probe.setPixelSize(100);
        QFontMetrics fm(probe);
        int cell = std::max(1, fm.ascent() + fm.descent());
        f.setPixelSize(std::max(1, int(std::lround(lf.lfHeight * 100.0 / cell))));
    } else {
        f.setPixelSize(12);
    }
    return f;
}

} // namespace

namespace detail {

QString drawnFace(const QString& face, const std::function<bool(const QString&)>& installed)
{
    const QString asked = face.isEmpty() ? defaultFaceName() : face;
    if (const FaceSubstitute* s = substituteFor(asked)) {
        const QString metric = QString::fromLatin1(s->metricFace);
        return installed(metric) ? metric : QString::fromLatin1(s->fallback);
    }
    if (installed(asked))
        return asked;
    const bool serif =
        asked.contains(u"明朝") || asked.contains(QLatin1String("Mincho"), Qt::CaseInsensitive);
    // This recursion ends after one step, since both names passed on are in the substitute table
    // and return above.
    return drawnFace(serif ? QStringLiteral("MS Mincho") : defaultFaceName(), installed);
}

} // namespace detail

QString drawnFace(const QString& face)
{
    return detail::drawnFace(face, installedFamily);
}

LogFont makeLogFont(const QString& face, int pixelHeight, LONG weight)
{
    LogFont lf;
    // Negative, so the value is taken as the character height.
    lf.lfHeight = -pixelHeight;
    lf.lfWeight = weight;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    // One element is left for the terminating zero, because the Font constructor reads the name up
    // to it.
    const std::u16string s = face.left(LF_FACESIZE - 1).toStdU16String();
    std::copy(s.begin(), s.end(), lf.lfFaceName);
    return lf;
}

Font::Font()
{
    // Every device context starts with it: made once, shared, and never torn down (fonts must
    // not outlive the application object).
    static const auto* system = new std::shared_ptr<const Data>(Font(makeLogFont(defaultFaceName(), 12)).d_);
    // Copying the pointer makes a default font cheap: the metrics are not worked out again.
    d_ = *system;
}

Font::Font(const LogFont& lf)
{
    auto d = std::make_shared<Data>();
    d->lf = lf;
    const QString face = QString::fromUtf16(lf.lfFaceName);
    const QString family = drawnFace(face);
    // Also true for an empty name, which drawnFace replaces with the default face.
    const bool standIn = family != face;
    d->font = makeQFont(lf, family, standIn);
    QFontMetrics fm(d->font);
    TEXTMETRIC& tm = d->tm;
    const auto box = standIn ? emBox(d->font) : std::nullopt;
    tm.tmAscent = box ? box->first : fm.ascent();
    tm.tmDescent = box ? box->second : fm.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    // The part of the cell above the character height: 11 + 1 at 12 pixels gives 0. The clamp
    // covers cells smaller than the pixel size.
    tm.tmInternalLeading = std::max(0, tm.tmHeight - d->font.pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = std::max(1, fm.horizontalAdvance(QLatin1Char('x')));
    tm.tmMaxCharWidth = std::max<LONG>(fm.maxWidth(), tm.tmAveCharWidth);
    tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmItalic = lf.lfItalic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmCharSet = lf.lfCharSet;
    d_ = std::move(d);
}

const LogFont& Font::logFont() const
{
    return d_->lf;
}
const QFont& Font::qfont() const
{
    return d_->font;
}
const TEXTMETRIC& Font::metrics() const
{
    return d_->tm;
}

int Font::textWidth(const QString& text) const
{
    return QFontMetrics(d_->font).horizontalAdvance(text);
}

// ---- Bitmap ----

struct Bitmap::Data
{
    QImage image;
    int bpp = 32;
};

Bitmap::Bitmap(int width, int height, int bitsPerPixel)
{
    // A size of zero or less leaves the bitmap null, and the accessors below then answer with 0,
    // an empty image or CLR_INVALID.
    if (width <= 0 || height <= 0)
        return;
    d_ = std::make_shared<Data>();
    d_->image = QImage(width, height, QImage::Format_RGB32);
    d_->image.fill(0xFF000000);
    d_->bpp = bitsPerPixel == 1 ? 1 : 32;
}

Bitmap Bitmap::fromImage(const QImage& image)
{
    Bitmap b;
    if (image.isNull())
        return b;
    b.d_ = std::make_shared<Data>();
    b.d_->image = image.convertToFormat(QImage::Format_RGB32);
    return b;
}

int Bitmap::width() const
{
    return d_ ? d_->image.width() : 0;
}
int Bitmap::height() const
{
    return d_ ? d_->image.height() : 0;
}
int Bitmap::bitsPerPixel() const
{
    return d_ ? d_->bpp : 0;
}

QImage& Bitmap::image()
{
    // A null bitmap hands out this shared empty image so that the reference is valid; it has no
    // pixels to draw on.
    static QImage none;
    return d_ ? d_->image : none;
}

const QImage& Bitmap::image() const
{
    static const QImage none;
    return d_ ? d_->image : none;
}

COLORREF Bitmap::pixel(int x, int y) const
{
    if (!d_ || !d_->image.rect().contains(x, y))
        return CLR_INVALID;
    return fromQRgb(d_->image.pixel(x, y));
}

Bitmap Bitmap::clone() const
{
    Bitmap b;
    if (d_) {
        b.d_ = std::make_shared<Data>(*d_);
        // Copying a QImage shares its pixels until one side is written to. Detaching gives the
        // clone its own buffer at once.
        b.d_->image.detach();
    }
    return b;
}

// ---- Region ----

Region Region::roundRect(int left, int top, int right, int bottom, int w, int h)
{
    if (right <= left || bottom <= top)
        return Region();
    const int width = right - left, height = bottom - top;
    w = std::clamp(w, 0, width);
    h = std::clamp(h, 0, height);
    // A corner less than two pixels wide or high has no curve to show, so the plain rectangle is
    // used.
    if (w < 2 || h < 2)
        return Region(RECT{left, top, right, bottom});
    // Row by row: each row of a corner is cut back to where the corner ellipse crosses it.
    const double rx = w / 2.0, ry = h / 2.0;
    QRegion r;
    // Rows are measured at their pixel centres. For a circle 10 wide, row 0 has dy = 4.5, so t =
    // 0.19 and the inset is 5 - 5 * 0.436, rounded to 3: the row is 4 pixels wide. Rows between
    // the corners have dy = 0 and keep the full width.
    for (int y = 0; y < height; ++y) {
        double dy = 0;
        if (y < ry)
            dy = ry - (y + 0.5);
        else if (y >= height - ry)
            dy = (y + 0.5) - (height - ry);
        int inset = 0;
        if (dy > 0) {
            double t = std::max(0.0, 1.0 - (dy * dy) / (ry * ry));
            inset = int(std::lround(rx - rx * std::sqrt(t)));
        }
        if (width - 2 * inset > 0)
            r += QRect(left + inset, top + y, width - 2 * inset, 1);
    }
    return Region(r);
}

Region Region::ellipse(int left, int top, int right, int bottom)
{
    // Corners as large as the whole box meet in the middle and form an ellipse.
    return roundRect(left, top, right, bottom, right - left, bottom - top);
}

Region Region::polygon(const POINT* points, int count, int fillMode)
{
    // Fewer than three points enclose no area, so the region is empty.
    if (!points || count < 3)
        return Region();
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].x, points[i].y);
    return Region(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

int Region::combine(const Region& a, const Region& b, int mode)
{
    // The result is computed before it is stored, so this region may itself be `a` or `b`. An
    // unknown mode reports an error and leaves the region as it was.
    switch (mode) {
    case RGN_AND:
        r_ = a.r_.intersected(b.r_);
        break;
    case RGN_OR:
        r_ = a.r_.united(b.r_);
        break;
    case RGN_XOR:
        r_ = a.r_.xored(b.r_);
        break;
    case RGN_DIFF:
        r_ = a.r_.subtracted(b.r_);
        break;
    case RGN_COPY:
        r_ = a.r_;
        break;
    default:
        return RGN_ERROR;
    }
    return kind();
}

int Region::kind() const
{
    if (r_.isEmpty())
        return NULLREGION;
    return r_.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---- Icon ----

Icon Icon::fromBitmaps(const Bitmap& color, const Bitmap& mask)
{
    if (color.isNull())
        return Icon();
    // The bitmap's own format has no usable alpha, so convert first; the pixels start opaque.
    QImage img = color.image().convertToFormat(QImage::Format_ARGB32);
    if (!mask.isNull()) {
        for (int y = 0; y < img.height() && y < mask.height(); ++y)
            for (int x = 0; x < img.width() && x < mask.width(); ++x)
                if ((mask.image().pixel(x, y) & 0xFFFFFF) != 0)
                    img.setPixel(x, y, 0);
    }
    return Icon(img);
}

// ---- Stock objects ----

HBRUSH stockBrush(int which)
{
    // The order must follow the stock constants from WHITE_BRUSH to NULL_BRUSH, because `which` is
    // used as the index.
    static const Brush brushes[] = {Brush(RGB(255, 255, 255)), Brush(RGB(192, 192, 192)),
                                    Brush(RGB(128, 128, 128)), Brush(RGB(64, 64, 64)),
                                    Brush(RGB(0, 0, 0)),       Brush::null()};
    return which >= WHITE_BRUSH && which <= NULL_BRUSH ? &brushes[which] : nullptr;
}

HPEN stockPen(int which)
{
    static const Pen pens[] = {Pen(PS_SOLID, 1, RGB(255, 255, 255)), Pen(PS_SOLID, 1, 0), Pen(PS_NULL, 1, 0)};
    // The pen constants do not start at zero, so the first one is subtracted to get the index.
    return which >= WHITE_PEN && which <= NULL_PEN ? &pens[which - WHITE_PEN] : nullptr;
}

HFONT stockFont(int which)
{
    // Both names give the same font, the default one; other values give null.
    if (which != SYSTEM_FONT && which != DEFAULT_GUI_FONT)
        return nullptr;
    // Built once and never torn down: fonts must not outlive the application object's teardown.
    static const Font* font = new Font;
    return font;
}

} // namespace plat
