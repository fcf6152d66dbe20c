#pragma once
// A grid in a parent that logs its reports, one line each and in order, and answers them from a
// table; rows are the items of a group set. The ward in memory stands in for the library's
// service, so the grid finds its state pictures and, in staff-group mode, the ward's staff.
//
// Log lines: "selchanging 2 #102" (row, the report's item id or "#-" for none), "selchanged",
// "checking 2 0 #102" (row, column), "checked", "added", "deleting", "moved", "dblclk 1 0",
// "header 2", "menu 10 20" (x, y). The painting reports (values, checks, owner drawing) are
// answered but not logged: they come with every paint.
#include "core/controls/CoGrid.h"
#include "core/model/CoGroup.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "platform/windows/Timer.h"
#include "testing/FakeWard.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gridtest {

using namespace plat;
using Log = std::vector<std::string>;

// The full name of a group item, for text columns; valid until the next call.
inline LRESULT fullNameOf(CoItem* item)
{
    static QString text;
    text = static_cast<CoGroupItem*>(item)->GetFullName();
    return reinterpret_cast<LRESULT>(text.utf16());
}

inline LRESULT idOf(CoItem* item)
{
    return item->GetID();
}

inline std::string itemTag(const CoItem* item)
{
    std::string tag = "#";
    tag += item ? std::to_string(item->GetID()) : std::string("-");
    return tag;
}

class GridTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Time stands still unless a test moves it: two presses at one point are a double click
        // until later() parts them.
        testClock();
        ReleaseCapture();
        uitest::mouseExit();
        ctl::setControlService(&ward);
        ASSERT_TRUE(RegisterGridClass());
        spy = std::make_unique<uitest::ParentSpy>(420, 320);
        const std::pair<UINT, const char*> logged[] = {{GRN_SELCHANGING, "selchanging"},
                                                       {GRN_SELCHANGED, "selchanged"},
                                                       {GRN_CHECKING, "checking"},
                                                       {GRN_CHECKED, "checked"},
                                                       {GRN_ADDED, "added"},
                                                       {GRN_DELETING, "deleting"},
                                                       {GRN_MOVED, "moved"},
                                                       {GRN_DBLCLK, "dblclk"},
                                                       {GRN_HEADERCLICK, "header"},
                                                       {GRN_CONTEXTMENU, "menu"}};
        for (const auto& [code, word] : logged) {
            spy->answer(code, [this, code, w = std::string(word)](NMHDR* h) {
                auto* nm = reinterpret_cast<CoGridNotify*>(h);
                std::string line = w;
                // Appended piece by piece: GCC 12 warns falsely on " " + std::to_string(...).
                const auto add = [&line](const std::string& piece) {
                    line += ' ';
                    line += piece;
                };
                if (code == GRN_CONTEXTMENU) {
                    add(std::to_string(nm->Column));
                    add(std::to_string(nm->Row));
                } else if (code == GRN_DBLCLK || code == GRN_CHECKING || code == GRN_CHECKED) {
                    add(std::to_string(nm->Row));
                    add(std::to_string(nm->Column));
                } else if (code == GRN_HEADERCLICK) {
                    add(std::to_string(nm->Column));
                } else {
                    add(std::to_string(nm->Row));
                }
                if (code != GRN_CONTEXTMENU && code != GRN_HEADERCLICK && code != GRN_DBLCLK)
                    add(itemTag(nm->Item));
                log.push_back(line);
                if (onReport)
                    onReport(code, *nm);
                const auto refused = answers.find(code);
                return refused == answers.end() ? LRESULT(0) : (nm->Result = refused->second, LRESULT(0));
            });
        }
        spy->answer(GRN_GETCELLVALUE, [this](NMHDR* h) {
            auto* nm = reinterpret_cast<CoGridNotify*>(h);
            if (cellValue)
                nm->Result = cellValue(nm->Row, nm->Column);
            return LRESULT(0);
        });
        spy->answer(GRN_GETCHECK, [this](NMHDR* h) {
            auto* nm = reinterpret_cast<CoGridNotify*>(h);
            const auto found = checks.find(nm->Row);
            nm->Result = found == checks.end() ? 0 : found->second;
            return LRESULT(0);
        });
        items.reset(new CoGroupSet(&ward));
    }

    void TearDown() override
    {
        if (IsWindow(grid))
            DestroyWindow(grid);
        spy.reset();
        ctl::setControlService(nullptr);
    }

    // Group items 101.. with the given names; every one in use.
    void fillItems(std::initializer_list<const char16_t*> names)
    {
        int id = 101;
        for (const char16_t* name : names) {
            CoItem* added = nullptr;
            items->AddNew(&added);
            added->SetID(id++);
            static_cast<CoGroupItem*>(added)->SetFullName(QString::fromUtf16(name));
        }
    }

    HWND makeGrid(int x = 10, int y = 10, int width = 300, int height = 200, DWORD style = WS_TABSTOP)
    {
        grid = CreateWindowEx(0, kGridClassName, nullptr, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                              *spy, idAsMenu(kGridId), nullptr, nullptr);
        return grid;
    }

    void setColumns(const std::vector<CoGridColumn>& columns)
    {
        SendMessage(grid, GRM_SETCOLUMNCOUNT, columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c)
            SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    }

    // A grid of the group items: an in-use check column and the name.
    HWND makeItemGrid(std::initializer_list<const char16_t*> names)
    {
        fillItems(names);
        makeGrid();
        setColumns({{GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"U", 30, nullptr, 0},
                    {GRCF_TEXT | GRCF_SIZABLE, u"名前", 120, fullNameOf, 1}});
        SendMessage(grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(items.get()));
        log.clear();
        return grid;
    }

    static void later() { testClock().advance(2000); }
    LRESULT send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return SendMessage(grid, msg, wParam, lParam);
    }
    // The height of a line of text in the grid's font: rows and the header add room to it.
    int textHeight()
    {
        const auto* font = reinterpret_cast<HFONT>(send(WM_GETFONT));
        return int((font ? *font : Font()).metrics().tmHeight);
    }
    int current() { return int(send(GRM_GETCURROW)); }
    int rows() { return int(send(GRM_GETROWCOUNT)); }
    std::vector<int> marks()
    {
        std::vector<int> out;
        for (int r = 0; r < rows(); ++r)
            out.push_back(int(send(GRM_GETMARK, WPARAM(r))));
        return out;
    }
    RECT cell(int row, int column)
    {
        RECT r{};
        send(GRM_GETCELLRECT, MAKEWPARAM(WORD(row), WORD(column)), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    POINT middle(const RECT& r) const { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // A click on the cell's middle, long after the last one; with Shift or Ctrl held when asked.
    void clickCell(int row, int column, UINT withKey = 0, MouseButton button = MouseButton::Left)
    {
        later();
        const POINT p = middle(cell(row, column));
        const auto press = [&] { uitest::click(grid, p.x, p.y, button); };
        if (withKey)
            uitest::withKey(withKey, press);
        else
            press();
    }
    // The grid's pixel as the screen shows it, at client coordinates of the grid.
    COLORREF screenPixel(const QImage& screen, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(grid, &p);
        RECT w{};
        GetWindowRect(*spy, &w);
        return fromQRgb(screen.pixel(p.x - w.left, p.y - w.top));
    }

    // Whether the screen shows inside r (client coordinates of the grid) exactly `text` drawn as
    // the grid draws cell text: in the font and colour over the background, `indent` pixels in.
    bool showsText(const QImage& image, const RECT& r, const QString& text, const Font& font, COLORREF ink,
                   COLORREF background, int indent = 5,
                   UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX)
    {
        Bitmap expected(rectWidth(r), rectHeight(r));
        Dc dc;
        dc.selectBitmap(expected);
        RECT box{0, 0, rectWidth(r), rectHeight(r)};
        dc.fillRect(box, background);
        dc.selectFont(font);
        dc.setBkMode(TRANSPARENT);
        dc.setTextColor(ink);
        box.left += indent;
        dc.drawText(text, &box, format);
        for (int y = 0; y < rectHeight(r); ++y)
            for (int x = 0; x < rectWidth(r); ++x)
                if (screenPixel(image, r.left + x, r.top + y) != expected.pixel(x, y))
                    return false;
        return true;
    }

    static constexpr int kGridId = 77;
    vtest::FakeWard ward;
    std::unique_ptr<uitest::ParentSpy> spy;
    HWND grid = nullptr;
    Log log;
    std::map<UINT, LRESULT> answers;                         // results other than the preset 1
    std::map<int, LRESULT> checks;                           // GRN_GETCHECK by row
    std::function<LRESULT(int row, int column)> cellValue;   // GRN_GETCELLVALUE
    std::function<void(UINT, const CoGridNotify&)> onReport; // after logging
    CoItemPtr<CoGroupSet> items;
};

} // namespace gridtest
