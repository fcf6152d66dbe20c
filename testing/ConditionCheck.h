#pragma once
// Property checks every condition item must pass, on a started MiniRun:
//
//     EXPECT_TRUE(vtest::keepsUpWithFullEvaluation(run, {.seed = 7, .changes = 3000}));
//     EXPECT_TRUE(vtest::restrictIsSound(run));
//
// keepsUpWithFullEvaluation: from a full evaluation of the run's roster, random single-cell
// changes as an engine makes them (a free cell of the period or the days after, a duty the
// engine may assign there and that differs from the present one), some of them undone at once
// the way an engine rejects a change, all on a worker thread. After every change the score of
// every item, the per-level totals and the weighted row and column marks kept up by
// EvaluateChange must equal a fresh full Evaluate of the same roster; an undone change must
// give every item's work area back as it was (score, counters, hit flags and the marks of the
// lines that count); an item that answers 0 must have left its work area alone and no answer may
// lie outside 0..2; and no evaluation may have asked the service. Each item's own hit flags and the
// marks of its lines hit (with everyMark all its marks) must equal a fresh evaluation's too.
//
// restrictIsSound: on an instance small enough to enumerate, every roster of the free cells
// (each free cell taking each duty the engine may assign) with no level-0 violation must keep
// every duty allowed after the Restrict passes, and setup must not have failed.
//
// Both answer with the first divergence, its step and the change that led to it.
#include "testing/MiniRun.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vtest {

struct ChangeCheck
{
    std::uint32_t seed = 1;
    int changes = 3000;
    int undoPercent = 30; // changes taken back at once, as a rejected move is
    // Compare every mark of each item with a fresh evaluation's, not only those of the lines hit:
    // for items that keep the marks of every line up, as the engine may add a line's marks as
    // they stand when its flag comes on.
    bool everyMark = false;
};

::testing::AssertionResult keepsUpWithFullEvaluation(MiniRun& run, ChangeCheck check = {});

// Refuses instances with more than maxRosters rosters to enumerate.
::testing::AssertionResult restrictIsSound(MiniRun& run, long long maxRosters = 200000);

} // namespace vtest
