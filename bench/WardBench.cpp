// Opens and saves a ward of 60 staff whose three periods all have period files, and prints the
// times. Usage: ward_bench [--quick] [staff]
#include "core/model/CoRoster.h"
#include "core/model/CoRosterCell.h"
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "testing/WardFolder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Ends the service through its own Destroy call, where unique_ptr would otherwise use a plain
// delete, whichever return main takes.
struct ServiceDeleter
{
    void operator()(svc::ScheduleService* service) const { service->Destroy(1); }
};

// Milliseconds of the best and the median of the runs.
void measure(const char* what, int runs, const std::function<bool()>& act)
{
    // Needs at least one run, since front() of an empty vector is undefined. For an even count the
    // median is the upper of the two middle values: 20 runs read times[10], and 2 runs read
    // times[1], the slower one.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        if (!act()) {
            std::printf("%s: failed\n", what);
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%-44s best %8.2f ms   median %8.2f ms   (%d runs)\n", what, times.front(),
                times[times.size() / 2], runs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool quick = false;
    int staffCount = 60;
    // Any argument other than --quick is read as the staff count, and the last one wins. atoi
    // gives 0 for text without a number, which max raises to 1.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            staffCount = std::max(1, std::atoi(argv[i]));
    }
    const int runs = quick ? 2 : 20;
    // Messages go to the output and are answered with 1 at once, so no dialog can hold up a timed
    // run.
    svc::setMessageBoxHandler([](plat::HWND, const QString& text, const QString&, plat::UINT) {
        std::printf("message: %s\n", qPrintable(text));
        return 1;
    });

    // Declared before the service, so it is destroyed after it: the folder and its files outlast
    // the service that uses them.
    QTemporaryDir data;
    QDir(data.path()).mkpath(QStringLiteral("common"));
    std::unique_ptr<svc::ScheduleService, ServiceDeleter> service(new svc::ScheduleService);
    if (!service->SetDataFolder(data.path()))
        return 1;
    vtest::WardFolder folder(*service);
    const int ward = folder.addWard(vtest::WardSettings{});
    for (int s = 0; s < staffCount; ++s)
        folder.addStaff(QStringLiteral("職員%1").arg(s), ward, vtest::packed(2000, 1, 1));
    const PackedDate date = vtest::packed(2024, 5, 10);

    // Three months of period files with a duty in every cell.
    if (!service->OpenWard(ward, date, QString(), 0))
        return 1;
    // The codes repeat along days and positions, so neighbouring cells differ. Day 3, position 5
    // gets duty 100 + 8 % 7 = 101 and, because 3 is a multiple of 3, also actual 100 + 8 % 5 =
    // 103.
    for (int day = 0; day < service->GetDayCount(); ++day) {
        for (int position = 0; position < service->GetStaffCount(); ++position) {
            CoRosterCell* cell = service->GetCell(day, position);
            cell->SetDuty(100 + (day + position) % 7);
            if (day % 3 == 0)
                cell->SetActual(100 + (day + position) % 5);
        }
    }
    // Has to come before the sizes are printed, because they are read from the saved files in the
    // folder.
    if (!service->SaveWard(QString(), QString(), 0, 1))
        return 1;
    std::printf("ward of %d staff, %d days over three periods, period files of %lld, %lld and %lld bytes\n",
                service->GetStaffCount(), service->GetDayCount(),
                QFileInfo(data.path() + QStringLiteral("/ward/20240401.xml")).size(),
                QFileInfo(data.path() + QStringLiteral("/ward/20240501.xml")).size(),
                QFileInfo(data.path() + QStringLiteral("/ward/20240601.xml")).size());

    measure("open (master data, modules, three periods)", runs,
            [&] { return service->OpenWard(ward, date, QString(), 0) == 1; });
    measure("save, one cell changed in each period", runs, [&] {
        // The first staff position gets duties 101, 102 and 103, one for each value of p.
        for (int p = 0; p < 3; ++p)
            service->GetCell(service->GetPeriodInfo(4 + p) + 1, 0)->SetDuty(101 + p);
        return service->SaveWard(QString(), QString(), 0, 0) == 1;
    });
    measure("save, every row of every period rewritten", runs, [&] {
        // The marking is inside the timed function, so its cost counts towards the result.
        for (int p = 0; p < 3; ++p)
            service->period(p)->GetRoster()->MarkModified();
        return service->SaveWard(QString(), QString(), 0, 1) == 1;
    });
    measure("temporary save with conditions", runs, [&] {
        return service->SaveWard(QStringLiteral("Temp\\20240501_1.xml"), QStringLiteral("案"), 1, 0) == 1;
    });
    service->CloseWard();
    return 0;
}
