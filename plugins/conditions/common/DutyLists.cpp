/*
 * Holds a pattern of five duty id lists and maps their ids to 0/1 flags by engine duty index, so
 * that a duty can be tested without searching a list. The flags are a snapshot: after setList or
 * exchange has changed the lists, they keep the former state until build runs again.
 */
#include "plugins/conditions/common/DutyLists.h"

#include "core/interfaces/CoEngine.h"
#include "core/model/CoItemFields.h"

#include <QStringList>

namespace {
const char16_t* const kNames[FiveDutyLists::kLists] = {u"DutyList1", u"DutyList2", u"DutyList3", u"DutyList4",
                                                       u"DutyList5"};
}

bool FiveDutyLists::setList(int k, const List& duties)
{
    if (k < 0 || k >= kLists)
        return false;
    m_lists[std::size_t(k)] = duties;
    return true;
}

// Lists of 2, 1, 0, 3 and 0 entries give a length of 2, since the empty third list ends the
// pattern, while dutyCount still answers 6.
int FiveDutyLists::length() const
{
    int n = 0;
    while (n < kLists && !m_lists[std::size_t(n)].empty())
        ++n;
    return n;
}

int FiveDutyLists::dutyCount() const
{
    int n = 0;
    for (const List& list : m_lists)
        n += int(list.size());
    return n;
}

// The index is reduced by the size of each list passed over: with sizes 2, 0 and 3, index 3
// becomes 1 and picks the second entry of the third list.
int FiveDutyLists::duty(int index) const
{
    if (index < 0)
        return 0;
    for (const List& list : m_lists) {
        if (index < int(list.size()))
            return list[std::size_t(index)];
        index -= int(list.size());
    }
    return 0;
}

void FiveDutyLists::exchange(CoArchive* archive)
{
    for (int k = 0; k < kLists; ++k)
        coitem::exchangeIntList(archive, kNames[k], m_lists[std::size_t(k)]);
}

QString FiveDutyLists::markup(int k, const QString& separator) const
{
    QStringList pieces;
    for (const std::int32_t id : m_lists[std::size_t(k)])
        pieces << QStringLiteral("<Duty>%1</Duty>").arg(id);
    return pieces.join(separator);
}

// The arrays have dutyCount entries and at() and anyAt() check no range, so readers must stay
// below the count given here. Without an engine the flags are all 0.
void PositionFlags::build(const FiveDutyLists& lists, const CoEngine* engine, int dutyCount)
{
    const std::size_t size = std::size_t(dutyCount > 0 ? dutyCount : 0);
    m_any.assign(size, 0);
    for (int k = 0; k < FiveDutyLists::kLists; ++k) {
        std::vector<int>& flags = m_position[std::size_t(k)];
        flags.assign(size, 0);
        for (const std::int32_t id : lists.list(k)) {
            const int index = engine ? engine->GetDutyIndex(id) : -1;
            if (index >= 0 && index < int(size)) {
                flags[std::size_t(index)] = 1;
                m_any[std::size_t(index)] = 1;
            }
        }
    }
}

// The arrays are empty afterwards, so no duty may be looked up until the next build.
void PositionFlags::clear()
{
    for (auto& flags : m_position)
        flags = {};
    m_any = {};
}

std::vector<int> dutyIndexFlags(const std::vector<std::int32_t>& ids, const CoEngine* engine, int dutyCount)
{
    std::vector<int> flags(std::size_t(dutyCount > 0 ? dutyCount : 0), 0);
    for (const std::int32_t id : ids) {
        const int index = engine ? engine->GetDutyIndex(id) : -1;
        if (index >= 0 && index < int(flags.size()))
            flags[std::size_t(index)] = 1;
    }
    return flags;
}
