// The roster check (F7): a ward of 60 staff with the sample's conditions and every cell of the
// current period filled in a rotation, in a 1280 x 800 frame. Times the check command from the
// key to the repainted marks, in milliseconds per check. The ward is written into a temporary
// data folder as the default data sets are.
//
// Usage: check_bench [--quick]
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "bench/ProgramBench.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoSection.h"
#include "core/service/ScheduleService.h"
#include "installer/datasets/DataSetWriter.h"
#include "installer/datasets/DataSets.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

using namespace plat;

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int checks = quick ? 2 : 50;
    QTemporaryDir dir;
    const QString data = bench::dataFolderIn(dir);
    // The ward is written by a service of its own, as the installer's tool does; the program's
    // service starts afresh with it.
    auto* writer = new svc::ScheduleService;
    writer->Initialize();
    dataset::DataSetSpec spec = dataset::sampleSet();
    spec.wards.front().staff = 60;
    if (!dataset::writeDataSet(*writer, data, spec, QDate::currentDate(), true,
                               [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); })) {
        std::fprintf(stderr, "the ward was not written\n");
        return 1;
    }
    writer->SetDataFolder(data);
    writer->LoadSections();
    CoSections* sections = nullptr;
    writer->GetSections(&sections);
    int ward = 0;
    for (int i = 0; sections && i < sections->GetCount() && !ward; ++i)
        if (sections->GetItem(i)->GetID() != 1)
            ward = sections->GetItem(i)->GetID();
    writer->Destroy(1);
    bench::keepStartWard(data, ward);

    bench::BenchApp app;
    if (!app.initInstance() || !app.m_pSchedule->IsWardOpen()) {
        std::fprintf(stderr, "the ward did not open\n");
        return 1;
    }
    // A message would wait for a user: it is answered at once and counted as a failure.
    int messages = 0;
    setModalHook([&messages](HWND dialog) {
        if (const MessageBoxParams* box = messageBoxParams(dialog))
            std::fprintf(stderr, "message: %s\n", qPrintable(box->text));
        ++messages;
        EndDialog(dialog, IDNO);
    });
    CMainFrame* frame = app.mainFrame();
    MoveWindow(frame->hwnd(), 0, 0, 1280, 800, TRUE);
    CMesk5Doc* doc = app.m_pRosterDoc;
    CoScheduleInterface* schedule = app.m_pSchedule;
    CoDuties* duties = nullptr;
    schedule->GetDuties(&duties, 0);
    bench::fillPeriod(schedule, duties, 4);
    const int first = schedule->GetPeriodInfo(5), last = schedule->GetPeriodInfo(8);
    auto* view = static_cast<CMesk5View*>(frame->activeView());
    app.runIdle();

    QElapsedTimer t;
    t.start();
    for (int i = 0; i < checks; ++i) {
        SendMessage(frame->hwnd(), WM_COMMAND, mesk5::ID_CHECK, 0);
        UpdateWindow(view->hwnd());
    }
    const double ms = double(t.nsecsElapsed()) / 1e6 / checks;
    std::printf("check, %d staff x %d days: %s, %.2f ms from F7 to the repainted marks\n",
                schedule->GetStaffCount(), last - first + 1,
                doc->m_violations.HasAny() ? "violations marked" : "no violation", ms);
    setModalHook(nullptr);
    DestroyWindow(frame->hwnd());
    app.exitInstance();
    return messages == 0 && doc ? 0 : 1;
}
