// The condition list's share of opening and scrolling the condition window: making the row
// painter (font and images), drawing all rows of 200 conditions once, drawing one screen page of
// rows again and again as a scroll does, and drawing one printed page of the condition list.
#include "app/conditions/ConditionPaper.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/tests/ConditionFixture.h"
#include "app/printing/PrintContext.h"
#include "platform/graphics/Dc.h"
#include "platform/printing/PrinterDc.h"
#include "platform/printing/Printers.h"
#include "testing/FakeWard.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace plat;

namespace {

using condtest::Rows;
using Row = Rows::Row;

// Computed from nanoseconds, so times well below a millisecond keep their fraction.
double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QApplication, which chooses its platform plugin when constructed. The
    // final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // --quick for a short run, or the number of conditions (200 by default).
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    // atoi yields 0 for text that is not a number, and max raises this to 1, so at least one
    // condition is made.
    const int conditions = quick ? 20 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int repeats = quick ? 3 : 200;

    // The condition texts made below refer to these ids: duties 3 and 4, staff 10 to 12, and group
    // set 5 with its items 1 and 2. An id changed here has to change there too.
    vtest::FakeWard ward;
    ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜").duty(5, u"準夜", u"準");
    ward.staff(10, u"山田").staff(11, u"佐藤").staff(12, u"鈴木");
    ward.groupSet(5, u"チーム", {{1, u"A班"}, {2, u"B班"}});
    const int kinds = 10;
    // Holds the sets while the rows carry only raw pointers to them, so it must outlive every use
    // of the rows. Being declared before them, it is destroyed after them.
    std::vector<CoItemPtr<condtest::NamedSet>> sets;
    Rows listRows;
    std::vector<Row>& rows = listRows.rows;
    for (int k = 0; k < kinds; ++k) {
        sets.emplace_back(new condtest::NamedSet(&ward, QStringLiteral("条件の種類 %1").arg(k + 1)));
        rows.push_back({CRF_SET | CRF_EXPANDED, sets.back().get(), nullptr});
        // The remainder goes to the first kinds, one each: 25 conditions give 3 items to each of
        // the first five kinds and 2 to the others. With fewer than 10 conditions the last kinds
        // have only their heading row.
        const int items = conditions / kinds + (k < conditions % kinds ? 1 : 0);
        for (int i = 0; i < items; ++i) {
            CoItem* made = nullptr;
            sets.back()->AddNew(&made);
            auto* item = static_cast<CoConditionItem*>(made);
            // The numbers vary with i, which restarts at 0 in each kind: i = 4 gives staff 11,
            // date 11 and a count of 5.
            item->SetName(QStringLiteral("<Duty>3,4</Duty>を<Staff>%1</Staff>さんに<Date>%2</Date>から月%3回")
                              .arg(10 + i % 3)
                              .arg(7 + i % 14)
                              .arg(i % 5 + 1));
            item->SetSubName(QStringLiteral("<GroupSet>5</GroupSet><GroupItem>1,2</GroupItem>"));
            item->SetMemo(QStringLiteral("メモ %1").arg(i));
            item->SetLevel(i % 3);
            item->SetIsUse(i % 7 != 0);
            // The only item of a kind gets both the first and the last flag.
            rows.push_back({CRF_ITEM | (i == 0 ? CRF_FIRST : 0) | (i == items - 1 ? CRF_LAST : 0),
                            sets.back().get(), item});
        }
    }

    QElapsedTimer t;
    t.start();
    ConditionRowPainter painter(&ward);
    const double make = ms(t);

    const auto columns = ConditionRowPainter::defaultColumns();
    const int h = painter.rowHeight();
    // Counts whole rows only. The row height must lie between 1 and 600, because this count is
    // also the divisor that places the rows below.
    const int pageRows = 600 / h;
    Bitmap surface(960, 600);
    Dc dc;
    dc.selectBitmap(surface);
    t.restart();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows beyond one page start again at the top, so each is drawn within the surface: with
        // 30 rows a page, the row with index 30 lands at y = 0 again.
        const RECT r{0, int(i % std::size_t(pageRows)) * h, 960, int(i % std::size_t(pageRows) + 1) * h};
        painter.DrawRow(dc, r, columns, rows[i].flags, rows[i].set, rows[i].item, {});
    }
    const double all = ms(t);

    t.restart();
    for (int n = 0; n < repeats; ++n) {
        // Each repeat starts one row further on, and the row index wraps at the end of the list,
        // so the average covers pages with different mixes of headings and items.
        const std::size_t first = std::size_t(n) % rows.size();
        for (int i = 0; i < pageRows; ++i) {
            const Row& row = rows[(first + std::size_t(i)) % rows.size()];
            painter.DrawRow(dc, RECT{0, i * h, 960, (i + 1) * h}, columns, row.flags, row.set, row.item, {});
        }
    }
    const double page = ms(t) / repeats;

    t.restart();
    int measured = 0;
    for (const Row& row : rows)
        measured = std::max<int>(measured, painter.MeasureRow(dc, columns, row.flags, row.set, row.item).cx);
    const double measure = ms(t);
    dc.selectBitmap(Bitmap(1, 1, 1));

    // One printed page at 300 dots per inch on a preview context of the PDF file printer.
    detail::setSystemPrintersShown(false);
    CoItemPtr<CoConditionPaper> paper{new CoConditionPaper(&ward)};
    paper->SetRows(&listRows);
    HDC preview = createPreviewDc(nullptr, nullptr);
    // Without a preview context these values reach the report unchanged, and the program still
    // returns 0.
    double printed = -1, drawing = 0;
    if (preview) {
        PrintInfo info;
        CPrintContext context(&info);
        const DOCINFO doc{QStringLiteral("bench"), QString()};
        StartDoc(preview, &doc);
        paper->BeginPrinting(preview, preview, &context);
        const int printRepeats = quick ? 1 : 10;
        // Two timers run here: t covers PrintPage alone and is summed in drawing, while whole also
        // takes in StartPage, EndPage and the clearing of the preview pages.
        QElapsedTimer whole;
        whole.start();
        for (int n = 0; n < printRepeats; ++n) {
            StartPage(preview);
            t.restart();
            paper->PrintPage(preview, preview, &context);
            drawing += ms(t);
            EndPage(preview);
            clearPreviewPages(preview);
        }
        printed = ms(whole) / printRepeats;
        drawing /= printRepeats;
        EndDoc(preview);
        DeleteDC(preview);
    }

    std::printf("condition rows: %d conditions, %zu rows of %d pixels, %d rows a screen page\n", conditions,
                rows.size(), h, pageRows);
    std::printf("  making the painter (font, images)  %8.2f ms\n", make);
    std::printf("  drawing every row once             %8.2f ms\n", all);
    std::printf("  measuring every row                %8.2f ms (widest %d pixels)\n", measure, measured);
    std::printf("  drawing one screen page of rows    %8.3f ms (average of %d)\n", page, repeats);
    std::printf(
        "  drawing one printed page           %8.2f ms (300 dpi; %.2f ms with the page's start and end)\n",
        drawing, printed);
    return 0;
}
