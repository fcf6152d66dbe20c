/*
 * Builds an engine's result page as HTML text and stores it in a file that did not exist before.
 * reportHtml puts the run's summary, if there is one, ahead of the list of conditions, and
 * writeNewReport encodes the text and looks for a free name with nextReportName. CPU times arrive
 * in 100 ns units and are cut to whole milliseconds before they are shown or compared.
 */
#include "plugins/engines/common/EngineReport.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "core/model/CoModuleCollection.h"
#include "platform/system/SharedFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace report {

namespace {

// Names of a series tried before a report gives up.
constexpr int kMaxTries = 10000;

// For plain text only. Condition names go through FormatMarkup instead, since they carry markup
// that escaping would turn into visible tags.
QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString timeLine(const char16_t* label, const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return QStringLiteral("%1 %2年%3月%4日 %5時%6分%7秒<BR>\r\n")
        .arg(QString::fromUtf16(label))
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(h.hour())
        .arg(h.minute())
        .arg(h.second());
}

// A share of the total in whole percent; 0 of nothing is 0.
std::int64_t percentOf(std::int64_t part, std::int64_t total)
{
    // The fraction is dropped: 199 of 1000 gives 19, so the listed shares can add up to less than
    // 100.
    return total > 0 ? part * 100 / total : 0;
}

void appendSummary(QString& out, CoScheduleInterface* service, const QString& engineName,
                   const RunSummary& run)
{
    out += escaped(engineName) + QStringLiteral(" 計算結果<BR>\r\n");
    const CoDate begin = CoDate::FromPacked(run.beginDate);
    out += QStringLiteral("%1年%2月%3日からの勤務表<BR>\r\n").arg(begin.Year).arg(begin.Month).arg(begin.Day);
    out += timeLine(u"開始時刻", run.start);
    out += timeLine(u"終了時刻", run.end);
    out += QStringLiteral("総ステップ数 %1<BR>\r\n").arg(groupThousands(run.steps));
    out += QStringLiteral("内部計算時間 %1<BR>\r\n").arg(cpuTimeText(run.cpuTime));
    const char16_t* const levelNames[3] = {u"絶対！", u"できれば", u"可能なら…"};
    const auto levelLines = [&](const int(&counts)[3]) {
        for (int level = 0; level < 3; ++level)
            out +=
                QStringLiteral("%1 %2<BR>\r\n").arg(QString::fromUtf16(levelNames[level])).arg(counts[level]);
    };
    // The check's count is the one the end of the run and F7 give; the run's own weighs each
    // condition's violations and looks past the period, so it is named for what it is.
    if (run.periodCounted) {
        out += QStringLiteral("最良の勤務表の違反（違反一覧と同じ、期間内の件数）<BR>\r\n");
        levelLines(run.period);
    }
    out += QStringLiteral("違反の量（人数・回数の合計、期間後の日も含む）<BR>\r\n");
    levelLines(run.levels);
    // The cast shows the seed as the signed number that the engine's setting holds: 4294967295
    // appears as -1.
    out += QStringLiteral("使用した乱数の種 %1<BR>\r\n").arg(qint32(run.seed));

    // From 100 ns units to milliseconds: 25000000 becomes 2500. A run shorter than one millisecond
    // gets no list of times.
    const std::int64_t total = run.cpuTime / 10000;
    if (!run.conditionTimes || total <= 0)
        return;
    out += QStringLiteral("<BR>各条件評価時間<BR>\r\n");
    std::int64_t spent = 0;
    for (const RunSummary::Condition& c : run.conditions) {
        const std::int64_t u = c.cpuTime / 10000;
        // Adds the rounded figure, not the exact one, so that the printed lines and the rest add
        // up to the total: with 2500 in all and conditions of 1200 and 800, the rest is 500, or 20
        // percent.
        spent += u;
        // The name is filled in last, because a later arg would take a percent sign and digit
        // inside it for a marker. The percent sign before the bracket has no digit and stays as
        // text.
        out += QStringLiteral("%1(ms) %2(%) %3<BR>\r\n")
                   .arg(u)
                   .arg(percentOf(u, total))
                   .arg(service->FormatMarkup(c.nameMarkup, 1));
    }
    const std::int64_t rest = total - spent;
    out += QStringLiteral("%1(ms) %2(%) 残り<BR><BR>\r\n").arg(rest).arg(percentOf(rest, total));
}

void appendConditions(QString& out, CoScheduleInterface* service, CoConditionSets* conditions)
{
    for (int s = 0; conditions && s < conditions->GetCount(); ++s) {
        const auto* set = static_cast<const CoConditionSet*>(conditions->GetItem(s));
        if (!set)
            continue;
        out += QStringLiteral("■%1<BR>\r\n").arg(escaped(set->GetName()));
        for (int i = 0; i < set->GetCount(); ++i) {
            const auto* item = static_cast<const CoConditionItem*>(set->GetItem(i));
            if (!item)
                continue;
            const bool inUse = item->GetIsUse() != 0;
            // Written before the FONT tag opens, so the level is not greyed along with the name of
            // a condition that is not in use.
            out += service->FormatMarkup(QStringLiteral("　<Level>%1</Level>").arg(item->GetLevel()), 1);
            if (!inUse)
                out += QStringLiteral("<FONT color=Silver>");
            out += service->FormatMarkup(item->GetName(), 1);
            if (const QString sub = item->GetSubName(); !sub.isEmpty())
                out += QStringLiteral("（%1）").arg(escaped(sub));
            if (!inUse)
                out += QStringLiteral("</FONT>");
            out += QStringLiteral("<BR>\r\n");
        }
    }
}

} // namespace

QString groupThousands(std::int64_t value)
{
    const bool negative = value < 0;
    // Through unsigned, so the most negative value has its digits too.
    std::uint64_t magnitude = negative ? 0 - std::uint64_t(value) : std::uint64_t(value);
    QString digits = QString::number(magnitude);
    // Goes from the right, so an insertion does not shift the places still to come: 1234567
    // becomes 1234,567 and then 1,234,567. Three digits or fewer stay as they are, and -1234 gives
    // (1,234).
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return negative ? QStringLiteral("(%1)").arg(digits) : digits;
}

QString cpuTimeText(std::int64_t cpuTime)
{
    const std::int64_t t = cpuTime / 10000;
    // Minutes, seconds and milliseconds; 7543210000 gives 12:34.321. Minutes are not carried into
    // hours, so two hours read 120:00.000.
    return QStringLiteral("%1:%2.%3")
        .arg(t / 60000)
        .arg(t / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(t % 1000, 3, 10, QLatin1Char('0'));
}

QString reportHtml(CoScheduleInterface* service, const QString& engineName, const RunSummary* run,
                   CoConditionSets* conditions)
{
    QString out;
    // The byte order mark tells a reader that the file is UTF-16; the head names no character set.
    // It must stay the first character.
    out += QChar(0xFEFF);
    out += QStringLiteral("<html>\r\n<head>\r\n");
    out += QStringLiteral("<title>%1</title>\r\n").arg(escaped(engineName + QStringLiteral(" 計算結果")));
    out += QStringLiteral("</head>\r\n<body>\r\n");
    if (run)
        appendSummary(out, service, engineName, *run);
    appendConditions(out, service, conditions);
    out += QStringLiteral("</body>\r\n</html>\r\n");
    return out;
}

QString nextReportName(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QString stem = path.left(path.size() - suffix.size());
    // At most nine digits, so that adding 1 still fits an int. A longer number does not match and
    // gets -2 appended.
    static const QRegularExpression numbered(QStringLiteral("-(\\d{1,9})$"));
    // Matched against the file name without its folder, while the stem is cut from the whole path
    // and keeps the folder. So a/run.html leads to a/run-2.html, and a/run-9.html to
    // a/run-10.html.
    const QRegularExpressionMatch m = numbered.match(info.completeBaseName());
    int next = 2;
    if (m.hasMatch()) {
        next = m.captured(1).toInt() + 1;
        stem.chop(m.capturedLength(0));
    }
    return stem + QStringLiteral("-%1").arg(next) + suffix;
}

QString writeNewReport(const QString& path, const QString& text)
{
    QString name = path;
    for (int attempt = 0; attempt < kMaxTries; ++attempt, name = nextReportName(name)) {
        // Made new or not at all, in one step, so two reports never share a name and a link at
        // the name is never followed; the report takes its folder's group and modes.
        const int fd = plat::CreateSharedFile(name);
        if (fd < 0) {
            // Only a taken name is worth another try; any other failure, such as a folder that
            // cannot be written, ends the search for a name.
            if (errno == EEXIST)
                continue;
            return {};
        }
        QFile file;
        // The file object closes the descriptor only once open has succeeded; until then that is
        // this function's task.
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return {};
        }
        QByteArray bytes;
        bytes.reserve(text.size() * 2);
        // Low byte first whatever the machine's own order, which turns the leading mark into FF
        // FE; U+5E74 is stored as 74 5E.
        for (QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        // Flushed here so that an error in writing out the buffer counts as a failed write.
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        file.close();
        if (!written || file.error() != QFileDevice::NoError) {
            // An incomplete report is removed, so a returned name stands for a file whose text was
            // written in full.
            plat::RemoveFile(name);
            return {};
        }
        return name;
    }
    return {};
}

} // namespace report
