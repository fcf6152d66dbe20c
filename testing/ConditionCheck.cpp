/*
 * Tests the condition items of a small run in two ways. The first check makes random duty changes
 * and compares, after each one, what the items kept up with a full evaluation, and after a change
 * taken back also with the state before it. The second goes through the possible rosters of the
 * free cells and looks for one without a level-0 violation that the setup had ruled out. The
 * helpers return the first difference as text, or an empty string, and the two checks turn that
 * into a gtest result. A fresh evaluation leaves its results in a work area apart from the kept
 * one, so itemDifference is of use only right after evaluateFresh.
 */
#include "testing/ConditionCheck.h"

#include "core/model/CoConditionItem.h"
#include "testing/FakeWard.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

namespace {

// A cell whose duty a check may set. The two checks choose them differently: one leaves out cells
// fixed after the setup, the other only those already fixed before the restrictions.
struct FreeCell
{
    int row;
    int column;
};

std::string itemName(const MiniRun::Entry& entry)
{
    return entry.item->GetName().toStdString();
}

// Appended, not prefixed: GCC 12 warns falsely on "\"" + a string.
std::string quotedName(const MiniRun::Entry& entry)
{
    std::string quoted = "\"";
    quoted += itemName(entry);
    quoted += '"';
    return quoted;
}

// Run after every change, the checks put a text together only for the first difference found.
std::string divergence(const std::string& what, int keptUp, int full)
{
    // Gives, for example, "level 0 total: kept up 3, full evaluation 2".
    return what + ": kept up " + std::to_string(keptUp) + ", full evaluation " + std::to_string(full);
}

// The first difference between what the changes kept up and a fresh evaluation; empty when
// there is none.
std::string difference(const MiniRun& run, const MiniRun::Totals& kept, const MiniRun::Totals& fresh)
{
    // Scores are in the order of the run's entries, so the index also finds the item's name. They
    // come before the totals, so a message names an item where it can.
    for (size_t i = 0; i < kept.scores.size(); ++i) {
        if (kept.scores[i] != fresh.scores[i])
            return divergence("score of " + quotedName(run.entries()[i]), kept.scores[i], fresh.scores[i]);
    }
    for (int level = 0; level < 3; ++level) {
        if (kept.levels[level] != fresh.levels[level])
            return divergence("level " + std::to_string(level) + " total", kept.levels[level], fresh.levels[level]);
    }
    const std::pair<const char*, std::pair<const std::vector<int>*, const std::vector<int>*>> tables[] = {
        {"row marks", {&kept.rowMarks, &fresh.rowMarks}}, {"column marks", {&kept.columnMarks, &fresh.columnMarks}}};
    for (const auto& [what, pair] : tables) {
        const auto& [a, b] = pair;
        // Only the first range has an end, so the fresh table must be at least as long as the kept
        // one.
        const auto [at, _] = std::mismatch(a->begin(), a->end(), b->begin());
        if (at == a->end())
            continue;
        // The tables are stored row by row: with 31 columns, cell 65 is row 65 / 31 = 2, column 65
        // % 31 = 3.
        const auto cell = at - a->begin();
        return divergence(std::string(what) + " of row " + std::to_string(cell / kept.columns) + ", column " +
                          std::to_string(cell % kept.columns),
                      *at, (*b)[cell]);
    }
    return {};
}

// The first difference between an item's own hit flags and marks as the changes kept them up and
// as the fresh evaluation just wrote them: the marks of the lines hit, or with everyMark every
// mark.
std::string itemDifference(const MiniRun& run, bool everyMark)
{
    auto report = [](const MiniRun::Entry& entry, const std::string& what, int kept, int fresh) {
        return quotedName(entry) + ": " + divergence(what, kept, fresh);
    };
    for (const MiniRun::Entry& entry : run.entries()) {
        const CalcWork& kept = entry.work->work();
        const CalcWork& fresh = entry.fresh->work();
        // The hit flags are compared before the marks, because they decide which marks count.
        for (int r = 0; r < kept.RowSize; ++r) {
            if (kept.RowHit[r] != fresh.RowHit[r])
                return report(entry, "hit flag of row " + std::to_string(r), kept.RowHit[r], fresh.RowHit[r]);
        }
        for (int c = 0; c < kept.ColumnSize; ++c) {
            if (kept.ColumnHit[c] != fresh.ColumnHit[c])
                return report(entry, "hit flag of column " + std::to_string(c), kept.ColumnHit[c],
                              fresh.ColumnHit[c]);
        }
        for (int r = 0; r < kept.RowSize; ++r) {
            for (int c = 0; c < kept.ColumnSize; ++c) {
                // Items of axis 1 count by rows, the others by columns. The flags are known to
                // agree by now, so the fresh ones stand for both.
                const bool counted = entry.axis == 1 ? fresh.RowHit[r] : fresh.ColumnHit[c];
                if ((counted || everyMark) && kept.Marks[r][c] != fresh.Marks[r][c])
                    return report(entry, "mark of row " + std::to_string(r) + ", column " + std::to_string(c),
                                  kept.Marks[r][c], fresh.Marks[r][c]);
            }
        }
    }
    return {};
}

// What an undo must give back of an item's work area: everything but the delta arrays, with the
// marks of the lines whose hit flag is set (other marks are not counted by the engine).
struct WorkState
{
    // The three totals, then hit flags, penalties and states of rows and columns, then the marks
    // row by row. The layout depends only on the item's size, so equal vectors mean equal areas.
    std::vector<int> values;
    std::vector<unsigned char> scratch;
    bool operator==(const WorkState&) const = default;
};

WorkState workState(const MiniRun::Entry& entry)
{
    const CalcWork& w = entry.work->work();
    WorkState s;
    s.values = {w.Score, w.PenaltySum, w.RawTotal};
    // Taken two or three times a change: one allocation, and whole arrays copied at once.
    s.values.reserve(3 + 3 * (w.RowSize + w.ColumnSize) + w.RowSize * w.ColumnSize);
    // Appends n values. With 10 rows and 30 columns the vector ends up with 3 + 3 x 40 + 300 = 423
    // values, just what was reserved.
    auto add = [&](const int* array, int n) { s.values.insert(s.values.end(), array, array + n); };
    add(w.RowHit, w.RowSize);
    add(w.ColumnHit, w.ColumnSize);
    add(w.RowPenalty, w.RowSize);
    add(w.ColumnPenalty, w.ColumnSize);
    add(w.RowState, w.RowSize);
    add(w.ColumnState, w.ColumnSize);
    s.scratch.assign(w.Scratch, w.Scratch + w.ScratchSize);
    for (int r = 0; r < w.RowSize; ++r) {
        if (entry.axis == 1) {
            // A row that was not hit goes in as zeros: its marks may differ freely, yet the values
            // after it keep their places.
            if (w.RowHit[r])
                add(w.Marks[r], w.ColumnSize);
            else
                s.values.resize(s.values.size() + w.ColumnSize, 0);
            continue;
        }
        // Here the hit lines are columns and cross each row, so the choice is made mark by mark.
        for (int c = 0; c < w.ColumnSize; ++c)
            s.values.push_back(w.ColumnHit[c] ? w.Marks[r][c] : 0);
    }
    return s;
}

std::vector<WorkState> workStates(const MiniRun& run)
{
    // In the order of the run's entries, which the comparisons rely on when they pair states by
    // index.
    std::vector<WorkState> states;
    for (const MiniRun::Entry& entry : run.entries())
        states.push_back(workState(entry));
    return states;
}

// An answer outside 0..2, or 0 ("not concerned") from an item that changed its work area.
std::string answerDifference(const MiniRun& run, const std::vector<WorkState>& before)
{
    // The states must have been taken right before the change that gave these answers.
    for (size_t i = 0; i < before.size(); ++i) {
        const MiniRun::Entry& entry = run.entries()[i];
        if (entry.lastAnswer < CALC_UNCHANGED || entry.lastAnswer > CALC_CHANGED_MORE)
            return quotedName(entry) + " answered " + std::to_string(entry.lastAnswer);
        // Goes one way only: an item that answers 1 or 2 may have left its work area as it was.
        // The costly state is taken only for the answer 0.
        if (entry.lastAnswer == CALC_UNCHANGED && workState(entry) != before[i])
            return quotedName(entry) + " answered 0 but changed its work area";
    }
    return {};
}

std::string undoDifference(const MiniRun& run, const std::vector<WorkState>& before)
{
    // Compares with the item's own past instead of a fresh evaluation, and so also covers the
    // penalties, states and scratch bytes that itemDifference does not look at.
    for (size_t i = 0; i < before.size(); ++i) {
        if (workState(run.entries()[i]) != before[i])
            return "the work area of \"" + itemName(run.entries()[i]) +
                   "\" differs from before the change (score, counters, hit flags or counted marks)";
    }
    return {};
}

std::vector<int> allowedDuties(const MiniRun& run, int row, int column)
{
    // Duties are numbered from 1 up to and including assignableCount. The list is empty if all of
    // them are forbidden.
    std::vector<int> allowed;
    for (int d = 1; d <= run.assignableCount(); ++d) {
        if (!run.forbidden(row, column, d))
            allowed.push_back(d);
    }
    return allowed;
}

} // namespace

::testing::AssertionResult keepsUpWithFullEvaluation(MiniRun& run, ChangeCheck check)
{
    if (run.startResult() != MiniRun::Started)
        return ::testing::AssertionFailure() << "the run did not start (result " << run.startResult() << ")";
    const CalcContext& ctx = run.context();
    std::vector<FreeCell> cells;
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            // Two allowed duties are needed because the current one is struck out before choosing.
            // At least one then remains, and the remainder by the number of choices is never taken
            // by zero.
            if (!ctx.Fixed[r][c] && allowedDuties(run, r, c).size() >= 2)
                cells.push_back({r, c});
        }
    }
    if (cells.empty())
        return ::testing::AssertionFailure() << "no free cell with two or more allowed duties to change";

    // The counter may already stand above zero, so only what this check adds is judged at the end.
    const int queriesBefore = run.ward().queriesFromOtherThreads();
    std::string failure;
    // The work on the run happens on the worker, which only fills in the text; the result is built
    // after onWorker has come back.
    run.onWorker([&] {
        // The generator's numbers are used directly, so the same seed on the same run gives the
        // same changes, and the seed in a failure text is enough to repeat it.
        std::mt19937 random(check.seed);
        run.evaluate();
        // Before the first change: a difference here lies in the evaluation itself, and looking at
        // changes would only blur it.
        if (std::string diff = difference(run, run.keptUp(), run.evaluateFresh()); !diff.empty()) {
            failure = "full evaluation twice: " + diff;
            return;
        }
        for (int step = 1; step <= check.changes; ++step) {
            const FreeCell cell = cells[random() % cells.size()];
            const int old = ctx.Roster[cell.row][cell.column];
            std::vector<int> choices = allowedDuties(run, cell.row, cell.column);
            std::erase(choices, old);
            const int duty = choices[random() % choices.size()];
            // The remainder is 0 to 99, so 0 percent never takes a change back and 100 percent
            // does so each time.
            const bool undo = int(random() % 100) < check.undoPercent;
            const std::vector<WorkState> before = workStates(run);
            std::vector<WorkState> changed;
            // The first pass makes the change, the second takes it back; without an undo the loop
            // is left after the first.
            for (const auto& [from, to] : {std::pair{old, duty}, std::pair{duty, old}}) {
                // Each pass needs the state right before its own change: the first uses the one
                // just taken, the second takes a new one while the changed duty still stands. The
                // reference needs the vector declared outside this loop.
                const std::vector<WorkState>& prior = to == duty ? before : (changed = workStates(run));
                run.change(cell.row, cell.column, to);
                std::string diff = answerDifference(run, prior);
                if (diff.empty())
                    diff = difference(run, run.keptUp(), run.evaluateFresh());
                // Needs the evaluateFresh call just above, which has run if the text is still
                // empty. Each check is skipped once an earlier one has found something.
                if (diff.empty())
                    diff = itemDifference(run, check.everyMark);
                // Compared with the state before the first pass, which only the way back has to
                // restore.
                if (diff.empty() && to == old)
                    diff = undoDifference(run, before);
                if (!diff.empty()) {
                    std::ostringstream out;
                    out << "after change " << step << (to == old ? " taken back" : "") << " (row " << cell.row
                        << ", column " << cell.column << ": duty " << from << " -> " << to << ", seed "
                        << check.seed << "): " << diff;
                    failure = out.str();
                    return;
                }
                if (!undo)
                    break;
            }
        }
    });
    if (!failure.empty())
        return ::testing::AssertionFailure() << failure;
    // Nonzero if an evaluation fetched something from the service on the worker instead of using
    // what the setup had gathered.
    if (const int asked = run.ward().queriesFromOtherThreads() - queriesBefore)
        return ::testing::AssertionFailure()
               << "the evaluations asked the service " << asked << " times from the engine's worker thread";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult restrictIsSound(MiniRun& run, long long maxRosters)
{
    // Refused and NoDutyLeft are let through on purpose: they claim that no roster can do, and the
    // enumeration puts that claim to the test.
    const MiniRun::StartResult result = run.startResult();
    if (result != MiniRun::Started && result != MiniRun::Refused && result != MiniRun::NoDutyLeft)
        return ::testing::AssertionFailure()
               << "setup stopped before the restrictions (result " << result << ")";
    CalcContext& ctx = run.context();
    const int assignable = run.assignableCount();
    std::vector<FreeCell> cells;
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            if (!run.baseFixed(r, c))
                cells.push_back({r, c});
        }
    }
    // The number of rosters is duties to the power of free cells, 3 duties in 4 cells giving 81.
    // Multiplying stops once the limit is passed, so the product does not run away. Without free
    // cells it stays 1 and the roster is evaluated once as it is.
    long long rosters = 1;
    for (size_t i = 0; i < cells.size() && rosters <= maxRosters; ++i)
        rosters *= assignable;
    if (assignable == 0 || rosters > maxRosters)
        return ::testing::AssertionFailure()
               << "too large to enumerate: " << cells.size() << " free cells, " << assignable << " duties";

    std::vector<int> saved;
    // The enumeration writes into the run's own roster, so the old duties are kept to be put back.
    for (const FreeCell& cell : cells)
        saved.push_back(ctx.Roster[cell.row][cell.column]);
    std::vector<int> values(cells.size(), 1);
    std::string failure;
    for (long long n = 0; n < rosters && failure.empty(); ++n) {
        for (size_t i = 0; i < cells.size(); ++i)
            ctx.Roster[cells[i].row][cells[i].column] = values[i];
        // Only these rosters can prove a restriction wrong. The opposite, a duty left allowed that
        // fits no roster, is not reported.
        if (run.evaluateFresh().levels[0] == 0) {
            std::ostringstream out;
            // After a failed setup, one such roster is proof enough; the forbidden duties are
            // looked at only if the run started.
            if (result != MiniRun::Started) {
                out << "setup failed (result " << result << ")";
                if (run.refusedBy())
                    out << ", refused by \"" << run.refusedBy()->GetName().toStdString() << "\"";
                out << ", though a roster without level-0 violation exists:";
            }
            for (size_t i = 0; i < cells.size() && result == MiniRun::Started; ++i) {
                if (run.forbidden(cells[i].row, cells[i].column, values[i]))
                    out << "duty " << values[i] << " is forbidden in row " << cells[i].row << ", column "
                        << cells[i].column << ", though this roster has no level-0 violation:";
            }
            // Text so far means a fault was found, and the whole roster is added to it as
            // (row,column)=duty.
            if (!out.str().empty()) {
                for (size_t i = 0; i < cells.size(); ++i)
                    out << " (" << cells[i].row << "," << cells[i].column << ")=" << values[i];
                failure = out.str();
            }
        }
        // Counts like an odometer with the first cell turning fastest. Two cells and two duties
        // give 1 1, 2 1, 1 2, 2 2. A cell that passes the last duty goes back to 1 and moves the
        // next one on; otherwise the loop stops there.
        for (size_t i = 0; i < cells.size() && ++values[i] > assignable; ++i)
            values[i] = 1;
    }
    // Comes before both returns, so the roster is restored after a failure too.
    for (size_t i = 0; i < cells.size(); ++i)
        ctx.Roster[cells[i].row][cells[i].column] = saved[i];
    if (!failure.empty())
        return ::testing::AssertionFailure() << failure;
    return ::testing::AssertionSuccess();
}

} // namespace vtest
