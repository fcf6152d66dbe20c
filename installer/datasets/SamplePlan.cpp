#include "installer/datasets/SamplePlan.h"

#include <set>

namespace dataset {

namespace {

constexpr int kCycle = 10;
// One rotation per seniority group; each has five 日勤, one 準夜, one 深夜 and three days off,
// never 準夜 or 深夜 before 日勤 nor 準夜 before 深夜, and at most three working days in a row.
constexpr Role kRotation[3][kCycle] = {
    {Day, Day, Night, Off, Evening, Off, Day, Day, Day, Off},
    {Day, Night, Off, Day, Evening, Off, Day, Day, Off, Day},
    {Day, Day, Evening, Off, Day, Night, Off, Day, Day, Off},
};

int phase(const QDate& date, int staff)
{
    return int((date.toJulianDay() + staff % kCycle) % kCycle);
}

class Planner
{
  public:
    Planner(const QDate& today, const std::function<bool(const QDate&)>& plain) : m_plain(plain)
    {
        m_first = QDate(today.year(), today.month(), 1);
        m_last = m_first.addMonths(1).addDays(-1);
        m_roster.first = m_first.addMonths(-1);
        const int days = int(m_roster.first.daysTo(m_last)) + 1;
        for (int s = 0; s < kSampleStaff; ++s) {
            std::vector<Role> row;
            for (int t = 0; t < days; ++t)
                row.push_back(kRotation[s / kCycle][phase(m_roster.first.addDays(t), s)]);
            m_roster.role.push_back(std::move(row));
        }
    }

    std::optional<SampleRoster> plan()
    {
        if (!eveningThenDay() || !longRun() || !nightWithoutVeteran() || !shortDay())
            return std::nullopt;
        m_roster.planned = {{QString::fromUtf16(item::EveningThenDay), 1},
                            {QString::fromUtf16(item::WorkRun), 1},
                            {QString::fromUtf16(item::DayCount), 1},
                            {QString::fromUtf16(item::VeteranNight), 1}};
        return m_roster;
    }

  private:
    void set(int staff, const QDate& date, Role role)
    {
        m_roster.role[std::size_t(staff)][std::size_t(m_roster.first.daysTo(date))] = role;
        m_used.insert(date);
    }
    bool free(const QDate& date) const { return date >= m_first && date <= m_last && !m_used.count(date); }

    // A veteran's day off after 準夜 becomes 日勤 (16 on a weekday, within its bounds); the
    // middle 日勤 of their next three becomes the day off.
    bool eveningThenDay()
    {
        for (int a = 0; a < kCycle; ++a)
            for (QDate d = m_first.addDays(1); d <= m_last.addDays(-2); d = d.addDays(1)) {
                if (phase(d, a) != 5 || !m_plain(d))
                    continue;
                set(a, d, Day);
                set(a, d.addDays(2), Off);
                m_veteran = a;
                return true;
            }
        return false;
    }

    // A middle's day off between 日日 and 日日深 becomes 日勤: six working days; the 日勤 after
    // the next day off gives the day back.
    bool longRun()
    {
        for (int b = kCycle; b < 2 * kCycle; ++b)
            for (QDate j = m_first.addDays(2); j <= m_last.addDays(-5); j = j.addDays(1)) {
                if (phase(j, b) != 8 || !m_plain(j) || !free(j) || !free(j.addDays(5)))
                    continue;
                set(b, j, Day);
                set(b, j.addDays(5), Off);
                m_middle = b;
                return true;
            }
        return false;
    }

    // The veteran on 深夜 takes 年休 and a middle on 日勤 before their own 深夜 takes the night.
    bool nightWithoutVeteran()
    {
        for (QDate k = m_first; k <= m_last; k = k.addDays(1)) {
            if (!free(k))
                continue;
            int veteran = -1, middle = -1;
            for (int s = 0; s < kCycle; ++s)
                if (phase(k, s) == 2 && s != m_veteran)
                    veteran = s;
            for (int s = kCycle; s < 2 * kCycle; ++s)
                if (phase(k, s) == 0 && s != m_middle)
                    middle = s;
            if (veteran < 0 || middle < 0)
                continue;
            set(veteran, k, AnnualLeave);
            set(middle, k, Night);
            return true;
        }
        return false;
    }

    // Three of the new staff on 日勤 of a weekday take 年休: 12 on 日勤.
    bool shortDay()
    {
        for (QDate h = m_first; h <= m_last; h = h.addDays(1)) {
            if (!free(h) || !m_plain(h))
                continue;
            int taken = 0;
            for (int s = 2 * kCycle; s < kSampleStaff && taken < 3; ++s)
                if (m_roster.at(s, h) == Day) {
                    set(s, h, AnnualLeave);
                    ++taken;
                }
            return taken == 3;
        }
        return false;
    }

    std::function<bool(const QDate&)> m_plain;
    QDate m_first, m_last;
    SampleRoster m_roster;
    std::set<QDate> m_used;
    int m_veteran = -1;
    int m_middle = -1;
};

} // namespace

std::optional<SampleRoster> planSample(const QDate& today,
                                       const std::function<bool(const QDate&)>& plainWeekday)
{
    return Planner(today, plainWeekday).plan();
}

} // namespace dataset
