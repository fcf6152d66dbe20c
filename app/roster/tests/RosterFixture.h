#pragma once
// The main program started on the first ward of the three-shift default data, with helpers
// that reach the roster document, its frame and the service.
#include "Mesk5Fixture.h"

#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoWarning.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "testing/UiTest.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <vector>

namespace rostertest {

using namespace plat;

// Adds a warning set with one warning of `level` at each position given as (staff, date, duty).
inline void addWarning(CoWarningSets* list, int level, const std::vector<std::array<int, 3>>& positions)
{
    CoItem* set = nullptr;
    list->AddNew(&set);
    CoItem* item = nullptr;
    static_cast<CoCollection*>(set)->AddNew(&item);
    CoItem* warning = nullptr;
    static_cast<CoCollection*>(item)->AddNew(&warning);
    static_cast<CoWarning*>(warning)->SetLevel(level);
    for (const auto& [staff, date, duty] : positions) {
        CoItem* pos = nullptr;
        static_cast<CoCollection*>(warning)->AddNew(&pos);
        static_cast<CoWarningPos*>(pos)->SetStaff(staff);
        static_cast<CoWarningPos*>(pos)->SetDate(date);
        static_cast<CoWarningPos*>(pos)->SetDuty(duty);
    }
}

// A new warning list holding that one warning.
inline CoWarningSets* warnings(CoScheduleInterface* service, int level,
                               const std::vector<std::array<int, 3>>& positions)
{
    CoWarningSets* list = service->CreateWarningList();
    addWarning(list, level, positions);
    return list;
}

// Whether `r` lies over a point of the frame's caption or its buttons, as the frame answers a
// pointer there.
inline bool coversTheCaption(HWND frame, RECT r)
{
    RECT f{};
    GetWindowRect(frame, &f);
    for (int y = f.top; y < f.top + 60; ++y)
        for (int x = std::max(f.left, r.left); x < std::min(f.right, r.right); ++x) {
            if (y < r.top || y >= r.bottom)
                continue;
            const LRESULT hit = SendMessage(frame, WM_NCHITTEST, 0, MAKELPARAM(WORD(x), WORD(y)));
            if (hit == HTCAPTION || hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON ||
                hit == HTSYSMENU)
                return true;
        }
    return false;
}

class RosterTest : public mesk5test::Mesk5Test
{
  protected:
    // The data folder becomes a copy of the sample data of `setupFolder`, and its sample ward
    // the ward to start with.
    void useSampleData(const QString& setupFolder)
    {
        ASSERT_TRUE(QDir(dataFolder).removeRecursively());
        ASSERT_TRUE(mesk5test::copyFolder(setupFolder + QStringLiteral("/サンプル"), dataFolder));
        ASSERT_TRUE(service()->SetDataFolder(dataFolder));
        ASSERT_TRUE(service()->LoadSections());
        CoSections* sections = nullptr;
        ASSERT_TRUE(service()->GetSections(&sections));
        wardId = 0;
        for (int i = 0; i < sections->GetCount() && !wardId; ++i)
            if (sections->GetItem(i)->GetID() != 1)
                wardId = sections->GetItem(i)->GetID();
        ASSERT_NE(wardId, 0);
    }
    void startWithWard(bool reference = false)
    {
        if (reference) {
            writeKey(dataFolder);
            QStringList args{QStringLiteral("-F:") + dataFolder, QStringLiteral("-S:%1").arg(wardId),
                             dateArgument(today()), QStringLiteral("-R:")};
            ASSERT_TRUE(start(args));
        } else {
            writeKey(dataFolder, DWORD(wardId), DWORD(today()));
            ASSERT_TRUE(start());
        }
        ASSERT_TRUE(service()->IsWardOpen());
        app->runIdle();
    }
    void startWithoutWard()
    {
        writeKey(dataFolder);
        ASSERT_TRUE(start());
        app->runIdle();
    }
    static CoScheduleInterface* service() { return GetScheduleInterface(); }
    // A key typed into the window as a user types it, `modifier` held down when given.
    void typeKey(HWND window, UINT vk, UINT modifier = 0)
    {
        SetFocus(window);
        if (modifier)
            uitest::withKey(modifier, [&] { uitest::pressKey(vk); });
        else
            uitest::pressKey(vk);
        app->runIdle();
    }
    CMesk5Doc* doc() const { return app->m_pRosterDoc; }
    CMesk5View* view() const { return dynamic_cast<CMesk5View*>(frame()->activeView()); }
    // The centre of a cell, in the client coordinates of `v`.
    static POINT cellCentre(const CMesk5View& v, int column, int row)
    {
        const int L = v.m_nLineWidth;
        return POINT{
            v.m_nNameWidth + L + (column - v.scrollPos(2)) * (L + v.m_nColumnWidth) + v.m_nColumnWidth / 2,
            v.m_nHeaderHeight + L + (row - v.scrollPos(1)) * (L + v.m_nRowHeight) + v.m_nRowHeight / 2};
    }
    CMainFrame* frame() const { return app->mainFrame(); }
    bool enabled(UINT id) const { return frame()->commandState(id).enabled(); }
    struct Change
    {
        int day = -1, position = -1, duty = 0;
    };
    // Puts a duty other than the cell's own into the first member cell of the current period.
    Change changeOneCell()
    {
        CoDuties* duties = nullptr;
        service()->GetDuties(&duties, 0);
        const int first = service()->GetPeriodInfo(5);
        for (int p = 0; duties && p < service()->GetStaffCount(); ++p) {
            CoRosterCell* cell = service()->GetCell(first, p);
            if (cell && !cell->GetNonMember()) {
                const int a = duties->GetItem(1)->GetID(), b = duties->GetItem(2)->GetID();
                const int duty = cell->GetDuty() == a ? b : a;
                cell->SetDuty(duty);
                return {first, p, duty};
            }
        }
        ADD_FAILURE() << "no member cell";
        return {};
    }
};

} // namespace rostertest
