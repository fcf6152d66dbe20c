/*
 * Fills a system combo box with three fixed levels and draws each row itself, as a picture
 * followed by a name. Registration draws the shared pictures, so it must precede any painting.
 * Measure, draw and command notifications come back from the parent as OCM_ messages and are
 * handled here. Level, row index and the indexes into the name and picture tables are one and the
 * same number, so their order must stay in step.
 */
#include "core/controls/CoLevelComboBox.h"

#include "core/controls/ControlReports.h"
#include "core/service/StateBitmaps.h"
#include "platform/controls/ComboBox.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Ime.h"
#include "platform/windows/OwnerDraw.h"

#include <array>

using namespace plat;

namespace {

constexpr const char16_t* kLevelNames[] = {u"絶対！", u"できれば", u"可能なら…"};

// The level pictures, drawn once for the process.
std::array<Bitmap, 3>& levelBitmaps()
{
    static std::array<Bitmap, 3> bitmaps;
    return bitmaps;
}

} // namespace

BOOL RegisterLevelClass()
{
    for (int level = 0; level < 3; ++level)
        levelBitmaps()[std::size_t(level)] = svc::drawStateBitmap(svc::SBK_LEVEL0 + level);
    return ctl::ControlClass<CoLevelComboBox>::registerClass({kLevelClass, WC_COMBOBOX});
}

void CoLevelComboBox::adjustStyles(DWORD& style, DWORD& exStyle)
{
    // Sorting would reorder the rows by name and break the match between row index and level.
    style &= ~CBS_SORT;
    style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
    exStyle |= WS_EX_CLIENTEDGE;
}

LRESULT CoLevelComboBox::windowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case LCBM_SETLEVEL:
        m_silent = lParam == 0;
        SendMessage(hwnd(), CB_SETCURSEL, wParam);
        // Silence lasts only for this one call, so later picks by the user are reported again.
        m_silent = false;
        return LRESULT(wParam);
    case LCBM_GETLEVEL:
        return SendMessage(hwnd(), CB_GETCURSEL);
    case OCM_MEASUREITEM:
        MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
    case OCM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case OCM_COMMAND:
        // Other combo box notifications are swallowed here without effect.
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnSelChange();
        return 0;
    case WM_CREATE:
        return OnCreate(wParam, lParam);
    default:
        return defaultProc(msg, wParam, lParam);
    }
}

LRESULT CoLevelComboBox::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (defaultProc(WM_CREATE, wParam, lParam) == -1)
        return -1;
    // Detaches the input method, as nothing can be typed into a drop-down list.
    ImmAssociateContext(hwnd(), nullptr);
    for (int level = 0; level < 3; ++level) {
        const LRESULT at = SendMessage(hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kLevelNames[level]));
        // The level is also stored as item data, at the index the combo box returned.
        SendMessage(hwnd(), CB_SETITEMDATA, WPARAM(at), level);
    }
    // The height asked for becomes the dropped list's.
    RECT r;
    GetWindowRect(hwnd(), &r);
    // A box 24 pixels high asks for 96, which is its own height plus three rows as high. The
    // position arguments are ignored because of SWP_NOMOVE.
    SetWindowPos(hwnd(), nullptr, 0, 0, rectWidth(r), 4 * rectHeight(r),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

void CoLevelComboBox::MeasureItem(MEASUREITEMSTRUCT& item)
{
    const auto font = reinterpret_cast<HFONT>(SendMessage(hwnd(), WM_GETFONT));
    // One pixel of air above and below the text: a font 16 high gives rows of 18. The default font
    // stands in while none has been set.
    item.itemHeight = UINT((font ? *font : Font()).metrics().tmHeight + 2);
}

void CoLevelComboBox::DrawItem(const DRAWITEMSTRUCT& item)
{
    Dc& dc = *item.hDC;
    const bool selected = item.itemState & ODS_SELECTED;
    // Filled before the range check, so a box with no selection, whose itemID turns into -1, still
    // gets its background.
    dc.fillRect(item.rcItem, *GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int level = int(item.itemID);
    if (level < 0 || level > 2)
        return;
    const int saved = dc.save();
    // The picture is centred in a square as wide as the row is high: 12 pixels in a row of 18
    // start 3 pixels in. The text begins after that square, even when there is no picture.
    const int side = rectHeight(item.rcItem);
    const Bitmap& picture = levelBitmaps()[std::size_t(level)];
    if (!picture.isNull()) {
        Dc memory;
        memory.selectBitmap(picture);
        dc.bitBlt(item.rcItem.left + (side - picture.width()) / 2,
                  item.rcItem.top + (side - picture.height()) / 2, picture.width(), picture.height(), &memory,
                  0, 0, SRCCOPY);
    }
    if (const auto font = reinterpret_cast<HFONT>(SendMessage(hwnd(), WM_GETFONT)))
        dc.selectFont(*font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT text = item.rcItem;
    text.left += side;
    dc.drawText(QString::fromUtf16(kLevelNames[level]), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Undoes the font, text colour and background mode, since the device context belongs to the
    // caller.
    dc.restore(saved);
}

void CoLevelComboBox::OnSelChange()
{
    if (!m_silent)
        ctl::reportChanged(hwnd());
}
