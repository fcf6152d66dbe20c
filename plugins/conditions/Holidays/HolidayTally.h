#pragma once
// The pairs of consecutive days off of one staff member, counted the same way by the engine's
// evaluation (on the run's columns) and by the violation listing (on the service's days).
// Days reads a day j: off(j), saturday(j), before(j) (a duty a free pair must not follow),
// after(j) (a duty a free pair must not precede); days it does not know are none of these.
//
// A greedy count pairs the days of each run of passing tests alone: the scan reaches a run's
// first test however the run before it ended, and pairs it two by two. So a change of the days
// some tests read moves the count only by the runs through those tests, counted before and after.
#include <algorithm>

struct HolidayTally
{
    int pairs = 0;
    int weekendPairs = 0; // starting on a Saturday
    int freePairs = 0;
    int halvesWithout = 0; // of the spreading test: halves of the period without a pair, 0..2

    // The tests of a pair starting on day j.
    template <class Days> static bool pairAt(const Days& days, int j)
    {
        return days.off(j) && days.off(j + 1);
    }
    template <class Days> static bool weekendAt(const Days& days, int j)
    {
        return days.saturday(j) && pairAt(days, j);
    }
    template <class Days> static bool freeAt(const Days& days, int j)
    {
        return pairAt(days, j) && !days.before(j - 1) && !days.after(j + 2);
    }

    // Greedy counts from start while a pair's second day is at most last; first and last are
    // the period's; the spreading test only when spreading.
    template <class Days>
    static HolidayTally count(const Days& days, int start, int first, int last, bool spreading)
    {
        HolidayTally t;
        t.pairs = greedy(start, last, [&](int j) { return pairAt(days, j); });
        t.weekendPairs = greedy(start, last, [&](int j) { return weekendAt(days, j); });
        t.freePairs = greedy(start, last, [&](int j) { return freeAt(days, j); });
        if (spreading)
            t.halvesWithout = halvesWithoutPair(days, start, first, last);
        return t;
    }

    template <class Days> static int halvesWithoutPair(const Days& days, int start, int first, int last)
    {
        const int n = last - first + 1;
        const int h = n / 2;
        const int middle = first + h;
        int found = -1;
        for (int j = start; j < middle && found < 0; ++j) {
            if (pairAt(days, j))
                found = j;
        }
        int second = middle + 1;
        if (found >= 0) {
            second = start + h + n % 2 - 1;
            if (found + 2 > second)
                second = found + 2;
        }
        bool later = false;
        for (int j = second; j < last && !later; ++j)
            later = pairAt(days, j);
        return (found < 0 ? 1 : 0) + (later ? 0 : 1);
    }

    // How far a greedy count from start moves when only the tests at lo..hi changed, test after
    // the change and was before it.
    template <class Test, class Was>
    static int moved(int start, int last, int lo, int hi, const Test& test, const Was& was)
    {
        lo = std::max(lo, start);
        hi = std::min(hi, last - 1);
        if (lo > hi)
            return 0;
        // The tests beyond lo..hi read alike before and after.
        while (lo > start && test(lo - 1))
            --lo;
        while (hi < last - 1 && test(hi + 1))
            ++hi;
        return greedy(lo, hi + 1, test) - greedy(lo, hi + 1, was);
    }

    // Pairs of passing tests from start, a pair's second day at most last, each pair skipping
    // both days.
    template <class Test> static int greedy(int start, int last, const Test& test)
    {
        int count = 0;
        for (int j = start; j + 1 <= last;) {
            if (test(j)) {
                ++count;
                j += 2;
            } else {
                ++j;
            }
        }
        return count;
    }
};
