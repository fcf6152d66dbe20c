// The condition window on a period of 200 conditions: times opening the window until its list
// is painted, and one page of the list scrolled with the paint that follows, in milliseconds.
// The ward is the first of a copy of the three-shift default data.
//
// Usage: condition_window_bench [--quick]
#include "app/conditions/ConditionDoc.h"
#include "app/conditions/ConditionView.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "bench/ProgramBench.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoDate.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "platform/controls/ListView.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/ScrollBar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace plat;

namespace {

constexpr int kConditions = 200;

double perRun(const QElapsedTimer& t, int runs)
{
    return double(t.nsecsElapsed()) / 1e6 / runs;
}

// The first ward of the data folder other than the common section.
int firstWard(const QString& dataFolder)
{
    CoScheduleInterface* service = GetScheduleInterface();
    if (!service->SetDataFolder(dataFolder) || !service->LoadSections())
        return 0;
    CoSections* sections = nullptr;
    service->GetSections(&sections);
    for (int i = 0; sections && i < sections->GetCount(); ++i)
        if (int id = sections->GetItem(i)->GetID(); id != 1)
            return id;
    return 0;
}

// The period's conditions replaced by copies of the template's items, `count` in all, spread
// over the template's kinds as they come.
int fillPeriod(CoScheduleInterface* service, int count)
{
    CoConditionSets* templates = nullptr;
    CoConditionSets* period = nullptr;
    service->GetConditions(&templates);
    service->GetPeriodConditions(&period, 1);
    std::vector<std::pair<int, const CoItem*>> sources;
    for (int i = 0; i < templates->GetCount(); ++i) {
        auto* set = static_cast<CoCollection*>(templates->GetItem(i));
        for (int k = 0; k < set->GetCount(); ++k)
            sources.emplace_back(set->GetID(), set->GetItem(k));
    }
    if (sources.empty())
        return 0;
    int made = 0;
    for (int n = 0; n < count; ++n) {
        const auto& [kind, source] = sources[std::size_t(n) % sources.size()];
        CoItem* set = period->GetByID(kind);
        if (!set && !period->AddKind(kind, &set))
            continue;
        CoItem* item = nullptr;
        if (!static_cast<CoCollection*>(set)->AddNew(&item) || !item)
            continue;
        const int id = item->GetID(), order = item->GetOrder();
        item->CopyFrom(source);
        item->SetID(id);
        item->SetOrder(order);
        ++made;
    }
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int runs = quick ? 2 : 30;
    const int pages = quick ? 3 : 100;
    QTemporaryDir dir;
    const QString data = bench::dataFolderIn(dir);
    if (!bench::copyDefaultData(data))
        return 1;
    const int ward = firstWard(data);
    bench::keepStartWard(data, ward);

    bench::BenchApp app;
    if (!app.initInstance() || !app.m_pSchedule->IsWardOpen()) {
        std::fprintf(stderr, "the ward did not open\n");
        return 1;
    }
    const int made = fillPeriod(app.m_pSchedule, kConditions);
    CMainFrame* frame = app.mainFrame();

    // The period holds its conditions, so the window opens on them without a question.
    QElapsedTimer t;
    qint64 opening = 0;
    CConditionView* view = nullptr;
    for (int i = 0; i < runs; ++i) {
        t.restart();
        frame->runCommand(mesk5::ID_CONDITION_SETTINGS);
        CConditionDocument* doc = app.conditionDocument();
        view = doc ? dynamic_cast<CConditionView*>(doc->firstView()) : nullptr;
        if (!view) {
            std::fprintf(stderr, "the condition window did not open\n");
            return 1;
        }
        UpdateWindow(view->frame()->hwnd());
        UpdateWindow(view->listWindow());
        opening += t.nsecsElapsed();
        if (i + 1 < runs)
            app.CloseConditionWindow();
        QCoreApplication::processEvents();
    }
    const HWND list = view->listWindow();
    std::printf("condition window, %d conditions in %d rows, %d rows a page\n", made,
                int(SendMessage(list, LVM_GETITEMCOUNT)), int(SendMessage(list, LVM_GETCOUNTPERPAGE)));
    std::printf("condition window, opened and painted: %.2f ms\n", double(opening) / 1e6 / runs);

    t.restart();
    for (int i = 0; i < pages; ++i) {
        // Down to the end, then up again, a page at a time.
        const int cycle = int(SendMessage(list, LVM_GETITEMCOUNT)) /
                          std::max(1, int(SendMessage(list, LVM_GETCOUNTPERPAGE)));
        const bool down = (i / std::max(1, cycle)) % 2 == 0;
        SendMessage(list, WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        UpdateWindow(list);
    }
    std::printf("condition window, one page scrolled and painted: %.2f ms\n", perRun(t, pages));

    app.CloseConditionWindow();
    DestroyWindow(frame->hwnd());
    app.exitInstance();
    return 0;
}
