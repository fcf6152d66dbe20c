/*
 * Paints a row of toolbar pictures into one strip bitmap, one square for each nonzero command id.
 * The strip starts out filled with the see-through colour, and each command then gets a Canvas set
 * at its own square. A switch on the id picks the figure, and ids without a figure become a page
 * with a letter. Figures are written in 16-unit coordinates, which the Canvas turns into pixels,
 * so one drawing serves both picture sizes. Shapes are painted back to front: where two overlap,
 * the later call covers the earlier one, so the order of calls within a figure matters.
 */
#include "app/shell/ToolImages.h"

#include "app/shell/Commands.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/LogFont.h"

#include <algorithm>
#include <cstring>

namespace mesk5 {

using namespace plat;

namespace {

// Drawing on a 16-unit grid scaled to the picture's size, at the picture's place in the strip.
class Canvas
{
  public:
    // The unit is a whole number of pixels: size 16 gives 1 and 32 gives 2. A size in between
    // rounds down, so 24 would still draw at 1 pixel per unit and fill the square's upper left
    // part. A size below 16 gives 0, and the shapes collapse.
    Canvas(Dc& dc, int left, int size) : dc_(dc), left_(left), s_(size / 16) {}
    int unit() const { return s_; }
    RECT r(int l, int t, int rr, int b) const
    {
        return RECT{left_ + l * s_, t * s_, left_ + rr * s_, b * s_};
    }
    // Fills the whole rectangle with the edge colour, then fills it again one unit further in on
    // all four sides. The border is therefore inside the given bounds and one unit thick, 2 pixels
    // at size 32.
    void box(int l, int t, int rr, int b, COLORREF fill, COLORREF edge = kToolInk)
    {
        dc_.fillRect(r(l, t, rr, b), edge);
        dc_.fillRect(RECT{left_ + l * s_ + s_, t * s_ + s_, left_ + rr * s_ - s_, b * s_ - s_}, fill);
    }
    void fill(int l, int t, int rr, int b, COLORREF c) { dc_.fillRect(r(l, t, rr, b), c); }
    // Runs between the middles of the two units, hence the added half unit: at size 32 a unit of 5
    // lies at 5 * 2 + 1 = 11 pixels from the square's left. The pen width counts in units too, so
    // strokes keep their weight at both sizes.
    void line(int x0, int y0, int x1, int y1, COLORREF c, int width = 1)
    {
        const Pen old = dc_.selectPen(Pen(PS_SOLID, width * s_, c));
        dc_.moveTo(left_ + x0 * s_ + s_ / 2, y0 * s_ + s_ / 2);
        dc_.lineTo(left_ + x1 * s_ + s_ / 2, y1 * s_ + s_ / 2);
        dc_.selectPen(old);
    }
    void letter(const QString& text, int l, int t, int rr, int b, COLORREF c)
    {
        LogFont lf;
        // A negative height asks for the height of the characters themselves, without the font's
        // internal leading. A box from 2 to 14 gives -12 at size 16 and -24 at size 32.
        lf.lfHeight = -(b - t) * s_;
        lf.lfWeight = 700;
        const char16_t face[] = u"ＭＳ ゴシック";
        // The copied range includes the literal's terminating null, which ends the name in
        // lfFaceName.
        std::copy(std::begin(face), std::end(face), lf.lfFaceName);
        const Font old = dc_.selectFont(Font(lf));
        dc_.setTextColor(c);
        // Leaves the box's fill visible around the glyph. Text colour and background mode are not
        // put back afterwards; each call sets both again.
        dc_.setBkMode(TRANSPARENT);
        RECT box = r(l, t, rr, b);
        dc_.drawText(text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc_.selectFont(old);
    }

  private:
    // Held by reference, so the context must outlive the Canvas.
    Dc& dc_;
    int left_;
    int s_;
};

void pageTool(Canvas& c)
{
    c.box(3, 1, 13, 15, kToolPaper);
}

void folderTool(Canvas& c)
{
    c.box(1, 4, 7, 7, kToolFolder);
    // Painted after the tab so that its top edge covers the tab's lowest unit and the two join.
    c.box(1, 6, 15, 14, kToolFolder);
}

void floppyTool(Canvas& c)
{
    c.box(1, 1, 15, 15, kToolBlue);
    c.fill(4, 2, 12, 7, kToolPaper);
    c.fill(5, 10, 11, 14, kToolGrey);
}

void printerTool(Canvas& c)
{
    c.box(4, 1, 12, 7, kToolPaper);
    c.box(1, 6, 15, 12, RGB(192, 192, 192));
    // The printed sheet comes last, over the printer's body, while the body has already covered
    // the foot of the sheet going in.
    c.box(4, 10, 12, 15, kToolPaper);
    c.fill(12, 8, 14, 9, kToolGreen);
}

void previewTool(Canvas& c)
{
    pageTool(c);
    c.box(5, 4, 11, 10, RGB(191, 223, 255));
    c.line(10, 9, 14, 13, kToolInk, 2);
}

void markedLetterTool(Canvas& c, const QString& text, COLORREF colour)
{
    c.box(1, 1, 15, 15, kToolPaper, colour);
    c.letter(text, 2, 2, 14, 14, colour);
}

void checkTool(Canvas& c)
{
    pageTool(c);
    // The two strokes share the point 7, 11, which makes them one check mark.
    c.line(5, 8, 7, 11, kToolRed, 2);
    c.line(7, 11, 11, 4, kToolRed, 2);
}

void conditionsTool(Canvas& c)
{
    pageTool(c);
    // Gives rows at 4, 7 and 10, each with a marker and a text line beside it.
    for (int y = 4; y <= 11; y += 3) {
        c.fill(5, y, 7, y + 2, kToolGreen);
        c.fill(8, y, 12, y + 1, kToolInk);
    }
}

void runTool(Canvas& c)
{
    c.box(1, 1, 15, 15, RGB(191, 255, 191), kToolGreen);
    // Builds a triangle pointing right from one-unit columns, each losing a unit at both ends:
    // column 5 runs from 4 to 12, column 6 from 5 to 11.
    for (int i = 0; i < 5; ++i)
        c.fill(5 + i, 4 + i, 6 + i, 12 - i, kToolGreen);
}

void twoLinesTool(Canvas& c)
{
    c.box(1, 2, 15, 14, kToolPaper);
    c.fill(2, 7, 14, 8, kToolRed);
    c.fill(6, 3, 7, 13, kToolGrey);
    c.fill(10, 3, 11, 13, kToolGrey);
}

void optionsTool(Canvas& c)
{
    c.box(1, 2, 15, 14, kToolPaper);
    c.fill(3, 4, 6, 7, kToolRed);
    c.fill(7, 4, 10, 7, kToolGreen);
    c.fill(11, 4, 14, 7, kToolBlue);
    c.fill(3, 9, 14, 10, kToolInk);
    c.fill(3, 11, 10, 12, kToolGrey);
}

void helpTool(Canvas& c)
{
    c.box(1, 1, 15, 15, RGB(255, 255, 191), kToolBlue);
    c.letter(QStringLiteral("?"), 2, 2, 14, 14, kToolBlue);
}

void drawTool(Canvas& c, UINT command, QString (*letterOf)(UINT))
{
    switch (command) {
    case ID_FILE_OPEN:
        return folderTool(c);
    case ID_FILE_SAVE:
        return floppyTool(c);
    case ID_FILE_PRINT:
        return printerTool(c);
    case ID_FILE_PRINT_PREVIEW:
        return previewTool(c);
    case ID_INPUT_PLANNED:
        return markedLetterTool(c, QStringLiteral("予"), kToolBlue);
    case ID_INPUT_FIXED:
        return markedLetterTool(c, QStringLiteral("固"), kToolRed);
    case ID_INPUT_ACTUAL:
        return markedLetterTool(c, QStringLiteral("実"), kToolGreen);
    case ID_WISH:
        return markedLetterTool(c, QStringLiteral("希"), RGB(160, 0, 160));
    case ID_CONDITION_SETTINGS:
        return conditionsTool(c);
    case ID_CHECK:
        return checkTool(c);
    case ID_AUTO_SCHEDULE:
        return runTool(c);
    case ID_TWO_LINES:
        return twoLinesTool(c);
    case ID_DISPLAY_OPTIONS:
        return optionsTool(c);
    case ID_HELP_CONTENTS:
        return helpTool(c);
    default:
        break;
    }
    // The hidden small bar's other pictures only mark menu items: a page with the item's first
    // letter is clear enough there.
    pageTool(c);
    c.letter(letterOf(command), 3, 3, 13, 13, kToolBlue);
}

} // namespace

Bitmap drawToolImages(std::span<const UINT> commands, int size)
{
    // With the identity as `sameAs` the shared id equals the command's own, so each picture is
    // drawn for the command itself.
    return drawToolImages(
        commands, size, [](UINT id) { return id; }, commandLetter);
}

Bitmap drawToolImages(std::span<const UINT> commands, int size, UINT (*sameAs)(UINT),
                      QString (*letterOf)(UINT))
{
    const auto count = std::count_if(commands.begin(), commands.end(), [](UINT id) { return id != 0; });
    // Keeps the strip at least one picture wide, so an empty list or one of separators alone still
    // gives a valid bitmap, all see-through.
    Bitmap strip(int(std::max<std::ptrdiff_t>(count, 1)) * size, size);
    Dc dc;
    dc.selectBitmap(strip);
    dc.fillRect(RECT{0, 0, strip.width(), size}, kToolSeeThrough);
    int at = 0;
    for (UINT id : commands) {
        if (id == 0)
            continue;
        // The place advances for drawn commands alone. At size 16 the list open, 0, save gives a
        // strip 32 pixels wide with save at 16, not at 32.
        Canvas canvas(dc, at * size, size);
        const UINT shared = sameAs(id);
        // A shared picture belongs to a roster command, so its fallback letter comes from
        // commandLetter; `letterOf` knows the other window's ids.
        if (shared != id && shared != 0)
            drawTool(canvas, shared, commandLetter);
        else
            drawTool(canvas, id, letterOf);
        ++at;
    }
    // Takes the strip out of the context before it is handed back, so the caller does not get a
    // bitmap still selected for drawing.
    dc.selectBitmap(Bitmap());
    return strip;
}

} // namespace mesk5
