// The engine's HTML report: its number texts, the summary and condition lines as the run and
// the sets give them, escaped names, and files that never replace an older report.
#include "plugins/engines/common/EngineReport.h"
#include "core/model/CoDate.h"
#include "plugins/engines/common/tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <limits>

// A namespace of its own: the test files of an area compile together as one unit.
namespace enginereporttest {

using namespace enginetest;
using vtest::FakeWard;

namespace {

// Puts the characters together from byte pairs, low byte first, so the check does not depend on
// the machine's own byte order. The byte order mark stays in the text as its first character, and
// an odd last byte is ignored. A file that can't be opened gives a text no test expects.
QString readUtf16(const QString& path, QByteArray* raw = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing)");
    const QByteArray bytes = file.readAll();
    if (raw)
        *raw = bytes;
    QString out;
    // The casts matter where char is signed: a byte 0xFF would widen to -1 and its set bits would
    // cover the high byte. With them FF FE becomes 0xFEFF.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(char16_t(std::uint8_t(bytes[i]) | (std::uint8_t(bytes[i + 1]) << 8)));
    return out;
}

report::RunSummary sampleRun()
{
    report::RunSummary run;
    run.beginDate = CoDate(2024, 5, 1).Pack();
    run.start = QDateTime(QDate(2024, 4, 20), QTime(9, 5, 7));
    run.end = QDateTime(QDate(2024, 4, 20), QTime(10, 0, 0));
    run.steps = 1200000;
    // CPU times count units of 100 ns, 10000 to the millisecond, so this is 83456 ms, shown as
    // 1:23.456.
    run.cpuTime = std::int64_t(83456) * 10000;
    run.levels[0] = 0;
    run.levels[1] = 12;
    run.levels[2] = 1234;
    run.seed = 123456;
    run.conditionTimes = true;
    // Both times end in 9999 units, just short of another millisecond, to show that fractions are
    // cut and not rounded: 40000 ms and 0 ms.
    run.conditions = {{QStringLiteral("夜勤の人数"), std::int64_t(40000) * 10000 + 9999},
                      {QStringLiteral("安い条件"), 9999}};
    return run;
}

} // namespace

TEST(EngineReport, NumberTexts)
{
    // Negative numbers stand in parentheses instead of taking a minus sign. The smallest 64-bit
    // value has no positive counterpart in its type, so that case fails if the code simply negates
    // the number before grouping it.
    struct Case
    {
        std::int64_t value;
        const char* grouped;
    } cases[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1,000"},
                 {1200000, "1,200,000"},
                 {2147483647, "2,147,483,647"},
                 {-1234, "(1,234)"},
                 {std::numeric_limits<std::int64_t>::min(), "(9,223,372,036,854,775,808)"}};
    for (const Case& c : cases)
        EXPECT_EQ(report::groupThousands(c.value), QString::fromUtf8(c.grouped)) << c.value;

    // Fractions of a millisecond are cut, so 9999 units still read 0.000. Minutes are not carried
    // into hours: 61 minutes and 5 ms read 61:00.005.
    struct Time
    {
        std::int64_t cpu;
        const char* text;
    } times[] = {{0, "0:00.000"},
                 {9999, "0:00.000"},
                 {10000, "0:00.001"},
                 {std::int64_t(83456) * 10000, "1:23.456"},
                 {std::int64_t(59999) * 10000, "0:59.999"},
                 {std::int64_t(61 * 60000 + 5) * 10000, "61:00.005"}};
    for (const Time& t : times)
        EXPECT_EQ(report::cpuTimeText(t.cpu), QString::fromUtf8(t.text)) << t.cpu;
}

TEST(EngineReport, SummaryLinesInOrderWithSeparatorsOnlyInTheStepCount)
{
    FakeWard ward;
    // The page gets no sets here. The condition times still appear, because they come from the
    // run's summary and not from the sets.
    const report::RunSummary run = sampleRun();
    const QString page = report::reportHtml(&ward, QStringLiteral("Quessa"), &run, nullptr);
    // The percentages are cut as well: 40000 of 83456 is 47.9, shown as 47. The last line is what
    // remains of the whole milliseconds, 83456 - 40000 - 0 = 43456, or 52 percent; the raw units
    // would leave 43454. The shares shown therefore add up to 99 and not to 100.
    const QString expected = QStringLiteral("\uFEFF<html>\r\n<head>\r\n<title>Quessa 計算結果</title>\r\n"
                                            "</head>\r\n<body>\r\n"
                                            "Quessa 計算結果<BR>\r\n"
                                            "2024年5月1日からの勤務表<BR>\r\n"
                                            "開始時刻 2024年4月20日 9時5分7秒<BR>\r\n"
                                            "終了時刻 2024年4月20日 10時0分0秒<BR>\r\n"
                                            "総ステップ数 1,200,000<BR>\r\n"
                                            "内部計算時間 1:23.456<BR>\r\n"
                                            "違反の量（人数・回数の合計、期間後の日も含む）<BR>\r\n"
                                            "絶対！ 0<BR>\r\n"
                                            "できれば 12<BR>\r\n"
                                            "可能なら… 1234<BR>\r\n"
                                            "使用した乱数の種 123456<BR>\r\n"
                                            "<BR>各条件評価時間<BR>\r\n"
                                            "40000(ms) 47(%) 夜勤の人数<BR>\r\n"
                                            "0(ms) 0(%) 安い条件<BR>\r\n"
                                            "43456(ms) 52(%) 残り<BR><BR>\r\n"
                                            "</body>\r\n</html>\r\n");
    EXPECT_EQ(page, expected);
}

// The period's counts as the check gives them come first, under their own heading; the run's own
// figures follow under theirs, so no number stands without saying what it counts.
TEST(EngineReport, ThePeriodsCountsAsTheCheckCountsThemComeBeforeTheRunsOwn)
{
    FakeWard ward;
    report::RunSummary run = sampleRun();
    // The period's counts are printed only with this flag set. Its 9 and 27 differ from the run's
    // 12 and 1234, so figures under the wrong heading would be noticed.
    run.periodCounted = true;
    run.period[0] = 0;
    run.period[1] = 9;
    run.period[2] = 27;
    const QString page = report::reportHtml(&ward, QStringLiteral("Belloc"), &run, nullptr);
    EXPECT_TRUE(page.contains(QStringLiteral("内部計算時間 1:23.456<BR>\r\n"
                                             "最良の勤務表の違反（違反一覧と同じ、期間内の件数）<BR>\r\n"
                                             "絶対！ 0<BR>\r\n"
                                             "できれば 9<BR>\r\n"
                                             "可能なら… 27<BR>\r\n"
                                             "違反の量（人数・回数の合計、期間後の日も含む）<BR>\r\n"
                                             "絶対！ 0<BR>\r\n"
                                             "できれば 12<BR>\r\n"
                                             "可能なら… 1234<BR>\r\n"
                                             "使用した乱数の種 123456<BR>\r\n")))
        << page.toStdString();
}

TEST(EngineReport, TheConditionTimesOnlyForSearchesThatKeepThemAndAfterSomeCpuTime)
{
    FakeWard ward;
    // The shares are parts of the run's whole milliseconds. A CPU time of 9999 units is cut to 0
    // ms and leaves nothing to divide by, so the list is left out just as for a time of 0.
    struct Case
    {
        const char* what;
        std::int64_t cpuTime;
        bool conditionTimes;
        bool listed;
    } cases[] = {
        {"a run with CPU time", std::int64_t(83456) * 10000, true, true},
        {"under one millisecond", 9999, true, false},
        {"no CPU time", 0, true, false},
        {"a search without times", std::int64_t(83456) * 10000, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        report::RunSummary run = sampleRun();
        run.cpuTime = c.cpuTime;
        run.conditionTimes = c.conditionTimes;
        const QString page = report::reportHtml(&ward, QStringLiteral("Quessa"), &run, nullptr);
        EXPECT_EQ(page.contains(QStringLiteral("各条件評価時間")), c.listed);
        EXPECT_EQ(page.contains(QStringLiteral("残り")), c.listed);
        // The seed line stands before the list of times and has to be there whether the list
        // follows or not.
        EXPECT_TRUE(page.contains(QStringLiteral("使用した乱数の種 123456<BR>\r\n")));
    }
    // Without a run only the frame and the conditions.
    const QString bare = report::reportHtml(&ward, QStringLiteral("Belloc"), nullptr, nullptr);
    EXPECT_EQ(bare, QStringLiteral("\uFEFF<html>\r\n<head>\r\n<title>Belloc 計算結果</title>\r\n</head>\r\n"
                                   "<body>\r\n</body>\r\n</html>\r\n"));
}

TEST(EngineReport, ConditionsWithLevelsSubNamesAndItemsOutOfUseEveryNameEscaped)
{
    FakeWard ward;
    // The duty's name holds angle brackets itself, so it must be escaped when it takes the place
    // of the Duty tag.
    ward.duty(4, u"夜<勤>", u"夜");
    auto sets = make<Sets>(&ward);
    // Names are plain text even where they look like HTML: the entity in this one has its
    // ampersand escaped again and comes out as &amp;amp; on the page.
    auto* first = sets->add(QStringLiteral("人数 <b>&amp;"));
    auto* used = first->add<toy::ToyHeadcount>(4, 1, 2);
    used->SetLevel(0);
    // Two things meet in this name: the Duty tag is markup and turns into the duty's picture and
    // name, while the &lt; is text and must reach the reader as those four characters.
    used->SetName(QStringLiteral("<Duty>4</Duty>は&lt;1人"));
    used->SetSubName(QStringLiteral("A<B&C"));
    auto* unused = first->add<toy::ToyHeadcount>(4, 1, 2);
    unused->SetLevel(2);
    unused->SetName(QStringLiteral("使わない"));
    unused->SetIsUse(0);
    sets->add(QStringLiteral("空"));

    const QString page = report::reportHtml(&ward, QStringLiteral("Tamrin"), nullptr, sets.get());
    // The ward's own formatter supplies the level pictures, so this test fixes only where they
    // stand. The assertion below makes sure the tag really became a picture; otherwise two
    // unexpanded texts could agree.
    const QString level0 = ward.FormatMarkup(QStringLiteral("　<Level>0</Level>"), 1);
    const QString level2 = ward.FormatMarkup(QStringLiteral("　<Level>2</Level>"), 1);
    ASSERT_TRUE(level0.startsWith(u'　') && level0.contains(QStringLiteral("<IMG"))) << level0.toStdString();
    const QString expected = QStringLiteral("<body>\r\n■人数 &lt;b&gt;&amp;amp;<BR>\r\n") + level0 +
                             QStringLiteral("<IMG alt=\"夜\" src=\"../Bitmaps/DUTY4.bmp\" align=middle>"
                                            "夜&lt;勤&gt;は&amp;lt;1人（A&lt;B&amp;C）<BR>\r\n") +
                             level2 +
                             QStringLiteral("<FONT color=Silver>使わない</FONT><BR>\r\n■空<BR>\r\n</body>");
    EXPECT_TRUE(page.contains(expected)) << page.toStdString();
}

TEST(EngineReport, NextNamesOfASeries)
{
    // A number after the last hyphen is raised by one, and 9 becomes 10. A name without such a
    // number gets -2 added, also when it ends in a bare hyphen, hence the double one. The dot in
    // the folder a.b must not be taken for the start of an extension.
    struct Case
    {
        const char* path;
        const char* next;
    } cases[] = {{"/d/Report/20240501-1.htm", "/d/Report/20240501-2.htm"},
                 {"/d/Report/20240501-9.htm", "/d/Report/20240501-10.htm"},
                 {"/d/Report/20240501.htm", "/d/Report/20240501-2.htm"},
                 {"/d/Report/20240501-.htm", "/d/Report/20240501--2.htm"},
                 {"/d/Report/report", "/d/Report/report-2"},
                 {"/d/a.b/run-3", "/d/a.b/run-4"}};
    for (const Case& c : cases)
        EXPECT_EQ(report::nextReportName(QString::fromUtf8(c.path)), QString::fromUtf8(c.next)) << c.path;
}

TEST(EngineReport, AFileIsUtf16WithItsMarkAndNeverReplacesAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("20240501-1.htm"));
    const QString text = QStringLiteral("\uFEFF<html>\r\n夜勤</html>\r\n");
    // The answer is the path really written, which differs from the one asked for when that name
    // is taken.
    EXPECT_EQ(report::writeNewReport(first, text), first);
    QByteArray raw;
    EXPECT_EQ(readUtf16(first, &raw), text);
    ASSERT_GE(raw.size(), 4);
    EXPECT_EQ(std::uint8_t(raw[0]), 0xFF);
    EXPECT_EQ(std::uint8_t(raw[1]), 0xFE);
    // The text's length includes the byte order mark, so the mark's two bytes are already in the
    // product.
    EXPECT_EQ(raw.size(), text.size() * 2) << "two bytes a character, no terminator";

    // Taken names give way to the next numbers; the older reports stay as they were.
    EXPECT_EQ(report::writeNewReport(first, QStringLiteral("second")),
              dir.filePath(QStringLiteral("20240501-2.htm")));
    // The same first name is asked for again. Both -1 and -2 exist by now, so the search for a
    // free number has to go past more than one file.
    EXPECT_EQ(report::writeNewReport(first, QStringLiteral("third")),
              dir.filePath(QStringLiteral("20240501-3.htm")));
    EXPECT_EQ(readUtf16(first), text);
    EXPECT_EQ(readUtf16(dir.filePath(QStringLiteral("20240501-2.htm"))), QStringLiteral("second"));
    EXPECT_EQ(readUtf16(dir.filePath(QStringLiteral("20240501-3.htm"))), QStringLiteral("third"));

    // A folder that is not there: nothing is written, and no folder is made.
    const QString lost = dir.filePath(QStringLiteral("missing/20240501-1.htm"));
    // An empty path is the sign of failure; callers have to test for it before they use the name.
    EXPECT_TRUE(report::writeNewReport(lost, text).isEmpty());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());
}

TEST(EngineReport, AnEngineWritesOnlyAfterAStartAndWithItsOwner)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("20240401-1.htm"));
    FakeWard ward;
    ward.duty(3, u"日勤", u"日").duty(4, u"夜勤", u"夜").staff(10, u"山田").staff(11, u"佐藤");
    auto sets = make<Sets>(&ward);
    sets->add(QStringLiteral("人数"))->add<toy::ToyHeadcount>(3, 1, 1)->SetLevel(1);

    // Declared after the ward and the sets, the engine is destroyed before them and never outlives
    // what it was given.
    auto engine = makeEngine(&ward, 50);
    EXPECT_EQ(engine->WriteReport(path, 0), 0) << "no run yet";
    EXPECT_FALSE(QFile::exists(path));
    engine->SetSeed(777);
    ASSERT_EQ(engine->Start(nullptr, sets.get()), 1);
    ASSERT_TRUE(waitForEnd(engine.get()));
    EXPECT_EQ(engine->WriteReport(path, 0), 1);
    const QString page = readUtf16(path);
    EXPECT_TRUE(page.contains(QStringLiteral("試験探索 計算結果<BR>\r\n2024年4月1日からの勤務表<BR>")))
        << page.toStdString();
    // A count of 0 would make the next check say little. With a limit of 50 steps the number also
    // stays below 1000, so it can be compared without a thousands separator.
    ASSERT_GT(engine->Run()->StepCount(), 0);
    EXPECT_TRUE(page.contains(QStringLiteral("総ステップ数 %1<BR>").arg(engine->Run()->StepCount())));
    EXPECT_TRUE(page.contains(QStringLiteral("使用した乱数の種 777<BR>")));
    EXPECT_TRUE(page.contains(QStringLiteral("■人数<BR>")));

    // A second report of the same period takes the next number.
    EXPECT_EQ(engine->WriteReport(path, 0), 1);
    // The first file is read again to show that the second report left it alone.
    EXPECT_EQ(readUtf16(path), page);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("20240401-2.htm"))));

    // The run is still there, but without an owner WriteReport answers 0 and makes no file.
    engine->SetOwner(nullptr);
    EXPECT_EQ(engine->WriteReport(dir.filePath(QStringLiteral("x.htm")), 0), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.htm"))));
    engine->SetOwner(&ward);
}

} // namespace enginereporttest
