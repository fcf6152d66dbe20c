// The duty strip's painting: its lines with their duty boxes and names, the current line's drop
// button, and the items of its drop-down drawn the same way.
#include "core/controls/CoDutyListBox.h"

#include "core/model/CoDuty.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Edges.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/OwnerDraw.h"

namespace duty {

// An ID the ward does not know takes the name of the duty kUnknownId. The name is empty without an
// open ward, or when that duty does not exist either.
QString CoDutyListBox::dutyName(int id) const
{
    const auto* d = m_duties ? static_cast<const CoDuty*>(m_duties->GetByID(id)) : nullptr;
    if (!d && m_duties)
        d = static_cast<const CoDuty*>(m_duties->GetByID(kUnknownId));
    return d ? d->GetName() : QString();
}

void CoDutyListBox::drawDutyBox(Dc& dc, const RECT& box, int id) const
{
    if (!m_duties)
        return;
    const auto* d = static_cast<const CoDuty*>(m_duties->GetByID(id));
    // The same fallback as in dutyName(), so that box and name belong to one duty.
    if (!d)
        d = static_cast<const CoDuty*>(m_duties->GetByID(kUnknownId));
    if (d)
        d->Draw(&dc, &box, CoDuty::StylePlanned);
}

void CoDutyListBox::paint(Dc& dc)
{
    if (m_font)
        dc.selectFont(*m_font);
    // layout() keeps m_top within the list, so the loop indexes only existing entries. With 66
    // pixels and lines of 12, up to 5 + 1 = 6 lines are drawn.
    const int first = m_top;
    // One line more than fits, shown in part.
    const int last = std::min(entryCount(), first + m_clientHeight / std::max(1, m_lineHeight) + 1);
    for (int i = first; i < last; ++i)
        paintLine(dc, i);
    // Each line fills only its own background, so what lies below the last one has to be filled
    // here.
    const int below = (last - first) * m_lineHeight;
    if (below < m_clientHeight)
        dc.fillRect({0, below, m_clientWidth, m_clientHeight}, GetSysColor(COLOR_WINDOW));
}

void CoDutyListBox::paintLine(Dc& dc, int i) const
{
    const RECT line = lineRect(i);
    const bool current = i == m_current;
    const bool hasFocus = focused();
    const int id = m_entries[std::size_t(i)];
    COLORREF back = GetSysColor(COLOR_WINDOW), text = GetSysColor(COLOR_WINDOWTEXT);
    if (current) {
        // Without the focus the current line stays marked, but in the button colour with ordinary
        // text.
        back = GetSysColor(hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        text = GetSysColor(hasFocus ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    }
    dc.fillRect(line, back);
    // The box is a square with the line's height as its side; the name starts right after it.
    drawDutyBox(dc, {line.left, line.top, line.left + m_lineHeight, line.bottom}, id);
    RECT nameRect{line.left + m_lineHeight, line.top, line.right, line.bottom};
    // Only the current line has a drop button, so only its name gives up that width.
    if (current)
        nameRect.right -= m_buttonWidth;
    if (id != kBlankId) {
        dc.setTextColor(text);
        dc.setBkMode(TRANSPARENT);
        dc.drawText(dutyName(id), &nameRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (current) {
        // A disabled strip outranks a pressed button, and a pressed one outranks the mouse being
        // over it.
        UINT state = 0;
        if (!IsWindowEnabled(hwnd()))
            state = DFCS_INACTIVE;
        else if (m_pressed)
            state = DFCS_PUSHED;
        else if (m_hot)
            state = DFCS_HOT;
        DrawThemedDropButton(m_theme, &dc, buttonRect(i), state);
        if (hasFocus || dropped()) {
            RECT focus{line.left, line.top, line.right - m_buttonWidth, line.bottom};
            DrawFocusRect(&dc, &focus);
        }
    } else if (id == kBlankId) {
        RECT outline = line;
        DrawFocusRect(&dc, &outline);
    }
}

void CoDutyListBox::drawItem(const DRAWITEMSTRUCT* dis) const
{
    // A combo box without a selected item asks for its field to be drawn with an item ID of -1.
    if (!dis || !dis->hDC || int(dis->itemID) < 0)
        return;
    Dc& dc = *dis->hDC;
    const RECT r = dis->rcItem;
    const bool selected = dis->itemState & ODS_SELECTED;
    // Filled before the duty is looked up, so that a row without a known duty is still cleared.
    dc.fillRect(r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int id = int(dis->itemData);
    // An ID the ward's duties do not know is left blank.
    const auto* d = m_duties ? static_cast<const CoDuty*>(m_duties->GetByID(id)) : nullptr;
    if (!d)
        return;
    // Square box and name are laid out as in paintLine(), which makes the list's rows match the
    // strip's lines.
    const int box = rectHeight(r);
    const RECT boxRect{r.left, r.top, r.left + box, r.bottom};
    d->Draw(&dc, &boxRect, CoDuty::StylePlanned);
    if (id == kBlankId)
        return;
    if (m_font)
        dc.selectFont(*m_font);
    dc.setTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc.setBkMode(TRANSPARENT);
    RECT nameRect{r.left + box, r.top, r.right, r.bottom};
    dc.drawText(d->GetName(), &nameRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

} // namespace duty
