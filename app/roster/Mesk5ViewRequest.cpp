// The roster view's wish command: the requested-duty set's dialog for the staff member and day of
// the selection's first cell, read-only while a calculation runs or the ward is read-only; and
// the scroll-bar test of the hover tip.
#include "app/conditions/ConditionDoc.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "core/interfaces/CoRequestSetInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoRosterCell.h"
#include "platform/framework/Frame.h"
#include "platform/graphics/Paint.h"

using namespace mesk5;
using namespace plat;

BOOL CMesk5View::IsOverScrollBar(POINT screen) const
{
    for (int id : {1, 2, 3, 4}) {
        const HWND bar = scrollBar(id);
        RECT r{};
        if (bar && IsWindowVisible(bar) && GetWindowRect(bar, &r) && PtInRect(&r, screen))
            return TRUE;
    }
    return FALSE;
}

CoRequestSetInterface* CMesk5View::requestWishes() const
{
    if (m_findWishes)
        return m_findWishes();
    CMesk5Doc* doc = GetDocument();
    if (!doc || !doc->FindRequestSet())
        return nullptr;
    return doc->RequestWishes();
}

bool CMesk5View::requestTarget(int* staffId, PackedDate* date, bool* readOnly) const
{
    CoScheduleInterface* service = schedule();
    RECT s{};
    if (!wardOpen() || m_nRows <= 0 || !GetSelection(&s, false))
        return false;
    CoRequestSetInterface* wishes = requestWishes();
    if (!wishes || s.top < 0 || s.top >= int(m_rows.size()) || s.left < 0 || s.left >= m_nColumns)
        return false;
    const RosterRow& row = m_rows[std::size_t(s.top)];
    const CoRosterCell* cell = service->GetCell(s.left, row.position);
    if (!cell || cell->GetNonMember() || row.staffId == 0)
        return false;
    const CoCalendarDay* day = service->GetDay(s.left);
    if (!day || day->GetPeriodIndex() != CoCalendarDay::CurrentPeriod)
        return false;
    const PackedDate when = service->GetDayDate(s.left);
    const bool locked = GetDocument()->IsCalculating() || service->IsReadOnly();
    // Only an existing wish can be looked at while nothing may change.
    if (locked && !wishes->HasWish(row.staffId, when))
        return false;
    *staffId = row.staffId;
    *date = when;
    *readOnly = locked;
    return true;
}

bool CMesk5View::OnUpdateRequest() const
{
    int staffId = 0;
    PackedDate date = 0;
    bool readOnly = false;
    return requestTarget(&staffId, &date, &readOnly);
}

void CMesk5View::OnRequest()
{
    int staffId = 0;
    PackedDate date = 0;
    bool readOnly = false;
    CMesk5App* app = CMesk5App::instance();
    if (!app || !requestTarget(&staffId, &date, &readOnly))
        return;
    CoRequestSetInterface* wishes = requestWishes();
    const Frame* main = frame();
    app->DisableOtherFrames(0);
    const BOOL changed = wishes->EditWish(main ? main->hwnd() : hwnd(), staffId, date, readOnly ? 1 : 0);
    app->EnableOtherFrames();
    // The cell's wish mark follows the wishes.
    if (changed && IsWindow(hwnd()))
        InvalidateRect(hwnd(), nullptr, FALSE);
    // So does the open condition window's list of the period's wishes.
    if (CConditionDocument* conditions = changed ? app->conditionDocument() : nullptr)
        conditions->updateAllViews(nullptr, HINT_CONDITIONS);
}

void CMesk5View::registerRequestCommands()
{
    onCommand(ID_WISH, [this] { OnRequest(); });
    CmdTarget::onUpdate(ID_WISH, [this](CmdUI& ui) { ui.enable(OnUpdateRequest()); });
}
