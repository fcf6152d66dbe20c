/*
 * Measures runs of working days in the roster and feeds them to the shared extraction page. The
 * page run hands over analyse and info as callbacks; analyse passes each record to fit, which
 * gives the longest run to the shared limit fitting and stores a new limit through a callback.
 * Both longestRun overloads end in the same row scan.
 */
#include "plugins/conditions/Tenwick/WorkRunExtraction.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"

#include <algorithm>

namespace {

using namespace plat;
using namespace seqdlg;

constexpr int kEditButton = 5025;
constexpr int kInfo = 3010;

constexpr auto kExtractItems = seqext::pageItems(u"休日となる勤務", kEditButton, kInfo);
const DialogTemplate kForm{3003, kDialogStyle, 0, 0, 0, 520, 266, u"自動抽出（連続勤務日数）", kFont, 9, kExtractItems};

constexpr int kBlankDuty = 1;

// Fits one record's item to the roster.
void fit(CoScheduleInterface* service, seqext::Record& row)
{
    auto& item = static_cast<ConsecutiveWorkItem&>(*row.item);
    // The name is built from the settings, so it is renewed only after the new limit is in the
    // item.
    seqext::fitLimit(row, {workext::longestRun(service, item), 1, item.GetDays(), false}, [&](int longest) {
        item.SetDays(longest);
        item.UpdateName();
    });
}

} // namespace

namespace workext {

int longestRun(CoScheduleInterface* service, const ConsecutiveWorkItem& item)
{
    return longestRun(seqext::periodRows(service), item.GetRestDuties(), true);
}

int longestRun(const std::vector<std::vector<int>>& rows, const std::vector<std::int32_t>& rest, bool blankBreaks)
{
    int longest = 0;
    for (const std::vector<int>& row : rows) {
        // The count restarts with each row, so a run never carries over from one row to the next.
        int run = 0;
        for (const int id : row) {
            const bool breaks = id == 0 || (blankBreaks && id == kBlankDuty) ||
                                std::find(rest.begin(), rest.end(), id) != rest.end();
            // With rest duty 5, the row 3 3 5 3 3 3 1 3 has runs of 2, 3 and 1 and gives 3;
            // without blankBreaks duty 1 counts as work, the last run is 5 and the result is 5.
            run = breaks ? 0 : run + 1;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

void analyse(seqext::Records& records, const std::vector<int>& marked)
{
    CoScheduleInterface* service = records.service();
    records.restart(seqext::kAdjusted);
    // The marked duties are used only for this proposal; items already present keep their own rest
    // duties.
    if (records.rows().empty()) {
        CoItemPtr<CoConditionItem> made(new ConsecutiveWorkItem(service));
        auto& item = static_cast<ConsecutiveWorkItem&>(*made);
        item.SetRestDuties(ConsecutiveWorkItem::Ids(marked.begin(), marked.end()));
        item.UpdateName();
        records.add(std::move(made));
    }
    for (seqext::Record& row : records.rows()) {
        records.markUnknown(row);
        fit(service, row);
    }
}

QString info(unsigned flags)
{
    return seqext::fitInfo(flags, QStringLiteral("連続していません"));
}

} // namespace workext

const seqdlg::FormRegistration kExtractForms{kForm};

const DialogTemplate& workRunExtractTemplate()
{
    return kForm;
}

int runWorkRunExtractPage(ConsecutiveWorkSet& clone, int pageFlags)
{
    return seqext::runPage(clone, pageFlags, {3003, &kForm, kEditButton, CoDuty::ShiftRest, u"最大"},
                           workext::analyse, workext::info);
}
