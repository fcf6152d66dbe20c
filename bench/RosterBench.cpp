// Painting the roster window: a ward of 60 staff over three monthly periods with three per-day
// and three per-staff totals shown, in a 1280 x 800 frame. Times a full paint of the view, the
// repaint after a one-cell change, a page of rows scrolled with the paint that follows, and a
// duty typed by its palette key until the cell is repainted, in milliseconds per frame. The ward is made in a
// copy of the three-shift default data.
//
// Usage: roster_bench [--quick]
#include "app/roster/CoTotals.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "bench/ProgramBench.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"
#include "testing/WardFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace plat;

namespace {

double perFrame(const QElapsedTimer& t, int frames)
{
    return double(t.nsecsElapsed()) / 1e6 / frames;
}

// A ward of `staff` members beside the default wards, with the first default ward's duties.
int makeWard(const QString& dataFolder, int staff)
{
    auto& service = static_cast<svc::ScheduleService&>(*GetScheduleInterface());
    if (!service.SetDataFolder(dataFolder) || !service.LoadSections())
        return 0;
    CoSections* sections = nullptr;
    service.GetSections(&sections);
    QString dutiesFrom;
    for (int i = 0; i < sections->GetCount() && dutiesFrom.isEmpty(); ++i)
        if (auto* s = static_cast<CoSection*>(sections->GetItem(i)); s->GetID() != 1)
            dutiesFrom = dataFolder + u'/' + s->GetFolder() + QStringLiteral("/Duties.xml");
    vtest::WardFolder folder(service);
    vtest::WardSettings settings;
    settings.folder = QStringLiteral("bench60");
    const int ward = folder.addWard(settings);
    QFile::copy(dutiesFrom, dataFolder + QStringLiteral("/bench60/Duties.xml"));
    for (int i = 0; i < staff; ++i)
        folder.addStaff(QStringLiteral("看護 %1").arg(i + 1), ward, vtest::packed(2000, 1, 1));
    return ward;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int frames = quick ? 3 : 100;
    QTemporaryDir dir;
    const QString data = bench::dataFolderIn(dir);
    if (!bench::copyDefaultData(data))
        return 1;
    const int ward = makeWard(data, 60);
    bench::keepStartWard(data, ward);

    bench::BenchApp app;
    if (!app.initInstance() || !app.m_pSchedule->IsWardOpen()) {
        std::fprintf(stderr, "the ward did not open\n");
        return 1;
    }
    CMainFrame* frame = app.mainFrame();
    MoveWindow(frame->hwnd(), 0, 0, 1280, 800, TRUE);
    CMesk5Doc* doc = app.m_pRosterDoc;
    CoScheduleInterface* service = app.m_pSchedule;
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    // Every cell of the current period filled, the three totals of each kind over the duties.
    bench::fillPeriod(service, duties, duties->GetCount() - 1);
    const int first = service->GetPeriodInfo(5), last = service->GetPeriodInfo(8);
    for (int i = 0; i < 3; ++i) {
        CoItem* item = nullptr;
        doc->m_pDayTotals->AddNew(&item);
        static_cast<CoDayTotal*>(item)->AddDuty(duties->GetItem(1 + i)->GetID());
        doc->m_pStaffTotals->AddNew(&item);
        static_cast<CoStaffTotal*>(item)->AddDuty(duties->GetItem(1 + i)->GetID());
        static_cast<CoStaffTotal*>(item)->SetCountType(i);
    }
    doc->UpdateAllViews(HINT_DAYTOTALS);
    doc->UpdateAllViews(HINT_STAFFTOTALS);
    auto* view = static_cast<CMesk5View*>(frame->activeView());
    view->m_nShownDayTotals = 3;
    view->m_nShownStaffTotals = 3;
    view->PlaceScrollBars();
    app.runIdle();
    std::printf("roster, %d staff x %d days, %d x %d cells shown, %d day and %d staff totals\n",
                view->m_nRows, view->m_nColumns, view->m_nVisibleColumns, view->m_nVisibleRows,
                view->m_nShownDayTotals, view->m_nShownStaffTotals);

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < frames; ++i) {
        InvalidateRect(view->hwnd(), nullptr, TRUE);
        UpdateWindow(view->hwnd());
    }
    std::printf("roster, full paint: %.2f ms per frame\n", perFrame(t, frames));

    // One cell changed and its box repainted, as the editing does.
    const int L = view->m_nLineWidth;
    const int a = first - view->scrollPos(2), d = 2;
    const RECT box{view->m_nNameWidth + L + a * (L + view->m_nColumnWidth),
                   view->m_nHeaderHeight + L + d * (L + view->m_nRowHeight),
                   view->m_nNameWidth + L + a * (L + view->m_nColumnWidth) + view->m_nColumnWidth,
                   view->m_nHeaderHeight + L + d * (L + view->m_nRowHeight) + view->m_nRowHeight};
    t.restart();
    for (int i = 0; i < frames; ++i) {
        service->GetCell(first, view->m_rows[2].position)->SetDuty(duties->GetItem(1 + i % 3)->GetID());
        InvalidateRect(view->hwnd(), &box, FALSE);
        UpdateWindow(view->hwnd());
    }
    std::printf("roster, one cell changed: %.2f ms per frame\n", perFrame(t, frames));

    t.restart();
    for (int i = 0; i < frames; ++i) {
        view->Scroll(1, i % 2 ? SB_PAGEUP : SB_PAGEDOWN);
        UpdateWindow(view->hwnd());
    }
    std::printf("roster, scrolled by a page of rows: %.2f ms per frame\n", perFrame(t, frames));

    // A palette key in planned input: the cell written, the cursor moved on and the view
    // repainted, as a user typing a row of duties sees it.
    view->Scroll(1, SB_TOP);
    SendMessage(frame->hwnd(), WM_COMMAND, 142, 0);
    t.restart();
    for (int i = 0; i < frames; ++i) {
        if (i % (last - first + 1) == 0)
            view->SetSelection(first, 2, first, 2);
        SendMessage(view->hwnd(), WM_KEYDOWN, WPARAM('1' + i % 3), 1);
        UpdateWindow(view->hwnd());
    }
    std::printf("roster, key press to the repainted cell: %.2f ms per key\n", perFrame(t, frames));

    DestroyWindow(frame->hwnd());
    app.exitInstance();
    return 0;
}
