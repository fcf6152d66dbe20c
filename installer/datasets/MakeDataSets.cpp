// Writes the installer's setup files: the two-shift and the three-shift default data sets and
// the sample data folder, each through the service, then opens every ward again and checks that
// the sample's rosters break exactly the conditions the plan meant them to.
//
// Usage: make_data_sets SETUPFOLDER [--today YYYY-MM-DD]
//   SETUPFOLDER/DefaultData/２交代/Data, SETUPFOLDER/DefaultData/３交代/Data, SETUPFOLDER/サンプル;
//   the folder must not exist or be empty. --today: the day to make the data for (the sample's
//   current month holds it); by default the clock's.
#include "core/model/CoSection.h"
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "installer/datasets/DataSetWriter.h"
#include "installer/datasets/SampleCheck.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

void say(const QString& text)
{
    std::fprintf(stderr, "make_data_sets: %s\n", text.toUtf8().constData());
}

// The sample ward opened at the previous and at the current month gives the warnings planned.
bool checkSample(svc::ScheduleService& service, const QString& folder, const QDate& today)
{
    if (!service.SetDataFolder(folder) || !service.LoadSections())
        return false;
    CoSections* sections = nullptr;
    service.GetSections(&sections);
    const int ward = sections && sections->GetCount() > 0 ? sections->GetItem(0)->GetID() : 0;
    const QDate current(today.year(), today.month(), 1);
    std::optional<dataset::SampleRoster> plan;
    bool ok = true;
    for (const QDate& month : {current.addMonths(-1), current}) {
        if (!service.OpenWard(ward, CoDate(month.year(), month.month(), 1).Pack(), QString(), 1)) {
            say(QStringLiteral("サンプル病棟を開けません"));
            return false;
        }
        if (month == current)
            plan =
                dataset::planSample(today, [&](const QDate& d) { return dataset::plainWeekday(service, d); });
        std::map<QString, int> meant;
        for (const auto& p : plan ? plan->planned : std::vector<dataset::PlannedViolation>{})
            meant[p.item] = p.warnings;
        const std::map<QString, int> counted = dataset::countWarnings(service, 1);
        int total = 0;
        for (const auto& [item, count] : counted) {
            const int expected = meant.count(item) ? meant[item] : 0;
            total += count;
            if (count != expected) {
                say(QStringLiteral("%1年%2月の「%3」の違反が %4件です (%5件のはず)")
                        .arg(month.year())
                        .arg(month.month())
                        .arg(item)
                        .arg(count)
                        .arg(expected));
                ok = false;
            }
        }
        for (const auto& [item, count] : meant) {
            if (!counted.count(item)) {
                say(QStringLiteral("%1年%2月に「%3」の条件がありません")
                        .arg(month.year())
                        .arg(month.month())
                        .arg(item));
                ok = false;
            }
        }
        std::printf("サンプル病棟 %d年%d月: 条件 %d件、違反 %d件\n", month.year(), month.month(),
                    int(counted.size()), total);
        service.CloseWard();
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDate today = QDate::currentDate();
    if (argc == 4 && !std::strcmp(argv[2], "--today"))
        today = QDate::fromString(QString::fromLatin1(argv[3]), Qt::ISODate);
    if ((argc != 2 && argc != 4) || !today.isValid()) {
        std::fprintf(stderr, "usage: make_data_sets SETUPFOLDER [--today YYYY-MM-DD]\n");
        return 2;
    }
    svc::setMessageBoxHandler([](plat::HWND, const QString& text, const QString&, plat::UINT) {
        say(text);
        return 1;
    });
    const QDir setup(QFile::decodeName(argv[1]));
    const struct
    {
        QString folder;
        dataset::DataSetSpec spec;
        bool sample;
    } sets[] = {
        {setup.filePath(QStringLiteral("DefaultData/２交代/Data")), dataset::twoShiftSet(), false},
        {setup.filePath(QStringLiteral("DefaultData/３交代/Data")), dataset::threeShiftSet(), false},
        {setup.filePath(QStringLiteral("サンプル")), dataset::sampleSet(), true},
    };
    bool ok = true;
    for (const auto& s : sets) {
        // One service per data folder, as each program run has.
        auto* service = new svc::ScheduleService;
        service->Initialize();
        ok = ok && dataset::writeDataSet(*service, s.folder, s.spec, today, s.sample, say);
        ok = ok && (!s.sample || checkSample(*service, s.folder, today));
        service->Destroy(1);
        // The usage log module found beside the service logged this build's saves: a new data
        // folder starts without a log.
        QDir(s.folder + QStringLiteral("/Log")).removeRecursively();
    }
    svc::setMessageBoxHandler(nullptr);
    return ok ? 0 : 1;
}
