// The roster view's clipboard: the selection copied at once as tab-separated duty symbols, as a
// picture of the cells and as a block of the program's own format, and either form pasted back
// under the input mode through the same cell operations and undo steps as editing.
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Clipboard.h"
#include "platform/windows/Timer.h"

#include <algorithm>
#include <cstring>

using namespace plat;

namespace {

constexpr std::size_t kHeaderBytes = 8;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kSpareBytes = 16;

UINT privateFormat()
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->m_cfPrivate : 0;
}

void putInt(unsigned char* at, std::int32_t value)
{
    const auto u = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

std::int32_t getInt(const unsigned char* at)
{
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= std::uint32_t(at[i]) << (8 * i);
    return std::int32_t(u);
}

// The line ends the text check and the paste both accept: CR LF, CR alone, or LF alone as the
// texts of this system's other programs end their lines. Returns the length of the end at `i`.
int lineEndAt(const char16_t* text, std::size_t i)
{
    if (text[i] == u'\r')
        return text[i + 1] == u'\n' ? 2 : 1;
    return text[i] == u'\n' ? 1 : 0;
}

} // namespace

QString CMesk5View::WriteText() const
{
    CoScheduleInterface* service = schedule();
    RECT s{};
    if (!GetSelection(&s, false))
        return QString();
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    const auto symbol = [duties](int id, int style) {
        auto* duty = duties ? static_cast<CoDuty*>(duties->GetByID(id == 0 ? 1 : id)) : nullptr;
        // A duty the ward does not know writes an empty field.
        return duty ? duty->GetSymbol(style) : QString();
    };
    QString text;
    for (int r = std::max(0, int(s.top)); r <= std::min(int(s.bottom), m_nRows - 1); ++r) {
        const int position = m_rows[std::size_t(r)].position;
        for (int line = 0; line < (m_bTwoLine ? 2 : 1); ++line) {
            for (int c = int(s.left); c <= int(s.right); ++c) {
                CoRosterCell* cell = service->GetCell(c, position);
                if (!cell)
                    continue;
                const bool planned = line == 0 && (m_bTwoLine || cell->GetActual() == 0);
                text += planned ? symbol(cell->GetDuty(), cell->GetFixed() ? 1 : 0)
                                : symbol(cell->GetActual(), 2);
                if (c != s.right)
                    text += u'\t';
            }
            text += QStringLiteral("\r\n");
        }
    }
    return text;
}

HGLOBAL CMesk5View::WritePrivateBlock() const
{
    CoScheduleInterface* service = schedule();
    RECT s{};
    if (!GetSelection(&s, false) || m_nRows == 0)
        return nullptr;
    const int columns = int(s.right - s.left + 1), rows = int(s.bottom - s.top + 1);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE,
                                (std::size_t(rows) * std::size_t(columns) + 2) * kEntryBytes);
    if (!block)
        return nullptr;
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    putInt(bytes, columns);
    putInt(bytes + 4, rows);
    unsigned char* entry = bytes + kHeaderBytes;
    for (int r = int(s.top); r <= int(s.bottom); ++r) {
        for (int c = int(s.left); c <= int(s.right); ++c, entry += kEntryBytes) {
            CoRosterCell* cell =
                r >= 0 && r < m_nRows ? service->GetCell(c, m_rows[std::size_t(r)].position) : nullptr;
            if (!cell)
                continue;
            putInt(entry, cell->GetActual());
            putInt(entry + 4, cell->GetDuty());
            putInt(entry + 8, cell->GetFixed());
        }
    }
    GlobalUnlock(block);
    return block;
}

Bitmap CMesk5View::CopyAsBitmap()
{
    CoScheduleInterface* service = schedule();
    RECT s{};
    if (!GetSelection(&s, false) || m_nRows == 0)
        return Bitmap();
    if (CMesk5Doc* doc = GetDocument())
        doc->FindRequestSet();
    const int L = m_nLineWidth, P = L + m_nColumnWidth, Q = L + m_nRowHeight;
    const int columns = int(s.right - s.left + 1), rows = int(s.bottom - s.top + 1);
    const int width = L + columns * P, height = L + rows * Q;
    Bitmap bitmap(width, height);
    Dc dc;
    dc.selectBitmap(bitmap);
    dc.fillRect(RECT{0, 0, width, height}, m_crBack);
    const int days = scrollPos(2), top = scrollPos(1);
    // Each cell drawn at its place in the view lands at its place in the picture.
    dc.setWindowOrg(m_nNameWidth + P * (int(s.left) - days), m_nHeaderHeight + Q * (int(s.top) - top));
    const int hoverColumn = m_nHoverColumn, hoverRow = m_nHoverRow;
    for (int r = int(s.top); r <= int(s.bottom); ++r)
        for (int c = int(s.left); c <= int(s.right); ++c)
            DrawCell(&dc, c - days, r - top, false);
    m_nHoverColumn = hoverColumn;
    m_nHoverRow = hoverRow;
    dc.setWindowOrg(0, 0);
    const auto columnColour = [&](int i, bool& frame) {
        CoCalendarDay* day = int(s.left) + i < m_nColumns ? service->GetDay(int(s.left) + i) : nullptr;
        frame = true;
        if (i == 0 || i == columns || !day)
            return m_crLine;
        if (day->IsFourWeekStart())
            return m_crFourWeekLine;
        if (day->IsPeriodStart())
            return m_crLine;
        frame = false;
        return m_bTwoLine ? m_crTwoVertLine : m_crVertLine;
    };
    for (int i = 0; i <= columns; ++i) {
        bool frame = false;
        const COLORREF colour = columnColour(i, frame);
        dc.fillRect(RECT{i * P, 0, i * P + L, height}, colour);
    }
    for (int m = 0; m <= rows; ++m) {
        const int y = m * Q;
        dc.fillRect(RECT{0, y, width, y + L},
                    m == 0 || m == rows ? m_crLine : (m_bTwoLine ? m_crTwoHorzLine : m_crHorzLine));
        if (m_bTwoLine && m < rows)
            dc.fillRect(RECT{0, y + L + m_nSymbolHeight, width, y + L + m_nSymbolHeight + m_nTwoLineGap},
                        m_crTwoLine);
    }
    for (int i = 0; i <= columns; ++i) {
        bool frame = false;
        const COLORREF colour = columnColour(i, frame);
        if (frame)
            dc.fillRect(RECT{i * P, L, i * P + L, height - L}, colour);
    }
    dc.selectBitmap(Bitmap());
    return bitmap;
}

void CMesk5View::OnEditCopy()
{
    if (!wardOpen() || m_nRows == 0 || !OpenClipboard(hwnd()))
        return;
    const QString text = WriteText();
    HGLOBAL textBlock =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, (std::size_t(text.size()) + 1) * 2);
    if (textBlock) {
        std::memcpy(GlobalLock(textBlock), text.utf16(), std::size_t(text.size()) * 2);
        GlobalUnlock(textBlock);
    }
    Bitmap picture = CopyAsBitmap();
    HGLOBAL block = WritePrivateBlock();
    EmptyClipboard();
    if (textBlock)
        SetClipboardData(CF_UNICODETEXT, textBlock);
    if (!picture.isNull())
        SetClipboardData(CF_BITMAP, &picture);
    if (block && privateFormat())
        SetClipboardData(privateFormat(), block);
    else if (block)
        GlobalFree(block);
    CloseClipboard();
}

void CMesk5View::OnEditCut()
{
    if (!wardOpen() || m_nRows == 0 || m_nInputMode == 0)
        return;
    OnEditCopy();
    OnEditClear();
}

bool CMesk5View::ParseClipboardText(const char16_t* text, std::size_t capacity, int* lines, int* columns)
{
    if (!text)
        return false;
    const char16_t* zero = std::find(text, text + capacity, u'\0');
    if (zero == text + capacity)
        return false;
    const auto length = std::size_t(zero - text);
    int tabs = 0, count = 0, width = 0;
    for (std::size_t i = 0; i < length;) {
        if (const int end = lineEndAt(text, i)) {
            if (count == 0)
                width = tabs + 1;
            else if (tabs + 1 != width)
                return false;
            ++count;
            tabs = 0;
            i += std::size_t(end);
            continue;
        }
        if (text[i] == u'\t')
            ++tabs;
        ++i;
    }
    if (lines)
        *lines = count;
    if (columns)
        *columns = width;
    return true;
}

bool CMesk5View::canPaste()
{
    if (!wardOpen() || m_nRows == 0 || schedule()->IsReadOnly() || m_nInputMode == 0)
        return false;
    if (privateFormat() && IsClipboardFormatAvailable(privateFormat()))
        return true;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(hwnd()))
        return false;
    bool accepted = false;
    if (auto* block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        const auto* text = static_cast<const char16_t*>(GlobalLock(block));
        accepted = ParseClipboardText(text, GlobalSize(block) / 2, nullptr, nullptr);
        GlobalUnlock(block);
    }
    CloseClipboard();
    return accepted;
}

void CMesk5View::OnEditPaste()
{
    if (!wardOpen() || m_nRows == 0 || m_nInputMode == 0 || schedule()->IsReadOnly())
        return;
    m_dwLastInput = GetTickCount();
    if (!OpenClipboard(hwnd()))
        return;
    // The clipboard's data is copied out first: a message box of the paste must not hold it open.
    QByteArray data;
    bool isPrivate = false;
    if (privateFormat() && IsClipboardFormatAvailable(privateFormat())) {
        isPrivate = true;
        if (auto* block = static_cast<HGLOBAL>(GetClipboardData(privateFormat()))) {
            data = QByteArray(static_cast<const char*>(GlobalLock(block)), qsizetype(GlobalSize(block)));
            GlobalUnlock(block);
        }
    } else if (auto* block = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT))) {
        data = QByteArray(static_cast<const char*>(GlobalLock(block)), qsizetype(GlobalSize(block)));
        GlobalUnlock(block);
    }
    CloseClipboard();
    if (isPrivate) {
        HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, std::size_t(data.size()));
        if (!copy)
            return;
        if (!data.isEmpty())
            std::memcpy(GlobalLock(copy), data.constData(), std::size_t(data.size()));
        GlobalUnlock(copy);
        PastePrivateBlock(copy);
        GlobalFree(copy);
        return;
    }
    std::u16string text(std::size_t(data.size()) / 2, u'\0');
    std::memcpy(text.data(), data.constData(), text.size() * 2);
    int lines = 0, columns = 0;
    if (ParseClipboardText(text.c_str(), text.size() + 1, &lines, &columns))
        PasteText(text.c_str(), lines, columns);
}

bool CMesk5View::pasteInto(int columns, int rows, const std::function<void(CoRosterCell*, int, int)>& write)
{
    CoScheduleInterface* service = schedule();
    RECT s{};
    if (!GetSelection(&s, false) || columns <= 0 || rows <= 0)
        return false;
    const int l = int(s.left), t = int(s.top);
    const int r = std::min(l + columns - 1, m_nColumns - 1), b = std::min(t + rows - 1, m_nRows - 1);
    if (r < l || b < t)
        return false;
    UndoStep step{l, t, r, b, 0, 0, {}};
    step.anchorStaff = m_rows[std::size_t(t)].staffId;
    step.endStaff = m_rows[std::size_t(b)].staffId;
    for (int row = t; row <= b; ++row) {
        const RosterRow& shown = m_rows[std::size_t(row)];
        for (int c = l; c <= r; ++c) {
            CoRosterCell* cell = service->GetCell(c, shown.position);
            if (!cell)
                continue;
            step.cells.push_back({shown.staffId, c, cell->GetDuty(), cell->GetActual(), cell->GetFixed()});
            // A day the staff member does not belong to the ward stays as it is.
            if (cell->GetNonMember() == 0)
                write(cell, c - l, row - t);
        }
    }
    m_undo.push_back(std::move(step));
    SetSelection(l, t, r, b);
    invalidateBlock(RECT{l, t, r, b});
    clearMarksAfterEdit();
    return true;
}

bool CMesk5View::PastePrivateBlock(HGLOBAL block)
{
    if (!block)
        return false;
    const std::size_t size = GlobalSize(block);
    if (size < kHeaderBytes)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
    const int columns = getInt(bytes), rows = getInt(bytes + 4);
    const bool fits = columns > 0 && rows > 0 &&
                      std::size_t(columns) * std::size_t(rows) <= (size - kHeaderBytes) / kEntryBytes;
    bool pasted = false;
    if (fits) {
        pasted = pasteInto(columns, rows, [&](CoRosterCell* cell, int x, int y) {
            const unsigned char* entry =
                bytes + kHeaderBytes + (std::size_t(y) * std::size_t(columns) + std::size_t(x)) * kEntryBytes;
            const int actual = getInt(entry), planned = getInt(entry + 4), fixed = getInt(entry + 8);
            switch (m_nInputMode) {
            case 1:
                if (m_bTwoLine ? !cell->GetFixed() : (!cell->HasActual() && !cell->GetFixed()))
                    cell->SetDuty(planned);
                break;
            case 2:
                if (m_bTwoLine || !cell->HasActual()) {
                    cell->SetDuty(planned);
                    cell->SetFixed(fixed);
                }
                break;
            case 3:
                cell->SetDuty(planned);
                cell->SetActual(actual);
                cell->SetFixed(fixed);
                break;
            default:
                break;
            }
        });
    }
    GlobalUnlock(block);
    return pasted;
}

bool CMesk5View::PasteText(const char16_t* text, int lines, int columns)
{
    CoScheduleInterface* service = schedule();
    if (!text || lines <= 0 || columns <= 0)
        return false;
    RECT selection{};
    if (!GetSelection(&selection, false))
        return false;
    // Only what lands on the grid is read: a text far larger than the roster costs no more than
    // one that fits.
    const int fitLines = std::min(lines, m_nRows - int(selection.top));
    const int fitColumns = std::min(columns, m_nColumns - int(selection.left));
    if (fitLines <= 0 || fitColumns <= 0)
        return false;
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    // Every field is read and named before a cell changes: a text with a symbol the ward does
    // not know is refused whole.
    std::vector<int> ids;
    ids.reserve(std::size_t(fitLines) * std::size_t(columns));
    std::size_t i = 0;
    for (int line = 0; line < fitLines; ++line) {
        for (int field = 0; field < columns; ++field) {
            const std::size_t start = i;
            while (text[i] != u'\0' && text[i] != u'\t' && !lineEndAt(text, i))
                ++i;
            if (field >= fitColumns) {
                ids.push_back(0);
                if (text[i] == u'\t')
                    ++i;
                continue;
            }
            const QString symbol = QString::fromUtf16(text + start, qsizetype(i - start));
            const int id = dutyOfSymbol(duties, symbol);
            if (id < 0) {
                service->ShowMessage(
                    frame() ? frame()->hwnd() : hwnd(),
                    QStringLiteral("「%1」はこの病棟の勤務の記号ではありません。\n貼り付けを中止しました。")
                        .arg(symbol),
                    MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
            ids.push_back(id);
            if (text[i] == u'\t')
                ++i;
        }
        i += std::size_t(lineEndAt(text, i));
    }
    // Text has no two-line form: it is written as typing in one-line display writes.
    return pasteInto(columns, fitLines, [&](CoRosterCell* cell, int x, int y) {
        writeByMode(cell, ids[std::size_t(y) * std::size_t(columns) + std::size_t(x)], false);
    });
}

int CMesk5View::dutyOfSymbol(CoDuties* duties, const QString& symbol)
{
    // The copy writes planned duties in style 0, fixed ones in style 1 and actual ones in style 2.
    for (int style = 0; duties && style < 3; ++style)
        for (int k = 0; k < duties->GetCount(); ++k) {
            auto* duty = static_cast<CoDuty*>(duties->GetItem(k));
            if (duty && duty->GetSymbol(style) == symbol)
                return duty->GetID();
        }
    return symbol.isEmpty() ? 0 : -1;
}
