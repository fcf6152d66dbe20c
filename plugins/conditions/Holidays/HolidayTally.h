#pragma once
// The pairs of consecutive days off of one staff member, counted the same way by the engine's
// evaluation (on the run's columns) and by the violation listing (on the service's days).
// Days reads a day j: off(j), saturday(j), before(j) (a duty a free pair must not follow),
// after(j) (a duty a free pair must not precede); days it does not know are none of these.
struct HolidayTally
{
    int pairs = 0;
    int weekendPairs = 0; // starting on a Saturday
    int freePairs = 0;
    int halvesWithout = 0; // of the spreading test: halves of the period without a pair, 0..2

    // Greedy counts from start while a pair's second day is at most last; first and last are
    // the period's; the spreading test only when spreading.
    template <class Days> static HolidayTally count(const Days& days, int start, int first, int last, bool spreading)
    {
        HolidayTally t;
        const auto both = [&](int j) { return days.off(j) && days.off(j + 1); };
        t.pairs = greedy(start, last, both);
        t.weekendPairs = greedy(start, last, [&](int j) { return days.saturday(j) && both(j); });
        t.freePairs = greedy(start, last, [&](int j) { return both(j) && !days.before(j - 1) && !days.after(j + 2); });
        if (spreading) {
            const int n = last - first + 1;
            const int h = n / 2;
            const int middle = first + h;
            int found = -1;
            for (int j = start; j < middle && found < 0; ++j) {
                if (both(j))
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
                later = both(j);
            t.halvesWithout = (found < 0 ? 1 : 0) + (later ? 0 : 1);
        }
        return t;
    }

  private:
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
