// The report of a real run of each search, read back as a browser reads it: its sections, the
// step count with separators, the conditions' CPU times, names with "<" and "&" shown as text and
// an item out of use in silver.
#include "core/model/CoCalcProgress.h"
#include "plugins/engines/common/EngineReport.h"
#include "plugins/engines/tests/SearchFixture.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginereportruntest {

using namespace searchtest;
using enginetest::make;
using enginetest::Sets;
using vtest::FakeWard;

namespace {

constexpr int kDay = 3, kNight = 4, kLate = 5;
constexpr int kSeed = 123456;

// A condition that costs next to nothing: its CPU time rounds down to 0 ms.
class IdleItem : public CoConditionItem
{
  public:
    explicit IdleItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int Evaluate(CalcContext*, CalcWork*) override { return 1; }
    int EvaluateChange(CalcContext*, CalcWork*) override { return CALC_UNCHANGED; }
};

// A condition slow on the full evaluations a run times (one in 16, the first among them) and
// quick on the others, as one run with cold caches after the machine ran something else.
class SlowWhenTimedItem : public CoConditionItem
{
  public:
    explicit SlowWhenTimedItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    BOOL Clone(CoItem**) const override { return 0; }
    BOOL CopyFrom(const CoItem*) override { return 0; }
    int Evaluate(CalcContext*, CalcWork*) override
    {
        if (m_calls++ % 16 == 0) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        return 1;
    }
    int EvaluateChange(CalcContext*, CalcWork*) override { return CALC_UNCHANGED; }

  private:
    unsigned m_calls = 0;
};

struct Ward
{
    FakeWard ward;
    CoItemPtr<Sets> sets = make<Sets>(&ward);
    explicit Ward(bool slowWhenTimed = false)
    {
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜").duty(kLate, u"遅出", u"遅");
        for (int id = 10; id < 22; ++id)
            ward.staff(id, u"職員");
        auto* days = sets->add(QStringLiteral("人数<勤&務>"));
        auto* nights = days->add<toy::ToyHeadcount>(kNight, 1, 2);
        nights->SetLevel(0);
        nights->SetName(QStringLiteral("<Duty>4</Duty>は1～2人"));
        nights->SetSubName(QStringLiteral("A<B&C"));
        auto* dayShift = days->add<toy::ToyHeadcount>(kDay, 4, 6);
        dayShift->SetLevel(1);
        dayShift->SetName(QStringLiteral("日勤は4～6人"));
        auto* unused = days->add<toy::ToyHeadcount>(kLate, 1, 1);
        unused->SetLevel(2);
        unused->SetName(QStringLiteral("使わない条件"));
        unused->SetIsUse(0);
        auto* caps = sets->add(QStringLiteral("上限"));
        caps->add<toy::ToyRowCap>(kNight, 3, toy::Mistake::None)->SetLevel(1);
        auto* idle = caps->add<IdleItem>();
        idle->SetLevel(2);
        idle->SetName(QStringLiteral("何もしない"));
        // Never kept, so a search that goes on until nothing is broken runs until stopped.
        auto* never = caps->add<toy::ToyHeadcount>(kLate, 20, 20);
        never->SetLevel(2);
        never->SetName(QStringLiteral("遅出は20人"));
        if (slowWhenTimed) {
            auto* slow = caps->add<SlowWhenTimedItem>();
            slow->SetLevel(2);
            slow->SetName(QStringLiteral("時々遅い"));
        }
    }
};

QString readReport(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 2 || std::uint8_t(bytes[0]) != 0xFF || std::uint8_t(bytes[1]) != 0xFE)
        return {};
    QString out;
    for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
        out += QChar(char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
    return out;
}

// The lines of the page as a browser shows them.
QStringList shownLines(QTextDocument& page)
{
    return page.toPlainText().split(u'\n');
}

// The colour of the text that shows the words.
QColor colourOf(QTextDocument& page, const QString& words)
{
    for (QTextBlock b = page.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(words))
                return it.fragment().charFormat().foreground().color();
    return {};
}

template <class E> void runUntilThousandSteps(E& engine)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    CalcFigures figures;
    while (engine.GetFigures(&figures) && figures.Steps < 1000 && engine.IsRunning() &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    engine.Stop();
}

// A non-stop run of the search on the ward, stopped after a thousand steps, and its figures.
template <class E> void runThousandSteps(Ward& w, CoItemPtr<E>& engine, CalcFigures& figures)
{
    engine = makeEngine<E>(&w.ward, kSeed);
    engine->gated = false;
    engine->normalPriority = true;
    engine->SetIsNonStop(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    runUntilThousandSteps(*engine);
    ASSERT_EQ(engine->GetFigures(&figures), 1);
    ASSERT_GE(figures.Steps, 1000) << "the search took its steps";
}

template <class E> void checkReport(const char* name, bool conditionTimes)
{
    SCOPED_TRACE(name);
    Ward w;
    CoItemPtr<E> engine;
    CalcFigures figures;
    ASSERT_NO_FATAL_FAILURE(runThousandSteps(w, engine, figures));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("20240401-1.htm"));
    ASSERT_EQ(engine->WriteReport(path, 0), 1);
    const QString html = readReport(path);
    ASSERT_FALSE(html.isEmpty());
    QTextDocument page;
    page.setHtml(html);
    const QStringList lines = shownLines(page);
    EXPECT_EQ(page.metaInformation(QTextDocument::DocumentTitle), QString::fromUtf8(name) + " 計算結果");

    // The summary, in order.
    const CalcRun& run = *engine->Run();
    const QString start = run.StartTime().toString(QStringLiteral("yyyy年M月d日 H時m分s秒"));
    const QString end = run.EndTime().toString(QStringLiteral("yyyy年M月d日 H時m分s秒"));
    const QString cpu = report::cpuTimeText(figures.CpuTime);
    const QStringList summary = {QString::fromUtf8(name) + " 計算結果",
                                 QStringLiteral("2024年4月1日からの勤務表"),
                                 QStringLiteral("開始時刻 ") + start,
                                 QStringLiteral("終了時刻 ") + end,
                                 QStringLiteral("総ステップ数 ") + report::groupThousands(figures.Steps),
                                 QStringLiteral("内部計算時間 ") + cpu};
    ASSERT_GE(lines.size(), summary.size());
    EXPECT_EQ(lines.mid(0, summary.size()), summary);
    static const QRegularExpression grouped(QStringLiteral("^総ステップ数 \\d{1,3}(,\\d{3})+$"));
    EXPECT_TRUE(grouped.match(lines[4]).hasMatch()) << lines[4].toStdString();
    EXPECT_EQ(QString(lines[4]).remove(u',').mid(7).toInt(), figures.Steps);
    // Without the period's counts, the run's own figures alone, named for what they count: those of
    // the roster the window shows once the run has ended, as its level labels give them.
    EXPECT_EQ(lines.value(6), QStringLiteral("違反の量（人数・回数の合計、期間後の日も含む）"));
    CoCalcProgress shown;
    ASSERT_EQ(engine->GetProgress(&shown, 0), 1);
    EXPECT_EQ(lines.mid(7, 3), (QStringList{QStringLiteral("絶対！ %1").arg(shown.GetBreak(0)),
                                            QStringLiteral("できれば %1").arg(shown.GetBreak(1)),
                                            QStringLiteral("可能なら… %1").arg(shown.GetBreak(2))}));
    EXPECT_EQ(lines.value(10), QStringLiteral("使用した乱数の種 123456")) << "the seed without separators";

    // The conditions' CPU times: one line per evaluated condition and the rest.
    const std::int64_t total = figures.CpuTime / 10000;
    const qsizetype timesAt = lines.indexOf(QStringLiteral("各条件評価時間"));
    EXPECT_EQ(timesAt >= 0, conditionTimes && total > 0);
    if (timesAt >= 0) {
        std::int64_t spent = 0;
        const auto& conditions = run.Conditions();
        ASSERT_EQ(conditions.size(), 5u) << "the item out of use is not evaluated";
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            const std::int64_t u = conditions[i].cpuTime / 10000;
            spent += u;
            QTextDocument fragment;
            fragment.setHtml(w.ward.FormatMarkup(conditions[i].item->GetName(), 1));
            const QString shown = fragment.toPlainText();
            EXPECT_EQ(lines.value(timesAt + 1 + qsizetype(i)),
                      QStringLiteral("%1(ms) %2(%) %3").arg(u).arg(u * 100 / total).arg(shown));
            if (conditions[i].item->GetName() == QStringLiteral("何もしない") && u == 0) {
                EXPECT_EQ(lines.value(timesAt + 1 + qsizetype(i)), QStringLiteral("0(ms) 0(%) 何もしない"));
            }
        }
        // The conditions' times are parts of the run's.
        EXPECT_LE(spent, total);
        EXPECT_EQ(lines.value(timesAt + 6),
                  QStringLiteral("%1(ms) %2(%) 残り").arg(total - spent).arg((total - spent) * 100 / total));
    }

    // Every condition with its level, names as text, the item out of use in silver. A picture
    // (the level's, the duty's) reads as one object character; this parser drops the full-width
    // space before the level's picture as white space.
    const QString pic = QString(QChar(0xFFFC));
    const qsizetype setAt = lines.indexOf(QStringLiteral("■人数<勤&務>"));
    ASSERT_GE(setAt, 0) << page.toPlainText().toStdString();
    const QStringList conditionLines = {pic + QStringLiteral(" ") + pic +
                                            QStringLiteral("夜勤は1～2人（A<B&C）"),
                                        pic + QStringLiteral(" 日勤は4～6人"),
                                        pic + QStringLiteral(" 使わない条件"),
                                        QStringLiteral("■上限"),
                                        pic + QStringLiteral(" toy 4"),
                                        pic + QStringLiteral(" 何もしない"),
                                        pic + QStringLiteral(" 遅出は20人")};
    EXPECT_EQ(lines.mid(setAt + 1, conditionLines.size()), conditionLines);
    EXPECT_TRUE(html.contains(QStringLiteral("■人数&lt;勤&amp;務&gt;<BR>\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("（A&lt;B&amp;C）<BR>\r\n")));
    EXPECT_EQ(colourOf(page, QStringLiteral("使わない条件")), QColor(192, 192, 192));
    EXPECT_NE(colourOf(page, QStringLiteral("日勤は4～6人")), QColor(192, 192, 192));
}

} // namespace

TEST(EngineReportRun, TheIslandSearchReportsItsRunAndItsConditionTimes)
{
    checkReport<Ulmaro>("Quessa", true);
}

TEST(EngineReportRun, TheAlternatingSearchReportsItsRunAndItsConditionTimes)
{
    checkReport<Hessaly>("Tamrin", true);
}

TEST(EngineReportRun, TheWorstCellSearchReportsItsRunWithoutConditionTimes)
{
    checkReport<Kornat>("Belloc", false);
}

// The conditions' times are parts of the run's: however the timed evaluations stand for the
// others, they add up to no more than the run's CPU time, and the rest is never negative.
TEST(EngineReportRun, TheConditionTimesFitWithinTheRunsTime)
{
    Ward w(true);
    CoItemPtr<Ulmaro> engine;
    CalcFigures figures;
    ASSERT_NO_FATAL_FAILURE(runThousandSteps(w, engine, figures));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20240401-1.htm"));
    ASSERT_EQ(engine->WriteReport(path, 0), 1);
    QTextDocument page;
    page.setHtml(readReport(path));
    const QStringList lines = shownLines(page);
    const qsizetype timesAt = lines.indexOf(QStringLiteral("各条件評価時間"));
    ASSERT_GE(timesAt, 0) << page.toPlainText().toStdString();
    const std::int64_t total = figures.CpuTime / 10000;
    std::int64_t spent = 0;
    static const QRegularExpression line(QStringLiteral("^(-?\\d+)\\(ms\\) (-?\\d+)\\(%\\) (.*)$"));
    for (qsizetype i = timesAt + 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = line.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        if (m.captured(3) == QStringLiteral("残り")) {
            EXPECT_GE(m.captured(1).toLongLong(), 0) << page.toPlainText().toStdString();
            EXPECT_EQ(m.captured(1).toLongLong(), total - spent);
            break;
        }
        spent += m.captured(1).toLongLong();
    }
    EXPECT_GT(spent, 0) << "the slow condition's time shows";
    EXPECT_LE(spent, total) << page.toPlainText().toStdString();
}

TEST(EngineReportRun, TheWorstCellSearchWritesNoReportOfItsViewMode)
{
    Ward w;
    auto engine = makeEngine<Kornat>(&w.ward, kSeed);
    engine->gated = false;
    engine->SetViewNoDuty(1);
    ASSERT_EQ(engine->Start(nullptr, w.sets.get()), 1);
    enginetest::waitForEnd(engine.get());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20240401-1.htm"));
    EXPECT_EQ(engine->WriteReport(path, 0), 0);
    EXPECT_FALSE(QFile::exists(path));
    engine->SetViewNoDuty(0);
    EXPECT_EQ(engine->WriteReport(path, 0), 1) << "the same run, out of view mode";
}

} // namespace enginereportruntest
