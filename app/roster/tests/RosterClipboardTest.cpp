// The roster's clipboard through the real clipboard: the program's own block for a 3 x 2
// selection byte by byte, the text in every style and in two-line display, the picture's size and
// pixels, pasting a block into another ward's roster under each input mode, pasting text as a
// spreadsheet writes it, and the texts and blocks a paste refuses.
#include "InputFixture.h"

#include "core/model/CoDuty.h"
#include "platform/system/Clipboard.h"
#include "testing/UiScript.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterclipboardtest {

using namespace rostertest;

namespace {

// Each test starts with an empty clipboard, drives the view with real keys and the mouse, then
// reads the result back through Qt's clipboard. What is compared is therefore what a paste could
// find there, not the view's internal state.
class RosterClipboardTest : public InputTest
{
  protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The clipboard outlives a single test, so without this a block or text left by the test
        // before could satisfy a check or be pasted here.
        QGuiApplication::clipboard()->clear();
    }
    void ctrl(UINT vk)
    {
        uitest::withKey(VK_CONTROL, [vk] { uitest::pressKey(vk); });
        app->runIdle();
    }
    // Empty when the clipboard lacks the program's format. The size assertions in the tests then
    // fail before a missing block is read.
    QByteArray privateBytes() const
    {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        const QString mime = clipboardMimeType(app->m_cfPrivate);
        return m && m->hasFormat(mime) ? m->data(mime) : QByteArray();
    }
    // Puts a 32-bit integer together lowest byte first, so the bytes 03 00 00 00 give 3. Bytes
    // past the end count as zero. The cast to an unsigned byte matters: a signed 0xFF would be
    // widened with ones and overwrite the higher bytes.
    static std::int32_t intAt(const QByteArray& bytes, int offset)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < 4 && offset + i < bytes.size(); ++i)
            v |= std::uint32_t(std::uint8_t(bytes.at(offset + i))) << (8 * i);
        return std::int32_t(v);
    }
    // The style picks one of a duty's symbols: 0 planned, 1 fixed, 2 actual. The id has to exist
    // in the ward's duties, because the lookup result is used without a null check.
    QString symbol(int id, int style) const
    {
        return static_cast<CoDuty*>(duties->GetByID(id))->GetSymbol(style);
    }
    void putText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    // Three by two cells at the period's second day: every kind of cell.
    void fillBlock(int column)
    {
        // The values of a cell are written as planned duty, actual duty, fixed mark. Row 0 is
        // plain, fixed, and planned with an actual duty; row 1 is empty, a cell with all three
        // values, and plain again. Several tests rely on this exact layout.
        setCell(column, 0, {dutyA, 0, 0});
        setCell(column + 1, 0, {dutyB, 0, 1});
        setCell(column + 2, 0, {dutyA, dutyC, 0});
        setCell(column, 1, {});
        setCell(column + 1, 1, {dutyC, dutyB, 1});
        setCell(column + 2, 1, {dutyB, 0, 0});
    }
    // That block selected by the mouse and copied by Ctrl+C; the private block's bytes.
    QByteArray copyBlock(int column)
    {
        fillBlock(column);
        clickCell(column, 0);
        shiftClick(column + 2, 1);
        ctrl('C');
        return privateBytes();
    }
};

TEST_F(RosterClipboardTest, CopyPutsTheBlockTheTextAndThePicture)
{
    const int column = first() + 1;
    const QByteArray block = copyBlock(column);
    // 96 bytes are a header of two integers (8), six cells of three integers (6 x 12 = 72) and 16
    // bytes of tail.
    ASSERT_EQ(block.size(), 96);
    EXPECT_EQ(intAt(block, 0), 3);
    EXPECT_EQ(intAt(block, 4), 2);
    // Row by row, left to right, the order in which the block stores its cells.
    const CellValues expected[] = {values(column, 0), values(column + 1, 0), values(column + 2, 0),
                                   values(column, 1), values(column + 1, 1), values(column + 2, 1)};
    // In the block the actual duty comes before the planned one, the reverse of CellValues. The
    // cell at column + 1 in row 1 is entry 4: it starts at 8 + 48 = 56, with actual at 56, planned
    // at 60 and fixed at 64.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(intAt(block, 8 + 12 * i), expected[i].actual) << i;
        EXPECT_EQ(intAt(block, 12 + 12 * i), expected[i].planned) << i;
        EXPECT_EQ(intAt(block, 16 + 12 * i), expected[i].fixed) << i;
    }
    EXPECT_EQ(block.mid(80), QByteArray(16, '\0'));
    // The text: planned in style 0, fixed in style 1, actual in style 2 where there is one.
    const QString blank = symbol(1, 0);
    const QString text = QGuiApplication::clipboard()->text();
    // An actual duty wins over the fixed mark: the cell with planned dutyC, actual dutyB and the
    // mark is written as dutyB in style 2. An empty cell is written as the symbol of duty 1, and
    // the last row ends in a line break like the others.
    EXPECT_EQ(text, symbol(dutyA, 0) + u'\t' + symbol(dutyB, 1) + u'\t' + symbol(dutyC, 2) +
                        QStringLiteral("\r\n") + blank + u'\t' + symbol(dutyB, 2) + u'\t' + symbol(dutyB, 0) +
                        QStringLiteral("\r\n"));
    // The picture: L + 3 (L + w) by L + 2 (L + h), its cells as the view draws them.
    CMesk5View* v = view();
    // P and Q are the steps from one cell to the next, a grid line included. With a line of 1 and
    // columns of 20, P is 21 and three columns take 1 + 3 x 21 = 64 pixels, the extra 1 being the
    // closing line.
    const int L = v->m_nLineWidth, P = L + v->m_nColumnWidth, Q = L + v->m_nRowHeight;
    const QImage picture = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), L + 3 * P);
    EXPECT_EQ(picture.height(), L + 2 * Q);
    // The screen is the reference for the picture, so it is redrawn and the selection moved off
    // the copied cells before the shot is taken.
    InvalidateRect(v->hwnd(), nullptr, TRUE);
    view()->SetSelection(column + 5, 5, column + 5, 5); // the frame out of the way
    const QImage screen = shot();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // Compares one pixel two in from each cell's top left corner. In the picture the
            // corner comes from the steps above, on the screen from the cell's centre less half
            // its size. The masks drop the alpha byte, which is no part of the colour.
            const int x = L + c * P + 2, y = L + r * Q + 2;
            POINT p = cellPoint(column + c, r);
            p.x = p.x - v->m_nColumnWidth / 2 + 2;
            p.y = p.y - v->m_nRowHeight / 2 + 2;
            EXPECT_EQ(picture.pixel(x, y) & 0xFFFFFF, at(screen, p) & 0xFFFFFF) << c << "," << r;
        }
    // The grid lines: the outer frame in the line colour.
    const QRgb line = qRgb(GetRValue(v->m_crLine), GetGValue(v->m_crLine), GetBValue(v->m_crLine));
    EXPECT_EQ(picture.pixel(0, picture.height() / 2) & 0xFFFFFF, line & 0xFFFFFF);
    EXPECT_EQ(picture.pixel(picture.width() / 2, picture.height() - 1) & 0xFFFFFF, line & 0xFFFFFF);
}

// In two-line display a row becomes two lines of text, the planned or fixed symbols above and the
// actual ones below, with a blank symbol where there is no actual duty. Two selected rows thus
// give four lines.
TEST_F(RosterClipboardTest, TwoLineTextHasTwoLinesPerRowAndPastesIntoTwiceTheRows)
{
    const int column = first() + 1;
    fillBlock(column);
    view()->m_bTwoLine = true;
    clickCell(column, 0);
    shiftClick(column + 1, 1);
    ctrl('C');
    const QString blankActual = symbol(1, 2);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              symbol(dutyA, 0) + u'\t' + symbol(dutyB, 1) + QStringLiteral("\r\n") + blankActual + u'\t' +
                  blankActual + QStringLiteral("\r\n") + symbol(1, 0) + u'\t' + symbol(dutyC, 1) +
                  QStringLiteral("\r\n") + blankActual + u'\t' + symbol(dutyB, 2) + QStringLiteral("\r\n"));
    // Only the text: pasted back in one-line display it fills four rows.
    putText(QGuiApplication::clipboard()->text());
    view()->m_bTwoLine = false;
    const int target = first() + 10;
    // The target starts empty, so a duty found there later can only come from the paste.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            setCell(target + c, r, {});
    clickCell(target, 0);
    ctrl('V');
    EXPECT_EQ(values(target, 0).planned, 0) << "no mode, no paste";
    press(VK_F1 + 3); // actual input
    ctrl('V');
    EXPECT_EQ(values(target, 0).actual, dutyA);
    EXPECT_EQ(values(target + 1, 0).actual, dutyB) << "a fixed symbol names its duty";
    // The fourth line of the text holds the actual duty of the second copied row, so in one-line
    // display it lands in the fourth row of the target.
    EXPECT_EQ(values(target + 1, 3).actual, dutyB);
    EXPECT_EQ(selection().bottom, 3);
    EXPECT_EQ(selection().right, target + 1);
}

TEST_F(RosterClipboardTest, ABlockPastesIntoAnotherWardsRosterByTheInputMode)
{
    const int column = first() + 1;
    const QByteArray block = copyBlock(column);
    ASSERT_EQ(block.size(), 96);
    int other = 0;
    CoSections* sections = nullptr;
    ASSERT_TRUE(service()->GetSections(&sections));
    // Takes the first ward that is neither the one now open nor id 1; 0 stands for none found. In
    // that case the test goes on in the same ward, and the rules of the input modes are still
    // checked.
    for (int i = 0; i < sections->GetCount() && other == 0; ++i)
        if (const int id = sections->GetItem(i)->GetID(); id != wardId && id != 1)
            other = id;
    if (other != 0) {
        ASSERT_TRUE(doc()->OpenStartupWard(other, today(), 0));
        app->runIdle();
    }
    // Reads the expectation from the copied bytes and puts it in CellValues order, so it does not
    // depend on the ward that is open by now. Entry 0 is {dutyA, 0, 0}, entry 1 {dutyB, 0, 1} and
    // entry 2 {dutyA, dutyC, 0}.
    const auto entry = [&](int i) {
        return CellValues{intAt(block, 12 + 12 * i), intAt(block, 8 + 12 * i), intAt(block, 16 + 12 * i)};
    };
    struct Case
    {
        const char* what;
        UINT modeKey;
        CellValues before;
        bool nonMember;
        int i; // the block entry pasted onto the target cell
        CellValues after;
    };
    const UINT F2 = VK_F1 + 1, F3 = VK_F1 + 2, F4 = VK_F1 + 3;
    const int target = first() + 3;
    // Planned and fixed input write the planned duty and leave a cell with an actual duty alone.
    // Planned input also leaves fixed cells alone. Actual input copies all three values, so entry
    // 2 even takes away the fixed mark the target had.
    std::vector<Case> cases = {
        {"planned onto a plain cell", F2, {dutyC, 0, 0}, false, 0, {entry(0).planned, 0, 0}},
        {"planned skips a fixed cell", F2, {dutyC, 0, 1}, false, 0, {dutyC, 0, 1}},
        {"planned skips an actual cell", F2, {dutyC, dutyA, 0}, false, 0, {dutyC, dutyA, 0}},
        {"fixed takes the fixed mark", F3, {dutyC, 0, 0}, false, 1, {entry(1).planned, 0, 1}},
        {"fixed skips an actual cell", F3, {dutyC, dutyA, 0}, false, 1, {dutyC, dutyA, 0}},
        {"actual takes all three", F4, {dutyC, 0, 1}, false, 2, entry(2)},
        {"a non-member's day stays", F4, {dutyC, 0, 0}, true, 2, {dutyC, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry lands on the target when the block starts c.i columns before it.
        const int start = target - c.i;
        // The non-member mark is taken off while the cell gets its starting values and set
        // afterwards, so a mark from an earlier case cannot affect the setup.
        setNonMember(target, 0, 0);
        setCell(target, 0, c.before);
        setNonMember(target, 0, c.nonMember ? 1 : 0);
        clickCell(start, 0);
        press(c.modeKey);
        ctrl('V');
        EXPECT_EQ(values(target, 0), c.after);
        press(c.modeKey);
    }
    setNonMember(target, 0, 0);
    // A block wider than the days left is cut at the last day, and so is the new selection.
    const int lastColumn = view()->m_nColumns - 1;
    // Two days are left for a block three wide: entry 0 goes to the last column but one, entry 1
    // to the last, and entry 2 has no place.
    view()->SetSelection(lastColumn - 1, 0, lastColumn - 1, 0);
    view()->Scroll(2, SB_THUMBPOSITION, lastColumn);
    press(F4);
    const std::size_t steps = view()->m_undo.size();
    ctrl('V');
    EXPECT_EQ(selection().right, lastColumn);
    EXPECT_EQ(selection().bottom, 1);
    // A paste over several cells is a single undo step, which is why one press of Backspace below
    // is enough.
    EXPECT_EQ(view()->m_undo.size(), steps + 1);
    EXPECT_EQ(values(lastColumn, 0).actual, entry(1).actual);
    // Undo takes the paste back.
    press(VK_BACK);
    EXPECT_EQ(view()->m_undo.size(), steps);
}

TEST_F(RosterClipboardTest, TextFromASpreadsheetPastesEveryStyle)
{
    // A fixed and an actual symbol that differ from the planned one.
    auto* b = static_cast<CoDuty*>(duties->GetByID(dutyB));
    auto* c = static_cast<CoDuty*>(duties->GetByID(dutyC));
    // With symbols of their own, the fixed and actual styles can only be matched by a lookup that
    // tries each style, not just the planned one.
    b->SetSymbol(1, QStringLiteral("固B"));
    c->SetSymbol(2, QStringLiteral("実C"));
    const int column = first() + 2;
    // Filled with a duty rather than left empty, so that a cell cleared by an empty field can be
    // told from one the paste did not touch.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            setCell(column + k, r, {dutyA, 0, 0});
    // Planned input keeps fixed cells and cells with an actual duty.
    setCell(column + 1, 1, {dutyA, 0, 1});
    setCell(column + 2, 1, {dutyA, dutyB, 0});
    // Three complete lines with mixed line ends; the third is two tabs, meaning three empty
    // fields. The rest after the last line end has two fields and unknown symbols, yet neither
    // refuses the paste, because it is left out beforehand.
    putText(symbol(dutyB, 0) + u'\t' + QStringLiteral("固B") + u'\t' + QStringLiteral("実C") +
            QStringLiteral("\r\n") + QStringLiteral("実C\t") + symbol(dutyA, 0) + u'\t' + symbol(dutyB, 0) +
            QStringLiteral("\n") + QStringLiteral("\t\t\r\n") + QStringLiteral("left\tout"));
    clickCell(column, 0);
    press(VK_F1 + 1);
    ASSERT_TRUE(enabled(mesk5::ID_EDIT_PASTE));
    ctrl('V');
    EXPECT_EQ(values(column, 0).planned, dutyB);
    EXPECT_EQ(values(column + 1, 0).planned, dutyB) << "the fixed style's symbol";
    EXPECT_EQ(values(column + 2, 0).planned, dutyC) << "the actual style's symbol";
    EXPECT_EQ(values(column, 1).planned, dutyC);
    EXPECT_EQ(values(column + 1, 1), (CellValues{dutyA, 0, 1})) << "a fixed cell stays";
    EXPECT_EQ(values(column + 2, 1), (CellValues{dutyA, dutyB, 0})) << "a cell with an actual duty stays";
    EXPECT_EQ(values(column, 2).planned, 0) << "an empty field clears";
    EXPECT_EQ(selection().bottom, 2) << "the line without an end is not part of the table";
    EXPECT_EQ(values(column, 3).planned, dutyA) << "nor is the row below it written";
    // Fixed input fixes what it writes.
    putText(symbol(dutyC, 0) + QStringLiteral("\r\n"));
    clickCell(column, 0);
    press(VK_F1 + 2);
    ctrl('V');
    EXPECT_EQ(values(column, 0), (CellValues{dutyC, 0, 1}));
}

// A symbol no ward duty has would have cleared its cell: the paste is refused whole, with a
// message naming it.
TEST_F(RosterClipboardTest, TextWithAnUnknownSymbolIsRefusedAndNamed)
{
    const int column = first() + 2;
    setCell(column, 0, {dutyA, 0, 0});
    setCell(column + 1, 0, {dutyA, 0, 0});
    // The first field is a valid duty, so a paste that wrote cells as it went would have changed
    // the first cell before meeting the unknown symbol.
    putText(symbol(dutyB, 0) + QStringLiteral("\t？？\r\n"));
    clickCell(column, 0);
    press(VK_F1 + 1);
    const std::size_t steps = view()->m_undo.size();
    // The answer has to be queued before the key: the message box is modal, and Ctrl+V does not
    // return until it is closed.
    uitest::ModalScript script;
    script.pressKey(VK_RETURN);
    ctrl('V');
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_TRUE(script.messageBoxes()[0].text.contains(QStringLiteral("「？？」")));
    EXPECT_EQ(values(column, 0).planned, dutyA);
    EXPECT_EQ(values(column + 1, 0).planned, dutyA);
    EXPECT_EQ(view()->m_undo.size(), steps);
}

// Lines and fields beyond the grid are not read: their symbols neither refuse the paste nor
// cost the time of looking them up.
TEST_F(RosterClipboardTest, TextLargerThanTheGridPastesWhatFits)
{
    const int lastColumn = view()->m_nColumns - 1, lastRow = view()->m_nRows - 1;
    ASSERT_GE(lastRow, 1);
    for (int r = lastRow - 1; r <= lastRow; ++r)
        for (int c = lastColumn - 1; c <= lastColumn; ++c)
            setCell(c, r, {dutyA, 0, 0});
    const QString b = symbol(dutyB, 0);
    QString text;
    // These lines have four fields like the 5000 below, since lines of unequal length would refuse
    // the text. Of the first two lines, just the two leading fields fall inside the grid.
    for (int line = 0; line < 2; ++line)
        text += b + u'\t' + b + QStringLiteral("\t？？\t？？\r\n");
    for (int line = 0; line < 5000; ++line)
        text += QStringLiteral("？？\t？？\t？？\t？？\r\n");
    putText(text);
    press(VK_F1 + 1);
    view()->SetSelection(lastColumn - 1, lastRow - 1, lastColumn - 1, lastRow - 1);
    app->runIdle();
    ASSERT_TRUE(enabled(mesk5::ID_EDIT_PASTE));
    // Holds no answers; it is there to record a message box should one appear.
    uitest::ModalScript script;
    ctrl('V');
    EXPECT_EQ(script.messageBoxes().size(), 0u);
    for (int r = lastRow - 1; r <= lastRow; ++r)
        for (int c = lastColumn - 1; c <= lastColumn; ++c)
            EXPECT_EQ(values(c, r).planned, dutyB) << c << "," << r;
    const RECT s = selection();
    EXPECT_EQ(s.left, lastColumn - 1);
    EXPECT_EQ(s.top, lastRow - 1);
    EXPECT_EQ(s.right, lastColumn);
    EXPECT_EQ(s.bottom, lastRow);
}

TEST_F(RosterClipboardTest, PastesNeverWriteANonMembersDay)
{
    const int column = first() + 2;
    setCell(column, 0, {dutyA, 0, 0});
    // The mark is set after the cell has its duty, so the value the paste must leave alone is
    // already there.
    setNonMember(column, 0, 1);
    putText(symbol(dutyB, 0) + QStringLiteral("\r\n"));
    clickCell(column, 0);
    press(VK_F1 + 1);
    ctrl('V');
    EXPECT_EQ(values(column, 0).planned, dutyA);
    setNonMember(column, 0, 0);
}

TEST_F(RosterClipboardTest, TheTextCheckCountsLinesAndFields)
{
    struct Case
    {
        const char* what;
        std::u16string text; // the zero is added unless `unterminated`
        bool unterminated;
        bool accepted;
        int lines, columns;
    };
    // A line counts once its end is found, and CR LF is one end, not two. In "a\t\rb\t\r" the tab
    // before each end opens an empty second field, hence two columns. Text without a line end is
    // accepted with zero lines.
    const Case cases[] = {
        {"empty", u"", false, true, 0, 0},
        {"no line end", u"a\tb", false, true, 0, 0},
        {"one line", u"a\tb\r\n", false, true, 1, 2},
        {"two lines, the rest left out", u"a\tb\r\nc\td\r\ne", false, true, 2, 2},
        {"line feeds alone", u"a\nb\n", false, true, 2, 1},
        {"carriage returns alone", u"a\t\rb\t\r", false, true, 2, 2},
        {"fields differ", u"a\tb\r\nc\r\n", false, false, 0, 0},
        {"no terminating zero", u"a\r\n", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        std::u16string buffer = c.text;
        // The size passed below includes this zero; leaving it out is the one thing that makes the
        // last case fail.
        if (!c.unterminated)
            buffer.push_back(u'\0');
        // Starting at -1, a count that was not filled in cannot pass for the zero some cases
        // expect.
        int lines = -1, columns = -1;
        const bool ok = CMesk5View::ParseClipboardText(buffer.data(), buffer.size(), &lines, &columns);
        EXPECT_EQ(ok, c.accepted) << c.what;
        if (ok && c.accepted) {
            EXPECT_EQ(lines, c.lines) << c.what;
            EXPECT_EQ(columns, c.columns) << c.what;
        }
    }
    // Unequal lines disable the paste.
    press(VK_F1 + 1);
    putText(QStringLiteral("a\tb\r\nc\r\n"));
    EXPECT_FALSE(enabled(mesk5::ID_EDIT_PASTE));
    // The counterpart with equal lines shows that the input mode does allow a paste and that it
    // was the text which disabled it.
    putText(QStringLiteral("a\r\n"));
    EXPECT_TRUE(enabled(mesk5::ID_EDIT_PASTE));
}

TEST_F(RosterClipboardTest, BlocksTooSmallForWhatTheyAnnounceAreRefused)
{
    press(VK_F1 + 3);
    const std::size_t steps = view()->m_undo.size();
    struct Case
    {
        const char* what;
        std::size_t size;
        std::int32_t columns, rows;
    };
    // A block for two cells needs 8 + 24 = 32 bytes, and here there are 20. For -1 by -1 the
    // product is 1 and the size fits one cell, so each count has to be checked by itself, not just
    // their product.
    for (const Case& c :
         {Case{"shorter than its header", 4, 1, 1}, Case{"two cells announced, one there", 8 + 12, 2, 1},
          Case{"no cells", 8, 0, 0}, Case{"negative", 8 + 12, -1, -1}}) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.size);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        // The block of 4 bytes has no room for both counts, so it stays zeroed.
        if (c.size >= 8) {
            std::memcpy(bytes, &c.columns, 4);
            std::memcpy(bytes + 4, &c.rows, 4);
        }
        GlobalUnlock(block);
        EXPECT_FALSE(view()->PastePrivateBlock(block)) << c.what;
        // The block still belongs to the caller after the paste and is freed here, so
        // PastePrivateBlock must not free it.
        GlobalFree(block);
    }
    EXPECT_EQ(view()->m_undo.size(), steps);
}

TEST_F(RosterClipboardTest, CutCopiesThenClearsUnderTheMode)
{
    const int column = first() + 1;
    fillBlock(column);
    clickCell(column, 0);
    shiftClick(column + 1, 0);
    EXPECT_FALSE(enabled(mesk5::ID_EDIT_CUT)) << "no mode, no cut";
    press(VK_F1 + 1);
    ctrl('X');
    // Both cells are in the text although just one is cleared: the mode limits what a cut removes,
    // not what it copies.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              symbol(dutyA, 0) + u'\t' + symbol(dutyB, 1) + QStringLiteral("\r\n"));
    EXPECT_EQ(values(column, 0).planned, 0);
    EXPECT_EQ(values(column + 1, 0), (CellValues{dutyB, 0, 1})) << "planned input keeps a fixed cell";
}

} // namespace

} // namespace rosterclipboardtest
