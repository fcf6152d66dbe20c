/*
 * Builds a roster that keeps a fixed set of ward rules, then reads limits and wishes off it, so
 * that at least this one roster meets them. tightPlan tries one variant after another. In each,
 * attempt goes through the days in order and settles nights, then evenings, then days off, and
 * gives whoever is left a day duty, while one Person per staff member carries state from day to
 * day. An attempt that runs out of candidates or fails tightProblems is dropped whole, without
 * backtracking. derive needs the finished roster, so it runs only on an accepted plan.
 */
#include "bench/TightWards.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace benchward {

namespace {

// A day off on a rest day weighs this much more than on a working day when the days off of a
// day are planned.
constexpr double kRestWeight = 1.8;
// Keep these consecutive and ascending: planRestDay tests only the range from the first to the
// last entry, while derive searches the entries. By planWeekday, days 2 to 5 are weekdays 5, 6, 0
// and 1.
constexpr int kLongWeekend[] = {2, 3, 4, 5};
constexpr int kVariants = 64;

int first()
{
    return -kTightHistory;
}

// One past the last planned day. Planning runs from first() up to here, but only days 0 to days -
// 1 belong to the month.
int end(const TightPlan& plan)
{
    return plan.days + kTightDaysAfter;
}

double weight(int t)
{
    return planRestDay(t) ? kRestWeight : 1.0;
}

// State up to the day before. attempt updates it only once all duties of a day are settled, so
// every choice made for that day sees the same state.
struct Person
{
    int last = -1;   // the duty of the day before
    int working = 0; // working days in a row up to the day before
    int nightRun = 0;
    int offRun = 0;
    int need = 0; // days off still due in the month
    int nights = 0;
    int evenings = 0;
};

// One attempt; variant turns the order in which equal candidates are taken.
std::optional<TightPlan> attempt(const TightSpec& spec, int variant)
{
    TightPlan plan;
    plan.staff = spec.staff;
    // Integer division: 60 staff give 6 evenings and 6 nights. Below 10 staff there is no night
    // duty, so the senior check rejects every attempt.
    plan.evening = plan.night = spec.staff / 10;
    const int n = plan.staff;
    plan.roster.assign(std::size_t(n), std::vector<int>(std::size_t(end(plan) - first()), PlanOff));
    std::vector<Person> people(static_cast<std::size_t>(n));
    for (int s = 0; s < n; ++s) {
        Person& p = people[std::size_t(s)];
        // Staggers the starting runs so that people do not all reach five working days together:
        // staff 0 to 4 start with 0, 3, 1, 4 and 2, then the pattern repeats.
        p.working = (s * 3) % 5;
        p.last = p.working ? PlanDay : PlanOff;
        p.offRun = p.working ? 0 : 1;
        p.need = plan.offDays;
    }
    double monthWeight = 0;
    for (int t = 0; t < plan.days; ++t)
        monthWeight += weight(t);

    for (int t = first(); t < end(plan); ++t) {
        const bool inMonth = t >= 0 && t < plan.days;
        const int left = plan.days - t;
        // Tie-breaker that shifts with day and variant, so the same people are not always
        // preferred. The 64 keeps the sum from going negative for days down to -64.
        const auto rank = [&](int s) { return (s * 7 + (t + 64) * 3 + variant * 11) % n; };
        std::vector<int> duty(std::size_t(n), -1);
        std::vector<bool> mustOff(static_cast<std::size_t>(n));
        for (int s = 0; s < n; ++s) {
            const Person& p = people[std::size_t(s)];
            // Rest is forced after five working days, after two nights, or when every remaining
            // day is needed: with 3 days off due and 3 days left, all three must be off.
            mustOff[std::size_t(s)] = p.working >= 5 || p.nightRun >= 2 || (inMonth && p.need >= left);
            if (mustOff[std::size_t(s)])
                duty[std::size_t(s)] = PlanOff;
        }
        // Second nights first; any beyond the night count rest.
        std::vector<int> nights;
        for (int s = 0; s < n; ++s) {
            const Person& p = people[std::size_t(s)];
            if (!mustOff[std::size_t(s)] && p.last == PlanNight)
                nights.push_back(s);
        }
        std::sort(nights.begin(), nights.end(), [&](int a, int b) {
            return std::tuple(people[std::size_t(a)].nights, rank(a)) <
                   std::tuple(people[std::size_t(b)].nights, rank(b));
        });
        for (std::size_t i = 0; i < nights.size(); ++i)
            duty[std::size_t(nights[i])] = int(i) < plan.night ? PlanNight : PlanOff;
        // Drops those just sent to rest, so that the size counts the nights really filled.
        nights.resize(std::min<std::size_t>(nights.size(), std::size_t(plan.night)));
        bool senior = std::any_of(nights.begin(), nights.end(), [](int s) { return seniorityOf(s) == 1; });
        // New nights: after an evening or a day off, with room for two nights and the day off
        // that follows them.
        for (const int most : {3, 4}) {
            // Three working days plus two nights make the limit of five. Only if places stay open
            // does the second pass accept four, which leaves room for one night before the forced
            // rest.
            while (int(nights.size()) < plan.night) {
                int best = -1;
                auto key = [&](int s) {
                    const Person& p = people[std::size_t(s)];
                    // False sorts before true: while the night has no senior, seniors come first,
                    // then those with the fewest nights, then those coming from an evening.
                    return std::tuple(!senior && seniorityOf(s) != 1, p.nights, p.last != PlanEvening,
                                      p.working, rank(s));
                };
                for (int s = 0; s < n; ++s) {
                    const Person& p = people[std::size_t(s)];
                    // The day off after two nights falls on t + 2, so one must still be due unless
                    // that day lies beyond the month.
                    const bool fits = duty[std::size_t(s)] < 0 && p.last != PlanNight && p.last != PlanDay &&
                                      p.working <= most && (!inMonth || p.need >= 1 || t + 2 >= plan.days);
                    if (fits && (best < 0 || key(s) < key(best)))
                        best = s;
                }
                if (best < 0)
                    break;
                duty[std::size_t(best)] = PlanNight;
                nights.push_back(best);
                senior = senior || seniorityOf(best) == 1;
            }
        }
        if (int(nights.size()) < plan.night)
            return std::nullopt;
        // Evenings, preferring those who can start nights the day after.
        for (int e = 0; e < plan.evening; ++e) {
            int best = -1;
            auto key = [&](int s) {
                const Person& p = people[std::size_t(s)];
                // At most two working days before the evening leave room for it and two nights
                // within five.
                return std::tuple(p.working > 2, p.evenings, rank(s));
            };
            for (int s = 0; s < n; ++s) {
                const Person& p = people[std::size_t(s)];
                if (duty[std::size_t(s)] < 0 && p.last != PlanNight && p.working <= 4 &&
                    (best < 0 || key(s) < key(best)))
                    best = s;
            }
            if (best < 0)
                return std::nullopt;
            duty[std::size_t(best)] = PlanEvening;
        }
        // Days off: in the month as many as keep the days still due spread by weight, the most
        // urgent first; outside it the usual share.
        int target = 0;
        if (inMonth) {
            double due = 0, rest = 0;
            for (const Person& p : people)
                due += p.need;
            for (int u = t; u < plan.days; ++u)
                rest += weight(u);
            // With 38 days off due and weights 1.8, 1 and 1 left, today gets 38 * 1.8 / 3.8 = 18,
            // and the other two days 10 each.
            target = int(std::lround(due * weight(t) / rest));
        } else {
            target = int(std::lround(double(n) * plan.offDays * weight(t) / monthWeight));
        }
        int offs = int(std::count(duty.begin(), duty.end(), PlanOff));
        while (offs < target) {
            int best = -1;
            auto key = [&](int s) {
                const Person& p = people[std::size_t(s)];
                const double urgency = inMonth ? double(p.need) / left : 0.0;
                // After urgency, a single day off is extended to a second before anyone else is
                // chosen, then the longest working run is broken.
                return std::tuple(-urgency, p.offRun != 1, -p.working, rank(s));
            };
            for (int s = 0; s < n; ++s) {
                const Person& p = people[std::size_t(s)];
                if (duty[std::size_t(s)] < 0 && (!inMonth || p.need > 0) && (best < 0 || key(s) < key(best)))
                    best = s;
            }
            if (best < 0)
                break;
            duty[std::size_t(best)] = PlanOff;
            ++offs;
        }
        for (int s = 0; s < n; ++s) {
            int& d = duty[std::size_t(s)];
            if (d < 0)
                d = PlanDay;
            Person& p = people[std::size_t(s)];
            plan.roster[std::size_t(s)][std::size_t(t - first())] = d;
            if (d == PlanOff) {
                ++p.offRun;
                p.working = p.nightRun = 0;
                // A surplus second night rests even with nothing due, so need can drop below zero;
                // the days-off check then rejects the attempt.
                if (inMonth)
                    --p.need;
            } else {
                ++p.working;
                p.offRun = 0;
                p.nightRun = d == PlanNight ? p.nightRun + 1 : 0;
                p.nights += inMonth && d == PlanNight;
                p.evenings += d == PlanEvening;
            }
            p.last = d;
        }
    }
    if (!tightProblems(plan).empty())
        return std::nullopt;
    return plan;
}

// The limits, night counts and wishes read off the plan's roster.
void derive(const TightSpec& spec, TightPlan& plan)
{
    const int span = end(plan);
    // Lowering the minimums by slack staff-days leaves the share asked for.
    const int slack = int(std::lround(plan.available() * (100 - spec.percent) / 100.0));
    plan.dayRanges.clear();
    for (int t = 0; t < span; ++t) {
        const int count = plan.count(PlanDay, t);
        // Spreads slack evenly over the month: 65 over 30 days lowers each minimum by 2, and by
        // one more on days 5, 11, 17, 23 and 29. Later days keep their full count as minimum.
        int lower = 0;
        if (t < plan.days)
            lower = slack / plan.days +
                    ((t * (slack % plan.days)) / plan.days != ((t + 1) * (slack % plan.days)) / plan.days);
        plan.dayRanges.emplace_back(std::max(0, count - lower), count + 2);
    }
    plan.nightMin = plan.days;
    plan.nightMax = 0;
    for (int s = 0; s < plan.staff; ++s) {
        int nights = 0;
        for (int t = 0; t < plan.days; ++t)
            nights += plan.duty(s, t) == PlanNight;
        plan.nightMin = std::min(plan.nightMin, nights);
        plan.nightMax = std::max(plan.nightMax, nights);
    }
    // Three of four wishes fall on the long weekend or a weekend, each on a planned day off.
    plan.requests.clear();
    const int wishes = plan.staff * 3 / 2;
    for (int w = 0; w < wishes; ++w) {
        // There are more wishes than staff, so people repeat, and taken keeps a person from
        // wishing for the same day twice.
        const int s = (w * 7) % plan.staff;
        const auto wanted = [&](int t) {
            const bool longWeekend =
                std::find(std::begin(kLongWeekend), std::end(kLongWeekend), t) != std::end(kLongWeekend);
            switch (w % 4) {
            case 0:
            case 1:
                return longWeekend;
            case 2:
                return planRestDay(t) && !longWeekend;
            default:
                return !planRestDay(t);
            }
        };
        const auto taken = [&](int t) {
            return std::find(plan.requests.begin(), plan.requests.end(), std::pair(s, t)) !=
                   plan.requests.end();
        };
        int chosen = -1;
        // The first pass wants the kind of day chosen by w % 4, the second accepts any planned day
        // off. If neither finds one, the wish is left out.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
            for (int t = 0; t < plan.days && chosen < 0; ++t) {
                if (plan.duty(s, t) == PlanOff && !taken(t) && (pass == 1 || wanted(t)))
                    chosen = t;
            }
        }
        if (chosen >= 0)
            plan.requests.emplace_back(s, chosen);
    }
}

} // namespace

int planWeekday(int t)
{
    // The second modulo is for days before the month, where % gives a negative result: day -4
    // gives -1, then 6.
    return ((3 + t) % 7 + 7) % 7;
}

bool planRestDay(int t)
{
    const int weekday = planWeekday(t);
    return weekday == 0 || weekday == 6 || (t >= kLongWeekend[0] && t <= kLongWeekend[3]);
}

int TightPlan::count(int kind, int t) const
{
    int c = 0;
    for (int s = 0; s < staff; ++s)
        c += duty(s, t) == kind;
    return c;
}

int TightPlan::needed() const
{
    // Reads the minimums set by derive, so dayRanges must be filled first.
    int sum = 0;
    for (int t = 0; t < days; ++t)
        sum += dayRanges[std::size_t(t)].first + evening + night;
    return sum;
}

TightPlan tightPlan(const TightSpec& spec)
{
    // The first variant that works wins and nothing is random, so equal specs give equal plans. If
    // all fail, a default plan is returned.
    for (int variant = 0; variant < kVariants; ++variant) {
        if (auto plan = attempt(spec, variant)) {
            derive(spec, *plan);
            return *plan;
        }
    }
    return {};
}

std::vector<std::string> tightProblems(const TightPlan& plan)
{
    // Reads only the roster and the counts, because attempt calls this before derive has set
    // ranges and wishes. In the messages, -1 stands for no particular staff member or day.
    std::vector<std::string> problems;
    const auto at = [](int s, int t) {
        return " (staff " + std::to_string(s) + ", day " + std::to_string(t) + ")";
    };
    if (plan.staff == 0)
        return {"no plan"};
    for (int t = first(); t < end(plan); ++t) {
        if (plan.count(PlanEvening, t) != plan.evening || plan.count(PlanNight, t) != plan.night)
            problems.push_back("evening or night count" + at(-1, t));
        bool senior = false;
        for (int s = 0; s < plan.staff; ++s)
            senior = senior || (plan.duty(s, t) == PlanNight && seniorityOf(s) == 1);
        if (!senior)
            problems.push_back("no senior on the night" + at(-1, t));
    }
    for (int s = 0; s < plan.staff; ++s) {
        int working = 0, offs = 0;
        for (int t = first(); t < end(plan); ++t) {
            const int d = plan.duty(s, t);
            // The run starts at zero on the first planned day and continues across the month's
            // borders; a run of seven is reported twice.
            working = d == PlanOff ? 0 : working + 1;
            if (working > 5)
                problems.push_back("six working days in a row" + at(s, t));
            offs += t >= 0 && t < plan.days && d == PlanOff;
            if (t > first()) {
                const int before = plan.duty(s, t - 1);
                if (before == PlanNight && (d == PlanDay || d == PlanEvening))
                    problems.push_back("day or evening after a night" + at(s, t));
                if (d == PlanNight && before == PlanDay)
                    problems.push_back("night after a day duty" + at(s, t));
            }
        }
        if (offs != plan.offDays)
            problems.push_back("days off " + std::to_string(offs) + at(s, -1));
    }
    return problems;
}

} // namespace benchward
