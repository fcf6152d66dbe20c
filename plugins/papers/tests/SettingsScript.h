/*
 * Drives an open settings sheet through window messages and simulated input, and reads back what
 * its controls hold. A test gets a page's window from pageOf or shownPage and hands it to the
 * other helpers, which find the control by its id. The helpers keep no state, so each call sees
 * the sheet as it is at that moment.
 */
#pragma once
// The settings sheet as a user works it in the tests: its pages, clicks on tabs and buttons,
// typing into fields and the rows page's list as the user reads it.
#include "core/controls/CoErrorInfo.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowObject.h"
#include "plugins/papers/tarvik/SettingsSheet.h"
#include "testing/UiTest.h"

#include <QString>

#include <vector>

namespace sheettest {

using namespace plat;

// Reaches a page by its index whether or not it is the one showing, so a test can read one page
// while it works on another.
inline HWND pageOf(HWND sheet, int index)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_INDEXTOHWND, WPARAM(index)));
}

inline HWND shownPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND));
}

// A page may refuse to let go, in which case the old one stays; callers that depend on the turn
// compare shownPage afterwards.
inline void clickTab(HWND sheet, int i)
{
    HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
    RECT r{};
    SendMessage(tab, TCM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline void clickItem(HWND dlg, int id)
{
    uitest::click(GetDlgItem(dlg, id), 6, 6);
}

inline QString textOf(HWND dlg, int id)
{
    return windowText(GetDlgItem(dlg, id));
}

inline void typeInto(HWND dlg, int id, const QString& text)
{
    HWND field = GetDlgItem(dlg, id);
    SetFocus(field);
    // Selecting the whole content makes the typing replace it. Typing an empty text would leave
    // the old content standing, so that case presses Delete on the selection.
    SendMessage(field, EM_SETSEL, 0, -1);
    if (text.isEmpty())
        uitest::pressKey(VK_DELETE);
    else
        uitest::typeText(text);
}

inline std::vector<QString> comboEntries(HWND page, int id)
{
    HWND combo = GetDlgItem(page, id);
    std::vector<QString> out;
    for (int i = 0; i < int(SendMessage(combo, CB_GETCOUNT)); ++i) {
        char16_t buffer[256] = {};
        SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
        out.push_back(QString::fromUtf16(buffer));
    }
    return out;
}

// The rows page's grid as the user reads it: "name|page" per row.
inline std::vector<QString> gridRows(HWND page)
{
    HWND grid = GetDlgItem(page, CoPaperGyou::IDC_ROWS);
    std::vector<QString> rows;
    for (int r = 0; r < int(SendMessage(grid, GRM_GETROWCOUNT)); ++r) {
        QString row;
        for (int c = 0; c < 2; ++c) {
            // The page is asked for each cell by the same notification the grid sends when it
            // needs a value, so the result is the page's own answer.
            CoGridNotify nm;
            nm.hdr = {grid, UINT_PTR(CoPaperGyou::IDC_ROWS), GRN_GETCELLVALUE};
            nm.Row = r;
            nm.Column = c;
            nm.Item = reinterpret_cast<CoItem*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(r)));
            SendMessage(page, WM_NOTIFY, WPARAM(CoPaperGyou::IDC_ROWS), reinterpret_cast<LPARAM>(&nm));
            // A result above 0xFFFF is taken as a pointer to text, anything smaller as no text.
            // The text is copied before the next cell is asked for.
            const QString cell = nm.Result > 0xFFFF
                                     ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result))
                                     : QString();
            row += (c ? QStringLiteral("|") : QString()) + cell;
        }
        rows.push_back(row);
    }
    return rows;
}

inline void selectRow(HWND page, int row)
{
    SendMessage(GetDlgItem(page, CoPaperGyou::IDC_ROWS), GRM_SETCURROW, WPARAM(row), 1);
}

// The balloons the rows page or the wording page shows, and their texts.
inline std::vector<HWND> balloonWindows(HWND page)
{
    // Both pages use the same id for this control, which lets one helper serve them; the build
    // stops if the ids ever part.
    static_assert(int(CoPaperGyou::IDC_INFO) == int(CoPaperMongen::IDC_INFO));
    auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(page, CoPaperGyou::IDC_INFO));
    return info ? info->balloonsOut() : std::vector<HWND>{};
}

inline std::vector<QString> balloons(HWND page)
{
    std::vector<QString> out;
    for (HWND b : balloonWindows(page))
        out.push_back(windowText(b));
    return out;
}

} // namespace sheettest
