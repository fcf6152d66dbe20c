/*
 * Lets the user set the text, colours and style with which each duty's symbol is printed. Filling
 * the page first brings the sheet's symbol collection in line with the current duties and then
 * hands it to the grid. Selecting a row loads that symbol into the controls and remembers it;
 * edits and colour picks are written straight into the remembered symbol and repaint the grid. A
 * flag held during loading keeps the controls' own change messages from being taken for edits by
 * the user.
 */
#include "plugins/papers/tarvik/SettingsSheet.h"

#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

#include <algorithm>

using namespace plat;

namespace {

// The duty with this ID starts with a full-width space as its symbol and is not in use; rebuild()
// applies this only when no earlier entry exists.
constexpr int kSymbolBlankDuty = 1;
using Sym = CoPaperSymbol;

const DialogItem kSymItems[] = {
    {kGridClassName, u"", Sym::IDC_GRID, 7, 7, 150, 190, kDlgTab},
    {WC_STATIC, u"勤務シンボル:", -1, 165, 9, 60, 8, kDlgLabel},
    {WC_EDIT, u"", Sym::IDC_SYMBOL, 228, 7, 60, 12, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_STATIC, u"文字色:", -1, 165, 27, 60, 8, kDlgLabel},
    {kColorClassName, u"", Sym::IDC_TEXTCOLOR, 228, 25, 60, 14, kDlgTab},
    {WC_STATIC, u"背景色:", -1, 165, 45, 60, 8, kDlgLabel},
    {kColorClassName, u"", Sym::IDC_BACKCOLOR, 228, 43, 60, 14, kDlgTab},
    {WC_BUTTON, u"１セル全体を塗りつぶす", Sym::IDC_FILLCELL, 165, 65, 125, 10,
     kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"文字の枠", Sym::IDC_FRAMETEXT, 165, 79, 125, 10, kDlgTab | BS_AUTORADIOBUTTON},
};

const DialogTemplate kSymTemplate{Sym::IDD, kDlgPage, 0, 0, 0, 297, 204, u"印刷用勤務シンボル",
                                  u"MS UI Gothic", 9, kSymItems};

// Enabled or disabled together by show(), depending on whether the selected symbol is in use.
const int kSymbolControls[] = {Sym::IDC_SYMBOL, Sym::IDC_TEXTCOLOR, Sym::IDC_BACKCOLOR, Sym::IDC_FILLCELL,
                               Sym::IDC_FRAMETEXT};

} // namespace

const DialogTemplate& symbolTemplate()
{
    return kSymTemplate;
}

// The new list is built aside because the old entries are still needed for CopyFrom; emptying the
// collection first would lose the user's settings. If the duties cannot be had, the collection
// stays as it was. An entry whose duty no longer exists is dropped, since only duties are walked.
void CoPaperSymbol::rebuild()
{
    CoDuties* duties = nullptr;
    CoScheduleInterface* service = m_sheet.service();
    if (!service || !service->GetDuties(&duties, 0) || !duties)
        return;
    CoPrtSymbols& copy = *m_sheet.symbols;
    std::vector<CoItemPtr<CoPrtSymbol>> fresh;
    for (int i = 0; i < duties->GetCount(); ++i) {
        const auto* duty = static_cast<const CoDuty*>(duties->GetItem(i));
        CoItemPtr<CoPrtSymbol> symbol(new CoPrtSymbol(service));
        // Matched by the duty's id, so that a renamed duty keeps its look; the name is the new one.
        if (const CoItem* kept = copy.GetByID(duty->GetID())) {
            // The copy comes first, so that the name, ID, font and order set below replace the old
            // values and follow the duty.
            symbol->CopyFrom(kept);
        } else {
            const bool blank = duty->GetID() == kSymbolBlankDuty;
            symbol->Symbol = blank ? QStringLiteral("　") : duty->GetSymbol(CoDuty::StylePlanned);
            symbol->SetIsUse(blank ? 0 : 1);
        }
        symbol->Name = duty->GetName();
        symbol->SetID(duty->GetID());
        duty->GetFont(&symbol->Font, CoDuty::StylePlanned);
        // Order counts from 1: the duty at index 0 gets 1.
        symbol->SetOrder(i + 1);
        fresh.push_back(std::move(symbol));
    }
    copy.RemoveAll();
    for (const auto& symbol : fresh) {
        CoItem* added = nullptr;
        if (copy.AddNew(&added) && added) {
            added->CopyFrom(symbol.get());
            // Set after CopyFrom, so that the entry ends up belonging to this collection whatever
            // the copy brought along.
            added->SetParent(&copy);
        }
    }
}

// The order matters: the collection must be rebuilt before the grid gets it, and m_grid must be
// set before current() or changed() can use it.
void CoPaperSymbol::fill()
{
    rebuild();
    m_grid = GetDlgItem(m_page, IDC_GRID);
    const CoGridColumn columns[] = {
        {GRCF_TEXT | GRCF_HDRCENTER, u"名称", 130, nullptr, 0},
        {GRCF_OWNERDRAW | GRCF_HDRCENTER, u"シンボル", 60, nullptr, 1},
    };
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    // current() and notify() cast the grid's items to CoPrtSymbol, so the collection given here
    // must hold nothing else.
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_sheet.symbols.get()));
    SendMessage(m_grid, GRM_SETCURROW, 0, 0);
    // Loads the first row directly, so the controls are filled whether or not setting the row
    // sends a selection notification.
    show(current());
}

// A row of -1 stands for the current row. The result may be null, which show() accepts.
CoPrtSymbol* CoPaperSymbol::current() const
{
    return reinterpret_cast<CoPrtSymbol*>(SendMessage(m_grid, GRM_GETROWITEM, WPARAM(-1)));
}

// Setting the edit text sends EN_CHANGE back to command(); without m_showing that would count as
// an edit and mark the page modified. A null symbol gives an empty text, black on white, no style
// chosen and all controls disabled.
void CoPaperSymbol::show(CoPrtSymbol* symbol)
{
    m_showing = true;
    m_selected = symbol;
    setText(IDC_SYMBOL, symbol ? symbol->Symbol : QString());
    SendMessage(GetDlgItem(m_page, IDC_TEXTCOLOR), CLRM_SETCOLOR, symbol ? symbol->m_rgbText : 0, 0);
    SendMessage(GetDlgItem(m_page, IDC_BACKCOLOR), CLRM_SETCOLOR, symbol ? symbol->m_rgbBack : 0xFFFFFF, 0);
    check(IDC_FILLCELL, symbol && symbol->SymType == CoPrtSymbol::FillCell);
    check(IDC_FRAMETEXT, symbol && symbol->SymType == CoPrtSymbol::FrameText);
    for (int id : kSymbolControls)
        enable(id, symbol && symbol->GetIsUse());
    m_showing = false;
}

// Repaints the whole grid, because the symbol column is drawn from the values just changed.
void CoPaperSymbol::changed()
{
    setModified();
    InvalidateRect(m_grid, nullptr, TRUE);
}

INT_PTR CoPaperSymbol::command(int id, int code)
{
    // Handled before the guard below, as gaining focus changes no symbol and needs no selected
    // row.
    if (id == IDC_SYMBOL && code == EN_SETFOCUS) {
        imeOnFocus(id, true);
        return TRUE;
    }
    if (m_showing || !m_selected)
        return FALSE;
    if (id == IDC_SYMBOL && code == EN_CHANGE) {
        m_selected->Symbol = text(IDC_SYMBOL);
        changed();
        return TRUE;
    }
    if ((id == IDC_FILLCELL || id == IDC_FRAMETEXT) && code == BN_CLICKED) {
        m_selected->SymType = id == IDC_FILLCELL ? CoPrtSymbol::FillCell : CoPrtSymbol::FrameText;
        changed();
        return TRUE;
    }
    return FALSE;
}

// FrameText paints and outlines only a box the size of the text; any other type fills the cell.
// For a cell of 60 by 20 and a text of 20 by 12, dx is 20 and dy is 4, so the box spans 20 to 40
// across and 4 to 16 down. A text larger than the cell would give negative margins; they are held
// at 0, so the box stops at the cell's edge.
void CoPaperSymbol::drawPreview(Dc& dc, RECT cell, const CoPrtSymbol& symbol)
{
    const SIZE text = dc.textExtent(symbol.Symbol);
    if (symbol.SymType == CoPrtSymbol::FrameText) {
        const int dx = std::max(0, int(cell.right - cell.left - text.cx) / 2);
        const int dy = std::max(0, int(cell.bottom - cell.top - text.cy) / 2);
        const RECT frame{cell.left + dx, cell.top + dy, cell.right - dx, cell.bottom - dy};
        dc.fillRect(frame, symbol.m_rgbBack);
        const Pen previousPen = dc.selectPen(Pen(PS_SOLID, 1, 0x000000));
        // With the null brush the rectangle draws only its outline and leaves the background just
        // painted. The old brush and pen are put back afterwards, so the caller's drawing context
        // keeps its own.
        const Brush previousBrush = dc.selectBrush(Brush::null());
        dc.rectangle(frame.left, frame.top, frame.right, frame.bottom);
        dc.selectBrush(previousBrush);
        dc.selectPen(previousPen);
    } else {
        dc.fillRect(cell, symbol.m_rgbBack);
    }
    // Keeps the text from painting a background of its own over the fill.
    const int mode = dc.setBkMode(TRANSPARENT);
    const COLORREF previous = dc.setTextColor(symbol.m_rgbText);
    dc.drawText(symbol.Symbol, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.setTextColor(previous);
    dc.setBkMode(mode);
}

// Reads both boxes whichever one reported, so notify() need not pass on which it was; the
// untouched box just returns the colour it shows.
void CoPaperSymbol::colorPicked()
{
    if (m_showing || !m_selected)
        return;
    m_selected->m_rgbText = COLORREF(SendMessage(GetDlgItem(m_page, IDC_TEXTCOLOR), CLRM_GETCOLOR));
    m_selected->m_rgbBack = COLORREF(SendMessage(GetDlgItem(m_page, IDC_BACKCOLOR), CLRM_GETCOLOR));
    changed();
}

INT_PTR CoPaperSymbol::notify(NMHDR* header)
{
    // The colour boxes report a pick by the user as a notification, not as a command.
    if ((header->idFrom == UINT_PTR(IDC_TEXTCOLOR) || header->idFrom == UINT_PTR(IDC_BACKCOLOR)) &&
        header->code == CTLN_CHANGED) {
        colorPicked();
        return TRUE;
    }
    if (header->idFrom != UINT_PTR(IDC_GRID))
        return FALSE;
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE: {
        nm->Result = 0;
        if (const auto* symbol = static_cast<const CoPrtSymbol*>(nm->Item); symbol && nm->Column == 0) {
            // Kept in a member so that the pointer handed to the grid outlives this call. It holds
            // only until the next cell is asked for, which replaces the text.
            m_cellText = symbol->Name;
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        }
        return TRUE;
    }
    case GRN_DRAWCELL:
        if (const auto* symbol = static_cast<const CoPrtSymbol*>(nm->Item); symbol && nm->Column == 1 && nm->Dc)
            drawPreview(*nm->Dc, nm->Rect, *symbol);
        return TRUE;
    case GRN_SELCHANGED:
        show(current());
        return TRUE;
    case GRN_ADDED:
    case GRN_DELETING:
        nm->Result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}
