#pragma once
// The HTML report of an engine's run: when and on which period the run ran, its steps, CPU time,
// violation counts and seed, how the CPU time was spread over the conditions, and the conditions
// with their levels. The file is UTF-16 little-endian with a byte-order mark and CR LF line ends.
//
// Every name and text is escaped, so no set name or sub-name can break the page; condition names
// go through the service's markup formatting, which escapes its own output. A report never
// replaces a file: a path that is taken gives way to the next number of its series.
#include "core/model/CoTypes.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

class CoConditionSets;
class CoScheduleInterface;

namespace report {

// What the summary states of a run.
struct RunSummary
{
    PackedDate beginDate = 0; // of the open period
    QDateTime start;          // local times
    QDateTime end;
    int steps = 0;
    std::int64_t cpuTime = 0; // 100 ns units
    // The run's own figures per level for the roster it ended with: violation amounts as the
    // conditions weigh them, the days after the period included.
    int levels[3] = {};
    // The period's violations per level as the check counts them, when the window gave them.
    bool periodCounted = false;
    int period[3] = {};
    std::uint32_t seed = 0;
    // The searches that keep the CPU time per condition list it when the run took any.
    bool conditionTimes = false;
    struct Condition
    {
        QString nameMarkup; // the item's Name, or the set's name for an entry
        std::int64_t cpuTime = 0;
    };
    std::vector<Condition> conditions; // in evaluation order
};

// Digits in groups of three with "," between them; a negative number in brackets.
QString groupThousands(std::int64_t value);
// A CPU time in 100 ns units as "m:ss.mmm", truncated to whole milliseconds.
QString cpuTimeText(std::int64_t cpuTime);

// The whole page; run is null when the engine has no run, conditions null for none.
QString reportHtml(CoScheduleInterface* service, const QString& engineName, const RunSummary* run,
                   CoConditionSets* conditions);

// The next name of a report's series: "x-3.htm" after "x-2.htm"; a name without a number gets
// "-2" before its extension.
QString nextReportName(const QString& path);
// Writes the text into a file that did not exist: the path, or the next free name of its series
// when another report took it meanwhile. The path written; empty when nothing could be, and then
// no partial file stays behind.
QString writeNewReport(const QString& path, const QString& text);

} // namespace report
