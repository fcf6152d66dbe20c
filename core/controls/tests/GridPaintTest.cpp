// What the grid shows, read from the screen's picture of its parent at key pixels.
#include "core/controls/tests/ControlPictures.h"
#include "core/controls/tests/GridFixture.h"

#include "core/model/CoDuty.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"

#include <QDir>

#include <set>

// A namespace of its own: the test files of an area compile together as one unit.
namespace gridpainttest {

using namespace gridtest;

namespace {

// Where a picture goes when VANTOR_SHOTS names a folder, for a person to look at.
void keep(const QImage& shot, const char* name)
{
    const QByteArray folder = qgetenv("VANTOR_SHOTS");
    if (!folder.isEmpty())
        shot.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png"));
}

constexpr COLORREF kBlack = RGB(0, 0, 0);

class GridPaintTest : public GridTest
{
  protected:
    void SetUp() override
    {
        GridTest::SetUp();
        font = std::make_unique<Font>(makeLogFont(defaultFaceName(), 14));
    }
    void useFont() { send(WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), 1); }
    QImage shot() { return uitest::screenImage(*spy); }
    // The box around the pixels of `ink` over `background` inside the rectangle (client
    // coordinates of the grid); empty when there are none.
    RECT inkBox(const QImage& image, const RECT& r, COLORREF ink, COLORREF background)
    {
        RECT box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (uitest::isInk(toQRgb(screenPixel(image, x, y)), toQRgb(ink), toQRgb(background))) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box.left == INT32_MAX ? RECT{} : box;
    }
    bool anyInk(const QImage& image, const RECT& r, COLORREF ink, COLORREF background)
    {
        const RECT box = inkBox(image, r, ink, background);
        return !IsRectEmpty(&box);
    }
    int countOf(const QImage& image, const RECT& r, COLORREF colour)
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += screenPixel(image, x, y) == colour;
        return n;
    }
    std::set<COLORREF> coloursIn(const QImage& image, const RECT& r)
    {
        std::set<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                out.insert(screenPixel(image, x, y));
        return out;
    }
    std::unique_ptr<Font> font;
};

} // namespace

TEST_F(GridPaintTest, TheCurrentRowIsHighlightedWithTheFocusAndGreyWithout)
{
    makeItemGrid({u"日勤帯", u"夜勤帯", u"研修", u"管理"});
    useFont();
    send(GRM_SETCURROW, 1, 0);
    SetFocus(nullptr);
    const QImage unfocused = shot();
    SetFocus(grid);
    const QImage focused = shot();
    keep(focused, "grid-focused");
    keep(unfocused, "grid-unfocused");

    const RECT name = cell(1, 1);
    const RECT other = cell(2, 1);
    const int pitch = int(send(GRM_GETROWPITCH));
    // Right of the text, the row's background.
    const POINT bg{name.right - 3, name.top + 1};
    EXPECT_EQ(screenPixel(focused, bg.x, bg.y), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(screenPixel(unfocused, bg.x, bg.y), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(screenPixel(focused, other.right - 3, other.top + 1), GetSysColor(COLOR_WINDOW));
    // The name in the highlight's text colour, five pixels in.
    const RECT ink = inkBox(focused, name, GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
    ASSERT_FALSE(IsRectEmpty(&ink));
    EXPECT_GE(ink.left, name.left + 5);
    EXPECT_LE(ink.left, name.left + 7);
    EXPECT_TRUE(anyInk(unfocused, name, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE)));
    // The focus rectangle's dots on the row's border show only with the focus.
    const RECT topEdge{0, name.top, 2, name.top + 1};
    EXPECT_LT(countOf(focused, topEdge, GetSysColor(COLOR_HIGHLIGHT)), 2);
    EXPECT_EQ(countOf(unfocused, topEdge, GetSysColor(COLOR_BTNFACE)), 2);
    // The grid line under each row.
    EXPECT_EQ(screenPixel(focused, name.left + 3, name.bottom), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(name.bottom + 1, cell(2, 1).top);
    EXPECT_EQ(cell(2, 1).top - cell(1, 1).top, pitch);
}

TEST_F(GridPaintTest, CellTextFollowsTheAlignmentBits)
{
    fillItems({u"勤務"});
    makeGrid(10, 10, 380, 120);
    useFont();
    struct Case
    {
        const char* what;
        DWORD align;
    };
    const Case cases[] = {{"left with an indent", 0x00},
                          {"centred", GRCF_CENTER},
                          {"right with a margin", GRCF_RIGHT},
                          {"any other value: left without indent", 0x30}};
    std::vector<CoGridColumn> columns;
    for (const Case& c : cases)
        columns.push_back({GRCF_TEXT | c.align, u"列", 80, fullNameOf, 0});
    setColumns(columns);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    const QImage image = shot();
    keep(image, "grid-alignment");
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    std::vector<RECT> boxes;
    for (int c = 0; c < 4; ++c)
        boxes.push_back(inkBox(image, cell(0, c), text, window));
    for (const RECT& b : boxes)
        ASSERT_FALSE(IsRectEmpty(&b));
    const int width = boxes[0].right - boxes[0].left;
    const RECT c0 = cell(0, 0), c1 = cell(0, 1), c2 = cell(0, 2), c3 = cell(0, 3);
    EXPECT_NEAR(boxes[0].left, c0.left + 5, 2) << cases[0].what;
    EXPECT_NEAR((boxes[1].left + boxes[1].right) / 2, (c1.left + c1.right) / 2, 2) << cases[1].what;
    EXPECT_NEAR(boxes[2].right, c2.right - 5, 2) << cases[2].what;
    EXPECT_NEAR(boxes[3].left, c3.left, 2) << cases[3].what;
    for (const RECT& b : boxes)
        EXPECT_NEAR(b.right - b.left, width, 1);
}

// A name wider than its cell ends in an ellipsis after a whole letter, whatever the alignment: the
// text's last pixels hold the dots' thin band, not the full height of a letter cut in half, and
// stay inside the cell; a name that fits ends in its own last letter.
TEST_F(GridPaintTest, ANameWiderThanItsCellEndsInAnEllipsis)
{
    fillItems({u"勅使河原 千代美恵子", u"林 愛"});
    makeGrid(10, 10, 380, 120);
    useFont();
    const DWORD aligns[] = {0x00, GRCF_CENTER, GRCF_RIGHT, 0x30};
    std::vector<CoGridColumn> columns;
    for (DWORD align : aligns)
        columns.push_back({GRCF_TEXT | align, u"名前", 80, fullNameOf, 0});
    setColumns(columns);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    const QImage image = shot();
    image.save(ctltest::artefactPath(QStringLiteral("grid-cut-names.png")));
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    // Narrower than the dots: their ink ends before their advance does.
    const int dots = font->textWidth(QStringLiteral(".."));
    for (int c = 0; c < int(std::size(aligns)); ++c) {
        SCOPED_TRACE(c);
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            const RECT r = cell(row, c);
            const RECT ink = inkBox(image, r, text, window);
            ASSERT_FALSE(IsRectEmpty(&ink));
            EXPECT_LE(ink.right, r.right - 1) << "nothing reaches the next cell";
            const RECT start = inkBox(image, RECT{ink.left, r.top, ink.left + dots, r.bottom}, text, window);
            const RECT end = inkBox(image, RECT{ink.right - dots, r.top, ink.right, r.bottom}, text, window);
            const int letter = rectHeight(start), last = rectHeight(end);
            EXPECT_GT(letter, textHeight() / 2) << "a letter at the start";
            if (row == 0)
                EXPECT_LT(last * 3, letter) << "the end holds dots, not a cut letter";
            else
                EXPECT_GT(last, textHeight() / 2) << "a name that fits ends in its letter";
        }
    }
}

TEST_F(GridPaintTest, HeadersLinesAndTheDisabledLook)
{
    makeItemGrid({u"一", u"二"});
    useFont();
    send(GRM_SETHEADERPRESSED, 1, 1);
    const QImage image = shot();
    keep(image, "grid-header");
    const RECT check = cell(0, 0), name = cell(0, 1);
    const int header = check.top;
    // The in-use header is a flat face with a shadow line along its bottom; the pressed one lit.
    EXPECT_EQ(screenPixel(image, 2, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(screenPixel(image, 2, header - 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(screenPixel(image, name.right - 2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(screenPixel(image, name.right - 2, header - 1), GetSysColor(COLOR_BTNFACE));
    // A vertical line at each column's right edge, down to the last row.
    EXPECT_EQ(screenPixel(image, check.right, check.top + 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(screenPixel(image, name.right, cell(1, 1).top + 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(screenPixel(image, name.right, cell(1, 1).bottom + 3), GetSysColor(COLOR_WINDOW));
    // The header text: the window text colour, the shadow colour once the grid is disabled.
    const RECT nameHeader{name.left, 0, name.right, header - 1};
    EXPECT_GT(countOf(image, nameHeader, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_EQ(countOf(image, nameHeader, GetSysColor(COLOR_BTNSHADOW)), 0);
    EnableWindow(grid, FALSE);
    const QImage disabled = shot();
    keep(disabled, "grid-disabled");
    EXPECT_EQ(countOf(disabled, nameHeader, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(countOf(disabled, nameHeader, GetSysColor(COLOR_BTNSHADOW)), 0);
}

TEST_F(GridPaintTest, RowsKeepRoomAboveAndBelowTheirText)
{
    // Kanji fill their em box: without room they touch the lines above and below them.
    makeItemGrid({u"職員配置", u"夜勤専従", u"管理職", u"看護師長"});
    const Font dialogFont(makeLogFont(defaultFaceName(), 12));
    for (const Font* f : std::initializer_list<const Font*>{&dialogFont, font.get()}) {
        SCOPED_TRACE(f->metrics().tmHeight);
        send(WM_SETFONT, reinterpret_cast<WPARAM>(f), 1);
        const QImage image = shot();
        if (f == &dialogFont)
            image.save(ctltest::artefactPath(QStringLiteral("grid-rows-with-room.png")));
        const int pitch = int(send(GRM_GETROWPITCH));
        EXPECT_GE(pitch, f->metrics().tmHeight + 5);
        for (int row = 0; row < rows(); ++row) {
            SCOPED_TRACE(row);
            const RECT name = cell(row, 1);
            EXPECT_EQ(rectHeight(name), pitch - 1);
            // The line under the row, the text's ink clear of it and of the line above.
            EXPECT_EQ(screenPixel(image, name.right - 3, name.bottom), GetSysColor(COLOR_BTNFACE));
            const RECT ink = inkBox(image, RECT{name.left, name.top - 1, name.right, name.bottom + 1},
                                    GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
            ASSERT_FALSE(IsRectEmpty(&ink));
            EXPECT_GE(ink.top - name.top, 2);
            EXPECT_GE(name.bottom - ink.bottom, 2);
        }
    }
}

TEST_F(GridPaintTest, AColumnIsAtLeastAsWideAsItsHeaderText)
{
    fillItems({u"する"});
    makeGrid(10, 10, 400, 120);
    useFont();
    const QString longHeader = QStringLiteral("自動スケジュール");
    const int textWidth = int(send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(longHeader.utf16())));
    ASSERT_GT(textWidth, 60);
    setColumns({{GRCF_TEXT | GRCF_HDRCENTER, u"自動スケジュール", 60, fullNameOf, 0},
                {GRCF_TEXT, u"経験", 10, fullNameOf, 1},
                {GRCF_TEXT | GRCF_HDRCENTER, u"名前", 150, fullNameOf, 2},
                {GRCF_OWNERDRAW | GRCF_HDROWNERDRAW, u"自動スケジュール", 20, nullptr, 3}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    const auto widthOf = [&](int c) {
        CoGridColumn column{};
        send(GRM_GETCOLUMN, WPARAM(c), reinterpret_cast<LPARAM>(&column));
        return column.Width;
    };
    // Narrow columns grow to their header with room either side; wide ones and owner-drawn
    // headers keep what they were given.
    EXPECT_GE(widthOf(0), textWidth + 4);
    EXPECT_GE(widthOf(1), int(send(GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"経験"))) + 4);
    EXPECT_EQ(widthOf(2), 150);
    EXPECT_EQ(widthOf(3), 20);
    // The header's ink stands inside its column, clear of the column's edges.
    const QImage image = shot();
    image.save(ctltest::artefactPath(QStringLiteral("grid-headers-whole.png")));
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        const RECT r = cell(0, c);
        // Text cut off by its column runs up to the column's edge.
        const RECT header{r.left, 0, r.right + 1, r.top - 1};
        const RECT ink = inkBox(image, header, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE));
        ASSERT_FALSE(IsRectEmpty(&ink));
        // A left-aligned header starts at its column's edge, a centred one keeps room there.
        EXPECT_GE(ink.left, r.left + (c == 0 ? 2 : 0));
        EXPECT_LE(ink.right, r.right - 2);
    }
}

TEST_F(GridPaintTest, CheckCellsShowTheirThreeStates)
{
    fillItems({u"一", u"二", u"三"});
    items->GetItem(1)->SetIsUse(0);
    makeGrid();
    useFont();
    setColumns({{GRCF_ISUSE | GRCF_CENTER, u"U", 0, nullptr, 0},
                {GRCF_CHECK | GRCF_CENTER, u"C", 0, nullptr, 0},
                {GRCF_MARK | GRCF_CENTER, u"M", 0, nullptr, 0}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    checks = {{0, 1}, {1, 0}, {2, 2}};
    send(GRM_SETMARK, 0, 2);
    send(GRM_SETMARK, 2, 1);
    InvalidateRect(grid, nullptr, TRUE);
    const QImage image = shot();
    keep(image, "grid-checks");
    // Inside each box (the check box drawn centred, 13 pixels, its sunken edge two): a black
    // mark when on, the window colour alone when off, a dithered face with a grey mark when mixed.
    enum State { Off, On, Mixed };
    struct Case
    {
        int row, column;
        State state;
    };
    const Case cases[] = {{0, 0, On},    {1, 0, Off},   {2, 0, On},  {0, 1, On}, {1, 1, Off},
                          {2, 1, Mixed}, {0, 2, Mixed}, {1, 2, Off}, {2, 2, On}};
    for (const Case& c : cases) {
        const RECT r = cell(c.row, c.column);
        const int side = std::min<int>({13, rectWidth(r), rectHeight(r)});
        RECT inner{r.left + (rectWidth(r) - side) / 2 + 2, r.top + (rectHeight(r) - side) / 2 + 2, 0, 0};
        inner.right = inner.left + side - 4;
        inner.bottom = inner.top + side - 4;
        const std::set<COLORREF> seen = coloursIn(image, inner);
        const bool black = seen.count(kBlack), face = seen.count(GetSysColor(COLOR_BTNFACE));
        switch (c.state) {
        case Off:
            EXPECT_EQ(seen, std::set<COLORREF>{GetSysColor(COLOR_WINDOW)}) << c.row << " " << c.column;
            break;
        case On:
            EXPECT_TRUE(black && !face) << c.row << " " << c.column;
            break;
        case Mixed:
            EXPECT_TRUE(!black && face && seen.count(GetSysColor(COLOR_BTNSHADOW)))
                << c.row << " " << c.column;
            break;
        }
    }
}

TEST_F(GridPaintTest, DutyOwnerDrawnNumberAndImageCells)
{
    CoItemPtr<CoDuties> duties(new CoDuties(&ward));
    CoItem* added = nullptr;
    duties->AddNew(&added);
    auto* duty = static_cast<CoDuty*>(added);
    duty->SetID(101);
    duty->SetName(QStringLiteral("日勤"));
    duty->SetSymbol(CoDuty::StylePlanned, QStringLiteral("日"));
    duty->SetBackColor(CoDuty::StylePlanned, RGB(255, 255, 0));
    duty->SetTextColor(CoDuty::StylePlanned, RGB(0, 0, 255));
    makeGrid();
    useFont();
    setColumns({{GRCF_DUTY, u"記号", 0, nullptr, CoDuty::StylePlanned},
                {GRCF_OWNERDRAW, u"色", 30, nullptr, 0},
                {GRCF_NUMBER | GRCF_RIGHT, u"数", 50, idOf, 0},
                {GRCF_IMAGE | GRCF_CENTER, u"絵", 0, nullptr, 0},
                {GRCF_TEXT | GRCF_HDROWNERDRAW, u"自", 40, nullptr, 0}});
    cellValue = [](int, int column) { return column == 3 ? LRESULT(7) : LRESULT(0); };
    std::set<std::string> drawn;
    spy->answer(GRN_DRAWCELL, [&](NMHDR* h) {
        auto* nm = reinterpret_cast<CoGridNotify*>(h);
        nm->Dc->fillRect(nm->Rect, RGB(0, 160, 0));
        drawn.insert("cell " + std::to_string(nm->Row) + " " + std::to_string(nm->Column) + " " +
                     itemTag(nm->Item));
        return LRESULT(0);
    });
    spy->answer(GRN_DRAWHEADER, [&](NMHDR* h) {
        auto* nm = reinterpret_cast<CoGridNotify*>(h);
        nm->Dc->fillRect(RECT{nm->Rect.left + 2, 2, nm->Rect.left + 8, 8}, RGB(200, 0, 0));
        drawn.insert("header " + std::to_string(nm->Row) + " " + std::to_string(nm->Column));
        return LRESULT(0);
    });
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(duties.get()));
    const QImage image = shot();
    keep(image, "grid-kinds");
    EXPECT_EQ(drawn, (std::set<std::string>{"header -1 4", "cell 0 1 #101"}));
    const RECT symbol = cell(0, 0);
    EXPECT_EQ(screenPixel(image, symbol.left + 1, symbol.top + 1), RGB(255, 255, 0));
    EXPECT_TRUE(anyInk(image, symbol, RGB(0, 0, 255), RGB(255, 255, 0)));
    const POINT owner = middle(cell(0, 1));
    EXPECT_EQ(screenPixel(image, owner.x, owner.y), RGB(0, 160, 0));
    const RECT number = cell(0, 2);
    const RECT digits = inkBox(image, number, GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
    ASSERT_FALSE(IsRectEmpty(&digits));
    // "101" ends five pixels in, less the digit's own right bearing.
    EXPECT_LE(digits.right, number.right - 5);
    EXPECT_GE(digits.right, number.right - 5 - 4);
    // Image 7 of the ward's state pictures, centred: the fake's pictures are squares of one colour.
    const POINT picture = middle(cell(0, 3));
    EXPECT_NE(screenPixel(image, picture.x, picture.y), GetSysColor(COLOR_WINDOW));
    const RECT custom = cell(0, 4);
    EXPECT_EQ(screenPixel(image, custom.left + 4, 4), RGB(200, 0, 0));
}

TEST_F(GridPaintTest, TheFooterCountsMarksOrShowsTheButtons)
{
    fillItems({u"一", u"二", u"三"});
    makeGrid();
    useFont();
    setColumns({{GRCF_MARK, u"×", 0, nullptr, 0}, {GRCF_TEXT, u"名前", 80, fullNameOf, 0}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    RECT client{};
    GetClientRect(grid, &client);
    const int footerHeight = std::max(15 + 4, int(font->metrics().tmHeight) + 3);
    const RECT footer{0, client.bottom - footerHeight, client.right, client.bottom};
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const RECT textArea{footer.left, footer.top + 3, footer.right, footer.bottom};
    // The counter as it should read: the text drawn centred in black on the face, in the font.
    const auto sameText = [&](const QImage& image, const QString& text) {
        Bitmap expected(rectWidth(textArea), rectHeight(textArea));
        Dc dc;
        dc.selectBitmap(expected);
        RECT r{0, 0, rectWidth(textArea), rectHeight(textArea)};
        dc.fillRect(r, face);
        dc.selectFont(*font);
        dc.setBkMode(TRANSPARENT);
        dc.drawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                if (screenPixel(image, textArea.left + x, textArea.top + y) != expected.pixel(x, y))
                    return false;
        return true;
    };
    // The footer's top edge: shadow, then two blends towards the face.
    const QImage none = shot();
    keep(none, "grid-footer-none");
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(screenPixel(none, 5, footer.top), shadow);
    EXPECT_EQ(screenPixel(none, 5, footer.top + 1), RGB((GetRValue(face) + 2 * GetRValue(shadow)) / 3,
                                                        (GetGValue(face) + 2 * GetGValue(shadow)) / 3,
                                                        (GetBValue(face) + 2 * GetBValue(shadow)) / 3));
    EXPECT_EQ(screenPixel(none, 5, footer.top + 2), RGB((GetRValue(shadow) + 3 * GetRValue(face)) / 4,
                                                        (GetGValue(shadow) + 3 * GetGValue(face)) / 4,
                                                        (GetBValue(shadow) + 3 * GetBValue(face)) / 4));
    EXPECT_EQ(screenPixel(none, 5, footer.top + 3), face);
    struct Case
    {
        const char* what;
        std::vector<int> marks;
        const char16_t* text; // what the counter should read
    };
    const Case cases[] = {{"none marked", {0, 0, 0}, u"選択なし"},
                          {"some marked, a grey one not counted", {1, 0, 2}, u"3 中 1"},
                          {"all marked", {1, 1, 1}, u"全選択"}};
    for (const Case& c : cases) {
        for (int r = 0; r < 3; ++r)
            send(GRM_SETMARK, WPARAM(r), c.marks[std::size_t(r)]);
        send(GRM_REDRAWCELL, 0, WPARAM(-1));
        EXPECT_TRUE(sameText(shot(), QString::fromUtf16(c.text))) << c.what;
    }
    // Texts of the caller's.
    send(GRM_SETMARKTEXT, GRMT_ALL, reinterpret_cast<LPARAM>(u"全員"));
    send(GRM_SETMARKTEXT, GRMT_COUNTER, reinterpret_cast<LPARAM>(u"%S/%T・%S"));
    InvalidateRect(grid, nullptr, TRUE);
    EXPECT_TRUE(sameText(shot(), QStringLiteral("全員")));
    send(GRM_SETMARK, 1, 0);
    InvalidateRect(grid, nullptr, TRUE);
    EXPECT_TRUE(sameText(shot(), QStringLiteral("2/3・2")));

    // An empty collection counts as all marked.
    CoItemPtr<CoGroupSet> empty(new CoGroupSet(&ward));
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(empty.get()));
    InvalidateRect(grid, nullptr, TRUE);
    EXPECT_TRUE(sameText(shot(), QStringLiteral("全員")));
    send(GRM_SETMARKTEXT, GRMT_ALL, 0);
    InvalidateRect(grid, nullptr, TRUE);
    EXPECT_FALSE(anyInk(shot(), textArea, kBlack, face));

    // The buttons instead: enabled pictures in black, disabled ones etched in the shadow colour.
    send(GRM_SETBUTTONFOOTER, 1);
    send(GRM_SETMOVEONLY, 0);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    send(GRM_SETCURROW, 0, 0);
    InvalidateRect(grid, nullptr, TRUE);
    const QImage buttons = shot();
    keep(buttons, "grid-footer-buttons");
    const int buttonTop = footer.top;
    // Button 0 (to top) is disabled on row 0, button 2 (down) enabled: same glyph spot, different ink.
    const RECT up{0 * 16 + 2, buttonTop + 2, 0 * 16 + 14, buttonTop + 17};
    const RECT down{2 * 16 + 2, buttonTop + 2, 2 * 16 + 14, buttonTop + 17};
    EXPECT_FALSE(anyInk(buttons, up, kBlack, face));
    EXPECT_TRUE(anyInk(buttons, up, GetSysColor(COLOR_BTNSHADOW), face));
    EXPECT_TRUE(anyInk(buttons, down, kBlack, face));
    // Six buttons: the sixth (delete) shows.
    const RECT del{5 * 16 + 2, buttonTop + 2, 5 * 16 + 14, buttonTop + 17};
    EXPECT_TRUE(anyInk(buttons, del, RGB(192, 0, 0), face));
    send(GRM_SETMOVEONLY, 1);
    InvalidateRect(grid, nullptr, TRUE);
    const QImage four = shot();
    EXPECT_FALSE(anyInk(four, del, RGB(192, 0, 0), face));
    // A mark column set later turns the footer back to the counter.
    const CoGridColumn mark{GRCF_MARK, u"×", 0, nullptr, 0};
    send(GRM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&mark));
    const QImage counterAgain = shot();
    EXPECT_FALSE(anyInk(counterAgain, down, kBlack, face));
    EXPECT_TRUE(sameText(counterAgain, QStringLiteral("選択なし")));
    // A hidden bar leaves no footer: the rows' area reaches the bottom.
    send(GRM_HIDEBUTTONBAR, 1);
    const QImage hidden = shot();
    EXPECT_EQ(screenPixel(hidden, 5, client.bottom - 2), GetSysColor(COLOR_WINDOW));
}

TEST_F(GridPaintTest, FrozenColumnsStayWhenTheRestScrolls)
{
    fillItems({u"山田花子", u"佐藤一郎"});
    makeGrid(10, 10, 160, 120);
    useFont();
    setColumns({{GRCF_TEXT, u"氏名", 80, fullNameOf, 0},
                {GRCF_NUMBER | GRCF_RIGHT, u"番号", 100, idOf, 0},
                {GRCF_TEXT, u"三", 100, fullNameOf, 0}});
    send(GRM_SETFROZENCOLUMNS, 1);
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    const QImage before = shot();
    send(GRM_SCROLLTOCOLUMN, 2);
    const QImage after = shot();
    keep(before, "grid-frozen-before");
    keep(after, "grid-frozen-after");
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), window = GetSysColor(COLOR_WINDOW);
    // The frozen name stays where it was; the black line closes the frozen columns.
    const RECT name = cell(0, 0);
    EXPECT_EQ(inkBox(before, name, text, window), inkBox(after, name, text, window));
    EXPECT_EQ(screenPixel(after, name.right, name.top + 2), kBlack);
    // Column 2 now starts right of the frozen edge, its text too.
    const RECT third = cell(0, 2);
    EXPECT_EQ(third.left, name.right + 1);
    const RECT moved = inkBox(after, third, text, window);
    ASSERT_FALSE(IsRectEmpty(&moved));
    EXPECT_NEAR(moved.left, third.left + 5, 2);
    // The number column, scrolled under the frozen one, shows nothing of itself there: no ink
    // right of the name's.
    const RECT rest{inkBox(after, name, text, window).right + 1, name.top, name.right, name.bottom};
    EXPECT_FALSE(anyInk(after, rest, text, window));
}

TEST_F(GridPaintTest, AWheelStepLeavesNothingOfTheOldRowsAboveTheFooter)
{
    for (int i = 0; i < 30; ++i) {
        CoItem* added = nullptr;
        items->AddNew(&added);
        added->SetID(101 + i);
        added->SetIsUse(i % 2);
        static_cast<CoGroupItem*>(added)->SetFullName(QString::fromUtf16(u"職員") + QString::number(i * 111));
    }
    makeGrid(10, 10, 300, 280);
    useFont();
    setColumns({{GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"U", 30, nullptr, 0},
                {GRCF_TEXT | GRCF_SIZABLE, u"名前", 120, fullNameOf, 1}});
    send(GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
    SetFocus(grid);
    const int pitch = int(send(GRM_GETROWPITCH));
    const int header = cell(0, 1).top;
    ASSERT_GT(pitch, 1);
    // The footer's shadow line at its top, found right of the columns where no row reaches.
    const auto footerTopIn = [&](const QImage& image) {
        RECT c{};
        GetClientRect(grid, &c);
        for (int y = c.bottom - 1; y > header; --y)
            if (screenPixel(image, c.right - 30, y) == GetSysColor(COLOR_BTNSHADOW))
                return y;
        return -1;
    };
    RECT client{};
    GetClientRect(grid, &client);
    const int footerTop = footerTopIn(shot());
    ASSERT_GT(footerTop, header);
    const int border = 280 - client.bottom, footer = client.bottom - footerTop;
    // The last row shown whole, then cut by the footer at every height of its shown part.
    for (int cut = 0; cut < pitch; ++cut) {
        SCOPED_TRACE("cut " + std::to_string(cut));
        send(GRM_SETTOPROW, 0);
        MoveWindow(grid, 10, 10, 300, border + header + 12 * pitch + cut + footer, TRUE);
        GetClientRect(grid, &client);
        const QImage before = shot();
        const int top = footerTopIn(before);
        ASSERT_EQ(top, header + 12 * pitch + cut);
        // Right of the buttons the shadow line runs under the rows' columns too.
        for (int x : {100, 125, 150})
            EXPECT_EQ(screenPixel(before, x, top), GetSysColor(COLOR_BTNSHADOW)) << x;

        uitest::wheel(grid, 50, 50, -WHEEL_DELTA);
        ASSERT_EQ(send(GRM_GETTOPROW), 1);
        const QImage scrolled = shot();
        InvalidateRect(grid, nullptr, TRUE);
        const QImage repainted = shot();
        keep(scrolled, ("grid-wheel-" + std::to_string(cut)).c_str());
        int stale = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                stale += screenPixel(scrolled, x, y) != screenPixel(repainted, x, y);
        EXPECT_EQ(stale, 0);
    }
}

} // namespace gridpainttest
