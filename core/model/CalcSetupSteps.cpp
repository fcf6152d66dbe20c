/*
 * Works out what a search may do in each cell before it starts. dutyTable puts the assignable
 * duties first and counts them, forbidBase turns that count into the first forbidden marks, and
 * restrictPasses alternates the conditions' restrictions with cellPass until nothing new is
 * forbidden. The steps after dutyTable share the context's Forbidden, Fixed and Roster tables.
 */
#include "core/model/CalcSetupSteps.h"

#include "core/model/CoDuty.h"

#include <cstdint>

void CalcForbiddenTable::resize(int rows, int columns, int duties)
{
    m_entries.assign(size_t(rows) * size_t(columns) * size_t(duties), 0);
    m_cells.assign(size_t(rows) * size_t(columns), nullptr);
    m_table.assign(size_t(rows), nullptr);
    // The pointers are set after the vectors have their final size, as a reallocation would leave
    // them dangling. With 3 columns and 5 duties, cell (2, 1) is cell 7 and starts at entry 35.
    for (size_t cell = 0; cell < m_cells.size(); ++cell)
        m_cells[cell] = m_entries.data() + cell * size_t(duties);
    for (size_t r = 0; r < m_table.size(); ++r)
        m_table[r] = m_cells.data() + r * size_t(columns);
}

namespace CalcSetup {

bool searchAssigns(const CoDuty& duty)
{
    // Read as signed, the value is negative exactly when its top bit is set.
    return duty.GetIsUse() && std::int32_t(duty.GetShiftClasses()) < 0;
}

std::vector<int> dutyTable(CoDuties* duties, int* assignable)
{
    std::vector<int> ids{0};
    // Two passes over the list put the assignable duties at indexes 1..assignable, so one
    // comparison tells them from the rest.
    for (bool assigns : {true, false}) {
        for (int i = 0; i < duties->GetCount(); ++i) {
            auto* duty = static_cast<CoDuty*>(duties->GetItem(i));
            const bool canAssign = searchAssigns(*duty);
            if (duty->GetID() != CoDuties::BlankID && canAssign == assigns)
                ids.push_back(duty->GetID());
        }
        if (assigns)
            *assignable = int(ids.size()) - 1;
    }
    return ids;
}

void forbidBase(CalcContext& ctx, int assignable)
{
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = 0; c < ctx.ColumnCount; ++c) {
            int* cell = ctx.Forbidden[r][c];
            const bool keeps = c < ctx.PeriodFirstColumn || ctx.Fixed[r][c];
            // With assignable = 3 and DutyCount = 6, a free cell allows 1 to 3 and forbids 0, 4
            // and 5.
            for (int d = 0; d < ctx.DutyCount; ++d)
                cell[d] = keeps ? d != ctx.Roster[r][c] : d == 0 || d > assignable;
        }
    }
}

bool cellPass(CalcContext& ctx, Cell* noDuty)
{
    for (int r = 0; r < ctx.StaffCount; ++r) {
        for (int c = ctx.PeriodFirstColumn; c <= ctx.LastColumn; ++c) {
            // After forbidBase such a cell allows only index 0, which the count below leaves out;
            // it would be taken for a cell with no duty left.
            if (ctx.Fixed[r][c] && ctx.Roster[r][c] == 0)
                continue;
            int allowed = 0, last = 0;
            for (int d = 1; d < ctx.DutyCount; ++d) {
                if (!ctx.Forbidden[r][c][d]) {
                    ++allowed;
                    last = d;
                }
            }
            if (allowed == 0) {
                *noDuty = {r, c};
                return false;
            }
            if (allowed == 1) {
                ctx.Roster[r][c] = last;
                ctx.Fixed[r][c] = 1;
            }
        }
    }
    return true;
}

Restricted restrictPasses(CalcContext& ctx, int count, const std::function<int(int)>& restrict, Cell* noDuty,
                          int* refusedBy, std::vector<int>* alsoRefused)
{
    bool cellPassMade = false;
    for (;;) {
        ctx.Changed = 0;
        int first = -1;
        for (int i = 0; i < count; ++i) {
            if (restrict(i))
                continue;
            // What a refusing condition forbade before it refused follows from the absolute
            // conditions too, so a later refusal in the pass is as real as the first.
            if (first < 0)
                first = i;
            else if (alsoRefused)
                alsoRefused->push_back(i);
        }
        if (first >= 0) {
            *refusedBy = first;
            return Restricted::Refused;
        }
        // A cell pass may fix further cells, from which the conditions can forbid more, so the
        // loop ends only after a pass that leaves Changed at 0.
        if (!ctx.Changed)
            break;
        cellPassMade = true;
        if (!cellPass(ctx, noDuty))
            return Restricted::NoDutyLeft;
    }
    // If the first pass forbade nothing, no cell pass has run yet, though the base marks alone can
    // leave a cell a single duty.
    if (!cellPassMade && !cellPass(ctx, noDuty))
        return Restricted::NoDutyLeft;
    return Restricted::Done;
}

} // namespace CalcSetup
