/*
 * Proposes interval items from the marked duties and sets their days to what the roster shows.
 * runIntervalExtractPage hands analyse and info to the shared page; analyse first adds an item for
 * each pair not yet covered, then fits all rows, old and new, through smallestGap.
 */
#include "plugins/conditions/Sorvil/IntervalExtraction.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "plugins/conditions/Sorvil/DutyIntervalSet.h"

#include <algorithm>
#include <map>

namespace {

using namespace plat;
using namespace seqdlg;

constexpr int kEditButton = 5026;
constexpr int kInfo = 5025;

constexpr auto kExtractItems = seqext::pageItems(u"解析対象勤務", kEditButton, kInfo);
const DialogTemplate kForm{5004, kDialogStyle, 0, 0, 0, 520, 266, u"自動抽出（勤務間隔）", kFont, 9, kExtractItems};

constexpr int kBlankDuty = 1;

bool holdsDuty(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Fits one record's item to the roster.
void fit(CoScheduleInterface* service, seqext::Record& row)
{
    auto& item = static_cast<DutyIntervalItem&>(*row.item);
    seqext::fitLimit(row, {intervalext::smallestGap(service, item), 2, item.GetDutyWidth(), true}, [&](int gap) {
        item.SetDutyWidth(gap);
        // The Name spells out the days, so it has to be rebuilt after the width is set.
        item.BuildName();
    });
}

} // namespace

namespace intervalext {

int smallestGap(CoScheduleInterface* service, const DutyIntervalItem& item)
{
    const auto& from = item.GetFromDuties();
    const auto& to = item.GetToDuties();
    std::map<int, int> found; // days between -> how often
    for (const std::vector<int>& row : seqext::periodRows(service)) {
        int between = 0;
        bool open = false;
        for (const int id : row) {
            const bool none = id == 0 || id == kBlankDuty;
            const bool isFrom = !none && holdsDuty(from, id);
            const bool isTo = !none && holdsDuty(to, id);
            // Any to duty closes the open gap, even on the day after the from duty, which is
            // recorded as 0. This comes before the from test so that a duty of both lists ends one
            // gap and opens the next: with 5 in both lists, 5 0 5 0 0 5 gives gaps of 1 and 2.
            if (isTo && open) {
                ++found[between];
                open = false;
            }
            if (isTo || isFrom)
                between = 0;
            if (isFrom)
                open = true;
            else if (!isTo && open)
                ++between;
        }
    }
    // Gaps of 0 days are passed over, so a roster with only adjacent pairs gives 0, just as one
    // without pairs does.
    const auto it = found.lower_bound(1);
    return it == found.end() ? 0 : it->first;
}

void analyse(seqext::Records& records, const std::vector<int>& marked)
{
    CoScheduleInterface* service = records.service();
    records.restart(seqext::kAdjusted);
    // An item with longer lists covers each pair it contains: from {5, 6} to {7} covers 5-7 and
    // 6-7.
    const auto covered = [&](int a, int b) {
        for (seqext::Record& row : records.rows()) {
            const auto& item = static_cast<const DutyIntervalItem&>(*row.item);
            if (holdsDuty(item.GetFromDuties(), a) && holdsDuty(item.GetToDuties(), b))
                return true;
        }
        return false;
    };
    // Order matters and a duty is also paired with itself: marks 5 and 7 give 5-5, 5-7, 7-5 and
    // 7-7.
    for (const int a : marked) {
        for (const int b : marked) {
            if (covered(a, b))
                continue;
            // The pointer owns the item until add takes it over, so all settings are made through
            // the reference before that.
            CoItemPtr<CoConditionItem> made(new DutyIntervalItem(service));
            auto& item = static_cast<DutyIntervalItem&>(*made);
            item.SetDutyWidth(2);
            item.SetFromDuties({a});
            item.SetToDuties({b});
            item.BuildName();
            records.add(std::move(made));
        }
    }
    for (seqext::Record& row : records.rows()) {
        records.markUnknown(row);
        fit(service, row);
    }
}

QString info(unsigned flags)
{
    return seqext::fitInfo(flags, QStringLiteral("間隔がありません"));
}

} // namespace intervalext

const seqdlg::FormRegistration kExtractForms{kForm};

const DialogTemplate& intervalExtractTemplate()
{
    return kForm;
}

int runIntervalExtractPage(DutyIntervalSet& clone, int pageFlags)
{
    return seqext::runPage(clone, pageFlags, {5004, &kForm, kEditButton, CoDuty::ShiftNight, u"最小"},
                           intervalext::analyse, intervalext::info);
}
