// The roster sheet's preview: how long one page of a 60-staff month takes to draw at 300 dots
// per inch on the PDF file printer, with group columns, staff and day sums, seal boxes and a
// duty in every half of every cell. Prints the preparation and the median and worst time of a
// page per page of the sheet.
// Usage: sheet_bench [--quick]
#include "platform/printing/Printers.h"
#include "plugins/papers/tests/SheetFixture.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace sheettest;

constexpr int kStaff = 60, kDuties = 6, kTeams = 50;

void buildWard(SheetWard& ward, CoRosterPaper& paper)
{
    static const char16_t* names[kDuties] = {u"日勤", u"早番", u"遅番", u"準夜", u"深夜", u"休み"};
    for (int d = 0; d < kDuties; ++d)
        ward.duty(3 + d, names[d], QStringView(names[d]).left(1));
    ward.groupSet(kTeams, u"チーム", {{1, u"A"}, {2, u"B"}});
    for (int s = 0; s < kStaff; ++s)
        ward.staff(100 + s, QStringLiteral("職員%1").arg(s + 1)).member(100 + s, kTeams, 1 + s % 2);
    for (int d = 0; d < ward.periodLength(1); ++d)
        for (int s = 0; s < kStaff; ++s) {
            ward.plan(ward.periodDay(d), 100 + s, 3 + (s + d) % kDuties);
            if ((s + d) % 7 == 0)
                ward.actual(ward.periodDay(d), 100 + s, 3 + (s + d + 1) % kDuties);
        }
    CoPrtWording& w = paper.wording();
    w.PrtGroup = {kTeams};
    w.PrtNumber = 1;
    // Short names and three sums leave an upright A4's day columns wide enough to read.
    w.StaffChars = 6;
    w.FootUpName = QStringLiteral("備考");
    for (int d = 0; d < 3; ++d) {
        addSum(paper.daySums(), QString::fromUtf16(names[d]), {3 + d});
        addSum(paper.staffSums(), QString::fromUtf16(names[d]), {3 + d}).SumItem =
            QString::fromUtf16(names[d]);
    }
    for (const char16_t* seal : {u"師長", u"主任"}) {
        CoItem* item = nullptr;
        paper.seals().AddNew(&item);
        static_cast<CoPrtSeal*>(item)->Name = QString::fromUtf16(seal);
    }
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const int rounds = quick ? 1 : 15;
    // The PDF file printer alone: the same page on every machine.
    plat::detail::setSystemPrintersShown(false);
    plat::detail::setSimulatedPrinters({});

    SheetWard ward;
    PaperPtr paper = sheet(ward);
    buildWard(ward, *paper);
    SheetContext context;
    const auto start = Clock::now();
    if (!paper->PreparePrinting(&context)) {
        std::fprintf(stderr, "the sheet was not prepared\n");
        return 1;
    }
    std::printf("prepare: %.1f ms, %d staff, %d pages\n", ms(Clock::now() - start), kStaff,
                context.GetMaxPage());
    for (int page = 1; page <= context.GetMaxPage(); ++page) {
        std::vector<double> times;
        for (int r = 0; r < rounds; ++r) {
            const auto begin = Clock::now();
            const QImage image = drawPage(*paper, context, page);
            times.push_back(ms(Clock::now() - begin));
            if (image.isNull()) {
                std::fprintf(stderr, "page %d was not drawn\n", page);
                return 1;
            }
        }
        std::sort(times.begin(), times.end());
        std::printf("page %d: median %.1f ms, worst %.1f ms (%d rounds)\n", page, times[times.size() / 2],
                    times.back(), rounds);
    }
    return 0;
}
