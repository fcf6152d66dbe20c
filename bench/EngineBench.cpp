// Runs the engine in use of a ward headless, as the automatic-scheduling window would, for N
// seconds of the search's CPU time (or until it ends by itself), and prints one line of figures:
// setup time, evaluations per second (full and delta), CPU time to the first roster without
// level-0 violations, the best fitness with its levels, a hash of the best roster, CPU time per
// condition kind, and the best roster's violation units per condition kind and level. Nothing is
// applied to the ward.
//
// Usage: engine_bench [--seconds N] [--modules DIR] DATAFOLDER WARDFOLDER YYYY-MM-DD SEED
//        engine_bench --quick [--modules DIR]   (a small ward made in a scratch folder)
// --modules scans that folder for plug-in modules instead of the program's own.
#include "core/interfaces/CalcRecords.h"
#include "core/interfaces/CoDataFiles.h"
#include "core/interfaces/CoEngine.h"
#include "core/model/CoCalcProgress.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoModuleManager.h"
#include "core/model/CoRoster.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffGroup.h"
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "testing/WardFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    QString dataFolder;
    QString wardFolder;
    PackedDate date = 0;
    int seed = 0;
    double seconds = 60;
    QString modules;
    bool quick = false;
};

int usage()
{
    std::fprintf(stderr,
                 "usage: engine_bench [--seconds N] [--modules DIR] DATAFOLDER WARDFOLDER YYYY-MM-DD SEED\n"
                 "       engine_bench --quick [--modules DIR]\n");
    return 2;
}

// A ward of 16 people and three duties in a scratch data folder, whose engine list names the
// engine module file of the modules folder.
bool makeQuickWard(svc::ScheduleService& service, const QString& folder, const QString& engineFile,
                   const QString& modules)
{
    QDir(folder).mkpath(QStringLiteral("common"));
    service.SetDataFolder(folder);
    vtest::WardFolder wards(service);
    const int ward = wards.addWard(vtest::WardSettings{});
    std::vector<int> staff;
    for (int i = 0; i < 16; ++i)
        staff.push_back(wards.addStaff(QStringLiteral("職員%1").arg(i + 1), ward, vtest::packed(2000, 1, 1)));
    if (!service.OpenWard(ward, vtest::packed(2024, 4, 1), QString(), 0))
        return false;
    // Duties are common to every ward; each ward holds its own copy of the list.
    CoDuties* duties = nullptr;
    service.GetDuties(&duties, 1);
    const char16_t* names[] = {u"日勤", u"夜勤", u"休み"};
    for (const char16_t* name : names) {
        CoItem* item = nullptr;
        duties->AddNew(&item);
        auto* duty = static_cast<CoDuty*>(item);
        duty->SetName(QString::fromUtf16(name));
        duty->SetShiftClasses(DWORD(-1));
    }
    service.SaveDuties(1, duties);
    CoStaffGroups* groups = nullptr;
    service.GetStaffGroups(&groups);
    for (int id : staff) {
        CoItem* item = nullptr;
        groups->AddNew(&item);
        auto* group = static_cast<CoStaffGroup*>(item);
        group->SetID(id);
        CoItem* entry = nullptr;
        group->AddNew(&entry);
        auto* history = static_cast<CoGroupHistory*>(entry);
        history->SetGroupSet(4); // scheduled automatically
        history->SetDate(vtest::packed(2000, 1, 1));
        history->SetGroupItem(1);
    }
    service.SaveStaffGroups(groups);
    CoItemPtr<CoModuleManager> list(new CoModuleManager(&service));
    CoItem* item = nullptr;
    list->AddNew(&item);
    auto* entry = static_cast<CoConditionModule*>(item);
    entry->SetFile(engineFile);
    entry->SetPath(modules);
    entry->SetIsUse(1);
    service.SaveObject(ward, list.get(), DFK_ENGINEMANAGER, QStringLiteral("EngineManager.xml"),
                       QStringLiteral("EngineManager"));
    service.CloseWard();
    return true;
}

int sectionOf(svc::ScheduleService& service, const QString& folder)
{
    service.LoadSections();
    CoSections* sections = nullptr;
    service.GetSections(&sections);
    for (int i = 0; sections && i < sections->GetCount(); ++i) {
        auto* s = static_cast<CoSection*>(sections->GetItem(i));
        if (s->GetFolder().compare(folder, Qt::CaseInsensitive) == 0)
            return s->GetID();
    }
    return 0;
}

std::uint64_t rosterHash(CoRoster* roster)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int r = 0; r < roster->GetStaffNum(); ++r) {
        for (int c = 0; c < roster->GetDateNum(); ++c) {
            h ^= std::uint64_t(std::uint32_t(roster->GetDuty(r, c)));
            h *= 1099511628211ull;
        }
    }
    return h;
}

double perSecond(std::int64_t count, std::int64_t time100ns)
{
    return time100ns > 0 ? double(count) * 1e7 / double(time100ns) : 0.0;
}

int run(const Options& o)
{
    auto* service = new svc::ScheduleService;
    svc::setMessageBoxHandler([](plat::HWND, const QString& text, const QString&, plat::UINT) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return 1;
    });
    service->Initialize();
    QTemporaryDir scratch;
    Options opt = o;
    if (o.quick) {
        // Only the test search, whatever else the modules folder holds.
        const QString file = QStringLiteral("TestRandomEngine.so");
        QDir(scratch.path()).mkpath(QStringLiteral("modules"));
        opt.modules = scratch.filePath(QStringLiteral("modules"));
        QFile::copy(QDir(o.modules).filePath(file), QDir(opt.modules).filePath(file));
    }
    if (!opt.modules.isEmpty())
        service->ScanModules(opt.modules);
    if (o.quick) {
        opt.dataFolder = scratch.filePath(QStringLiteral("data"));
        opt.wardFolder = QStringLiteral("ward");
        opt.date = vtest::packed(2024, 4, 1);
        opt.seed = 12345;
        opt.seconds = 2;
        if (!makeQuickWard(*service, opt.dataFolder, QStringLiteral("TestRandomEngine.so"), opt.modules)) {
            std::fprintf(stderr, "cannot make the quick ward\n");
            return 1;
        }
    }
    if (!service->SetDataFolder(opt.dataFolder)) {
        std::fprintf(stderr, "not a data folder: %s\n", qPrintable(opt.dataFolder));
        return 1;
    }
    const int ward = sectionOf(*service, opt.wardFolder);
    if (!ward || !service->OpenWard(ward, opt.date, QString(), 1)) {
        std::fprintf(stderr, "cannot open the ward %s\n", qPrintable(opt.wardFolder));
        return 1;
    }
    CoEngines* engines = nullptr;
    service->GetEngines(&engines);
    CoEngine* engine = nullptr;
    for (int i = 0; engines && i < engines->GetCount() && !engine; ++i) {
        if (engines->GetItem(i)->GetIsUse())
            engine = static_cast<CoEngine*>(engines->GetItem(i));
    }
    if (!engine) {
        std::fprintf(stderr, "the ward has no engine in use\n");
        return 1;
    }
    CoConditionSets* conditions = nullptr;
    service->GetPeriodConditions(&conditions, 1);
    engine->SetSeed(opt.seed);

    const auto begin = Clock::now();
    if (!engine->Start(nullptr, conditions)) {
        std::fprintf(stderr, "setup failed: code %d staff %d: %s\n", engine->GetErrorCode(),
                     engine->GetErrorStaff(), qPrintable(engine->GetErrorText()));
        return 1;
    }
    const double setupMs = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    // The limit is the search's own CPU time; the wall clock only guards against a run starved
    // for good (its worker runs at idle priority, and the machine may be shared).
    const auto wallLimit = begin + std::chrono::duration<double>(opt.seconds * 30 + 30);
    const auto cpuLimit = std::int64_t(opt.seconds * 1e7);
    // Polled through the published progress: the figures wait for the run's lock, which the worker
    // takes again step after step and may keep from this thread for seconds.
    const int cpuLimitMs = int(cpuLimit / 10000);
    CoCalcProgress sofar;
    while (engine->IsRunning() && Clock::now() < wallLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (engine->GetProgress(&sofar, 0) && sofar.GetTime() >= cpuLimitMs)
            break;
    }
    const bool stopped = engine->IsRunning();
    if (stopped)
        engine->Stop();

    CalcFigures f;
    engine->GetFigures(&f);
    CoCalcProgress best;
    engine->GetProgress(&best, 0);
    CoItemPtr<CoRoster> roster(service->CreateRoster());
    engine->ApplyResult(roster.get(), 0);
    std::printf("setup %.1f ms; full %lld, %.0f/s; delta %lld, %.0f/s; first L0-free %s; best %d (L0 %d L1 "
                "%d L2 %d); steps %d; cpu %lld "
                "ms; %s; hash %016llx; cpu per kind:",
                setupMs, (long long)f.FullEvaluations, perSecond(f.FullEvaluations, f.FullTime),
                (long long)f.DeltaEvaluations, perSecond(f.DeltaEvaluations, f.DeltaTime),
                f.FirstOfferTime < 0 ? "none" : (std::to_string(f.FirstOfferTime / 10000) + " ms").c_str(),
                100 * best.GetBreak(0) + 10 * best.GetBreak(1) + best.GetBreak(2), best.GetBreak(0),
                best.GetBreak(1), best.GetBreak(2), f.Steps, (long long)(f.CpuTime / 10000),
                stopped ? "stopped at the time limit" : "ended by itself",
                (unsigned long long)rosterHash(roster.get()));
    for (int k = 0; k < f.KindCount; ++k)
        std::printf(" %d=%lld ms", f.Kind[k], (long long)(f.KindTime[k] / 10000));
    if (f.KindUnitsKnown) {
        std::printf("; units per kind (L0/L1/L2):");
        for (int k = 0; k < f.KindCount; ++k)
            std::printf(" %d=%d/%d/%d", f.Kind[k], f.KindUnits[k][0], f.KindUnits[k][1], f.KindUnits[k][2]);
    }
    std::printf("\n");
    service->CloseWard();
    service->Destroy(1);
    svc::setMessageBoxHandler(nullptr);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Options o;
    std::vector<QString> rest;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--quick"))
            o.quick = true;
        else if (!std::strcmp(argv[i], "--seconds") && i + 1 < argc)
            o.seconds = std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--modules") && i + 1 < argc)
            o.modules = QString::fromLocal8Bit(argv[++i]);
        else
            rest.push_back(QString::fromLocal8Bit(argv[i]));
    }
    if (!o.quick) {
        if (rest.size() != 4)
            return usage();
        o.dataFolder = rest[0];
        o.wardFolder = rest[1];
        const QStringList parts = rest[2].split(u'-');
        if (parts.size() != 3)
            return usage();
        o.date = CoDate(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()).Pack();
        o.seed = rest[3].toInt();
    }
    return run(o);
}
