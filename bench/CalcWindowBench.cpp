// Runs automatic scheduling in the program's own window on the sample ward, as F5 does, for N
// seconds and prints how responsive the window stayed while the engine searched: the longest
// time the window's event loop went without running (probed every 10 ms), and the longest and
// mean interval between two repaints of the progress graph (the window polls every 500 ms),
// the longest timer tick of the window (its preview and check) and the longest repaint of the roster
// window, each as wall time and as the main thread's processor time, and how long the stop at
// the end took.
//
// Usage: calc_window_bench [--seconds N] [--ward FOLDER] [--date YYYY-MM-DD] DATAFOLDER
//        calc_window_bench --quick   (one second on the sample data of the build)
// Without --ward the first ward of the data folder opens, without --date the current month.
#include "app/autoschedule/CoCalcDlg.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "bench/ProgramBench.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoDate.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoSection.h"
#include "platform/dialogs/Dialog.h"
#include "platform/framework/View.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

using namespace plat;

QElapsedTimer clockSinceStart;
std::vector<qint64> paints;
WNDPROC graphProc = nullptr;

LRESULT countPaints(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_PAINT)
        paints.push_back(clockSinceStart.elapsed());
    return CallWindowProc(graphProc, hwnd, msg, wParam, lParam);
}

qint64 threadMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The longest run of one message in a window: wall time and this thread's processor time, in µs.
struct Longest
{
    qint64 wall = 0, cpu = 0;
    int count = 0;
};

template <Longest* longest, WNDPROC* original, UINT watched>
LRESULT timeMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != watched)
        return CallWindowProc(*original, hwnd, msg, wParam, lParam);
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu = threadMicros();
    const LRESULT result = CallWindowProc(*original, hwnd, msg, wParam, lParam);
    longest->wall = std::max(longest->wall, wall.nsecsElapsed() / 1000);
    longest->cpu = std::max(longest->cpu, threadMicros() - cpu);
    ++longest->count;
    return result;
}

Longest ticks, rosterPaints;
WNDPROC calcProc = nullptr, rosterProc = nullptr;

// The engine module a ward file puts in use, read from the file itself: the service drops entries
// whose module it cannot find and falls back on its first engine without a word.
QString engineAskedFor(const QString& wardPath)
{
    QFile file(QDir(wardPath).filePath(QStringLiteral("EngineManager.xml")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader xml(&file);
    QString moduleFile, asked;
    bool inUse = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"ConditionModule") {
            moduleFile.clear();
            inUse = false;
        } else if (xml.isStartElement() && xml.name() == u"IsUse") {
            inUse = xml.readElementText().trimmed() == u"1";
        } else if (xml.isStartElement() && xml.name() == u"File") {
            moduleFile = xml.readElementText().trimmed();
        } else if (xml.isEndElement() && xml.name() == u"ConditionModule" && inUse) {
            asked = moduleFile;
        }
    }
    return asked;
}

// The module file of the engine the opened ward computes with.
QString engineInUse(CoScheduleInterface* service)
{
    CoModuleManager* list = nullptr;
    if (!service->GetEngineManager(&list) || !list)
        return QString();
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* entry = static_cast<CoConditionModule*>(list->GetItem(i));
        if (entry->GetIsUse())
            return entry->GetFile();
    }
    return QString();
}

int usage()
{
    std::fprintf(stderr,
                 "usage: calc_window_bench [--seconds N] [--ward FOLDER] [--date YYYY-MM-DD] DATAFOLDER\n"
                 "       calc_window_bench --quick\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 10;
    QString sample, wardFolder;
    CoDate date = CoDate::Today();
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick")) {
            seconds = 1;
            sample = QStringLiteral(VANTOR_SETUP_FOLDER "/サンプル");
        } else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--ward") && i + 1 < argc) {
            wardFolder = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--date") && i + 1 < argc) {
            int y = 0, m = 0, d = 0;
            if (std::sscanf(argv[++i], "%d-%d-%d", &y, &m, &d) != 3)
                return usage();
            date = CoDate(y, m, d);
        } else if (argv[i][0] != '-') {
            sample = QString::fromLocal8Bit(argv[i]);
        } else {
            return usage();
        }
    }
    if (sample.isEmpty() || seconds <= 0)
        return usage();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qapp(argc, argv);
    QTemporaryDir dir;
    const QString data = bench::dataFolderIn(dir);
    if (!bench::copyFolder(sample, data)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(sample));
        return 1;
    }
    CoScheduleInterface* service = GetScheduleInterface();
    CoSections* sections = nullptr;
    if (!service->SetDataFolder(data) || !service->LoadSections() || !service->GetSections(&sections))
        return 1;
    int ward = 0;
    QString wardPath;
    for (int i = 0; i < sections->GetCount() && !ward; ++i) {
        auto* section = static_cast<CoSection*>(sections->GetItem(i));
        if (section->GetID() != 1 && (wardFolder.isEmpty() || section->GetFolder() == wardFolder)) {
            ward = section->GetID();
            wardPath = QDir(data).filePath(section->GetFolder());
        }
    }
    const QString asked = engineAskedFor(wardPath);
    bench::BenchApp app({QStringLiteral("mesk5"), QStringLiteral("-F:") + data,
                         QStringLiteral("-S:%1").arg(ward),
                         QStringLiteral("-D:%1").arg(date.Year * 10000 + date.Month * 100 + date.Day)});
    if (!app.initInstance() || !service->IsWardOpen() || !app.m_pRosterDoc || !app.m_pCalcDlg) {
        std::fprintf(stderr, "the sample ward did not open\n");
        return 1;
    }
    if (const QString used = engineInUse(service); !asked.isEmpty() && used != asked) {
        std::fprintf(stderr, "the ward asks for the engine module %s, but %s was loaded: are the modules "
                     "where the ward's EngineManager.xml says?\n",
                     qPrintable(asked), used.isEmpty() ? "none" : qPrintable(used));
        app.exitInstance();
        return 1;
    }
    CoCalcDlg* calc = app.m_pCalcDlg.get();
    // The search goes on for the whole measurement; a message at its end is answered at once.
    if (calc->SelectEngine() && calc->engine())
        calc->engine()->SetIsNonStop(1);
    setModalHook([](HWND dialog) { EndDialog(dialog, IDOK); });
    app.m_pRosterDoc->OnAutoSchedule();
    if (!calc->IsRunning()) {
        std::fprintf(stderr, "the engine did not start\n");
        app.exitInstance();
        return 1;
    }
    graphProc = subclassWindow(GetDlgItem(calc->hwnd(), calcdlg::IDC_GRAPH), countPaints);
    calcProc = subclassWindow(calc->hwnd(), timeMessage<&ticks, &calcProc, WM_TIMER>);
    if (plat::View* view = app.m_pRosterDoc->firstView())
        rosterProc = subclassWindow(view->hwnd(), timeMessage<&rosterPaints, &rosterProc, WM_PAINT>);

    // The probe runs whenever the event loop does; its longest pause is the window's longest stall.
    qint64 lastProbe = 0, longestStall = 0;
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clockSinceStart.elapsed();
        longestStall = std::max(longestStall, now - lastProbe);
        lastProbe = now;
    });
    clockSinceStart.start();
    probe.start();
    while (clockSinceStart.elapsed() < qint64(seconds * 1000) && calc->IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    probe.stop();
    const qint64 ran = clockSinceStart.elapsed();
    CoEngine* engine = calc->engine();
    const QString name = engine ? engine->GetName() : QString();
    // How long the stop takes to reach the worker: the step under way ends early.
    QElapsedTimer stopClock;
    stopClock.start();
    if (calc->IsRunning())
        calc->StopCalc();
    const qint64 stopTook = stopClock.elapsed();
    calc->EndCalc();

    qint64 longestPaintGap = 0;
    for (std::size_t i = 1; i < paints.size(); ++i)
        longestPaintGap = std::max(longestPaintGap, paints[i] - paints[i - 1]);
    const double meanPaintGap =
        paints.size() > 1 ? double(paints.back() - paints.front()) / double(paints.size() - 1) : 0.0;
    std::printf("engine %s, %.1f s: %zu progress repaints, longest gap %lld ms, mean gap %.0f ms; "
                "longest event-loop stall %lld ms; stop %lld ms\n"
                "  longest tick %.1f ms (%.1f ms processor) of %d; longest roster repaint %.1f ms (%.1f ms "
                "processor) of %d\n",
                qPrintable(name), double(ran) / 1000.0, paints.size(),
                static_cast<long long>(longestPaintGap), meanPaintGap, static_cast<long long>(longestStall),
                static_cast<long long>(stopTook), double(ticks.wall) / 1000, double(ticks.cpu) / 1000,
                ticks.count, double(rosterPaints.wall) / 1000, double(rosterPaints.cpu) / 1000,
                rosterPaints.count);
    if (CMainFrame* frame = app.mainFrame())
        DestroyWindow(frame->hwnd());
    app.exitInstance();
    return paints.empty() ? 1 : 0;
}
