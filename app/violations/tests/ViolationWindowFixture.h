#pragma once
// The sample ward with the violation window at hand: F7 as the user presses it in the roster
// window, the window's document, frame, view and list, rows clicked where a user clicks them,
// keys typed into the list, and the window's picture.
#include "app/conditions/ConditionCommands.h"
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionFrame.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/violations/ViolationCommands.h"
#include "app/violations/ViolationDoc.h"
#include "app/violations/ViolationFrame.h"
#include "app/violations/ViolationPaper.h"
#include "app/violations/ViolationView.h"
#include "app/roster/tests/SampleConditions.h"
#include "app/violations/tests/SampleWard.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoWarning.h"
#include "platform/controls/ListView.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <vector>

namespace violtest {

using namespace plat;
using namespace violations;

class ViolationWindowTest : public SampleWardTest
{
  protected:
    CMesk5View* rosterView() const { return static_cast<CMesk5View*>(doc()->firstView()); }
    CViolationDocument* vdoc() const { return app->violationDocument(); }
    CViolationView* vview() const
    {
        return vdoc() ? dynamic_cast<CViolationView*>(vdoc()->firstView()) : nullptr;
    }
    CViolationFrame* vframe() const { return static_cast<CViolationFrame*>(app->m_pViolationFrame); }
    HWND list() const { return vview()->listWindow(); }
    int rowCount() const { return int(SendMessage(list(), LVM_GETITEMCOUNT)); }
    int selected() const { return vview()->firstSelected(); }
    ViolationRow rowAt(int row) const
    {
        ViolationRow r;
        EXPECT_TRUE(vview()->tree().Locate(row, &r)) << row;
        return r;
    }
    // The first visible row of a kind (VRF_SET, VRF_ITEM, VRF_WARNING) after `from`; -1 if none.
    int firstRow(int kind, int from = -1) const
    {
        ViolationRow r;
        for (int i = from + 1; vview()->tree().Locate(i, &r); ++i)
            if (r.flags & kind)
                return i;
        return -1;
    }

    static void forEachItem(const std::function<void(CoConditionItem*)>& f)
    {
        for (CoConditionSet* set : rostertest::periodSets(service()))
            for (int i = 0; i < set->GetCount(); ++i)
                f(static_cast<CoConditionItem*>(set->GetItem(i)));
    }

    // F7 as the user presses it on the roster.
    void pressF7()
    {
        SetFocus(rosterView()->hwnd());
        uitest::pressKey(VK_F7);
        app->runIdle();
    }
    // F7 that finds violations: no message, the window open.
    void openByF7()
    {
        uitest::ModalScript none;
        pressF7();
        ASSERT_NE(vview(), nullptr) << "F7 opens the violation window";
        ASSERT_NE(vframe(), nullptr);
        app->runIdle();
    }
    // The row's rectangle in the list's client coordinates, scrolled into view.
    RECT rowRect(int row) const
    {
        SendMessage(list(), LVM_ENSUREVISIBLE, WPARAM(row), FALSE);
        RECT r{};
        r.left = LVIR_BOUNDS;
        SendMessage(list(), LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static POINT centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    void clickAt(POINT p)
    {
        uitest::click(list(), p.x, p.y);
        app->runIdle();
    }
    // The row's text, away from its boxes.
    void clickText(int row)
    {
        const RECT r = rowRect(row);
        clickAt({r.left + 25 + 5 * vview()->rowHeight(), (r.top + r.bottom) / 2});
    }
    void doubleClickText(int row)
    {
        const RECT r = rowRect(row);
        uitest::doubleClick(list(), r.left + 25 + 5 * vview()->rowHeight(), (r.top + r.bottom) / 2);
        app->runIdle();
    }
    // Keys go to the list with the focus, as a user types them.
    void key(UINT vk, UINT modifier = 0) { typeKey(list(), vk, modifier); }
    // The violation window as the screen shows it, and a pixel of one of its windows in it.
    QImage picture()
    {
        InvalidateRect(list(), nullptr, TRUE);
        app->runIdle();
        return uitest::screenImage(vframe()->hwnd());
    }
    QRgb at(const QImage& image, HWND window, int x, int y) const
    {
        POINT p{x, y};
        ClientToScreen(window, &p);
        RECT w{};
        GetWindowRect(vframe()->hwnd(), &w);
        return image.pixel(p.x - w.left, p.y - w.top);
    }
    static QRgb sys(int index)
    {
        const COLORREF c = GetSysColor(index);
        return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    }
    QString paneText(int level) const
    {
        return vframe()->statusBarControl()->paneText(vframe()->levelPane(level));
    }
};

} // namespace violtest
