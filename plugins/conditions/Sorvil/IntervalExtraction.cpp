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
using P = seqext::SequenceExtractPage;

constexpr int kEditButton = 5026;
constexpr int kInfo = 5025;

const DialogItem kItems[] = {
    {WC_STATIC, u"①解析対象勤務を選択します", -1, 7, 7, 200, 8, kLabel},
    {WC_STATIC, u"②解析開始ボタンを押します", -1, 7, 18, 200, 8, kLabel},
    {WC_STATIC, u"③条件の内容を確認します", -1, 7, 29, 200, 8, kLabel},
    {WC_STATIC, u"④確定ボタンで条件テンプレートへ反映させます", -1, 7, 40, 230, 8, kLabel},
    {WC_STATIC, u"解析対象勤務", -1, 7, 56, 110, 8, kLabel},
    {kGridClassName, u"", P::IDC_DUTIES, 7, 66, 110, 150, kTab},
    {WC_BUTTON, u"解析開始", P::IDC_ANALYSE, 7, 221, 55, 14, kPush},
    {WC_STATIC, u"条件一覧", -1, 124, 56, 110, 8, kLabel},
    {kGridClassName, u"", P::IDC_CONDITIONS, 124, 66, 389, 150, kTab},
    {WC_BUTTON, u"条件設定", kEditButton, 124, 221, 55, 14, kPush},
    {WC_BUTTON, u"戻る", P::IDC_BACK, 298, 245, 50, 14, kPush},
    {WC_BUTTON, u"次へ", IDOK, 353, 245, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 408, 245, 50, 14, kPush},
    {WC_BUTTON, u"ヘルプ", kHelpButton, 463, 245, 50, 14, kPush},
    {kInfoClass, u"", kInfo, 0, 0, 0, 0, 0},
};

const DialogTemplate kForm{5004, kDialogStyle, 0, 0, 0, 520, 266, u"自動抽出（勤務間隔）", kFont, 9, kItems};

constexpr int kBlankDuty = 1;

bool holds(const std::vector<std::int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

class IntervalExtractDlg : public seqext::SequenceExtractPage
{
  public:
    IntervalExtractDlg(DutyIntervalSet& clone, int pageFlags)
        : SequenceExtractPage(clone, pageFlags, {5004, &kForm, kEditButton, CoDuty::ShiftNight, u"最小"})
    {
    }

  protected:
    void analyse(seqext::Records& records, const std::vector<int>& marked) override
    {
        intervalext::analyse(records, marked);
    }
    QString info(unsigned flags) const override { return intervalext::info(flags); }
};

// Fits one record's item to the roster.
void fit(CoScheduleInterface* service, seqext::Record& row)
{
    auto& item = static_cast<DutyIntervalItem&>(*row.item);
    const int gap = intervalext::smallestGap(service, item);
    if (gap < 2) {
        row.flags |= intervalext::NoInterval;
        item.SetIsUse(0);
        return;
    }
    row.count = gap;
    if (item.GetLevel() == 0) {
        if (item.GetDutyWidth() != gap) {
            item.SetDutyWidth(gap);
            item.BuildName();
            if (!row.isNew())
                row.flags |= intervalext::Adjusted;
        }
    } else if (item.GetDutyWidth() < gap || item.GetDutyWidth() - gap > 1) {
        row.flags |= intervalext::Reconsider;
        item.SetIsUse(0);
    }
}

} // namespace

namespace intervalext {

int smallestGap(CoScheduleInterface* service, const DutyIntervalItem& item)
{
    if (!service)
        return 0;
    const auto& from = item.GetFromDuties();
    const auto& to = item.GetToDuties();
    std::map<int, int> found; // days between -> how often
    const int first = service->GetPeriodInfo(SPQ_FIRST);
    const int last = service->GetPeriodInfo(SPQ_LAST);
    for (int p = 0; p < service->GetStaffCount(); ++p) {
        int between = 0;
        bool open = false;
        for (int d = first; d <= last; ++d) {
            const int id = service->GetCellDuty(d, p);
            const bool none = id == 0 || id == kBlankDuty;
            const bool isFrom = !none && holds(from, id);
            const bool isTo = !none && holds(to, id);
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
    const auto it = found.lower_bound(1);
    return it == found.end() ? 0 : it->first;
}

void analyse(seqext::Records& records, const std::vector<int>& marked)
{
    CoScheduleInterface* service = records.service();
    records.restart(Adjusted);
    const auto covered = [&](int a, int b) {
        for (seqext::Record& row : records.rows()) {
            const auto& item = static_cast<const DutyIntervalItem&>(*row.item);
            if (holds(item.GetFromDuties(), a) && holds(item.GetToDuties(), b))
                return true;
        }
        return false;
    };
    for (const int a : marked) {
        for (const int b : marked) {
            if (covered(a, b))
                continue;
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
    if (flags & UnknownDuty)
        return QStringLiteral("存在しない勤務が含まれています");
    if (flags & NoInterval)
        return QStringLiteral("間隔がありません");
    if (flags & Reconsider)
        return QStringLiteral("再考の余地があります");
    if (flags & Adjusted)
        return QStringLiteral("調整済み");
    if (!(flags & New))
        return QStringLiteral("既存の条件");
    return QString();
}

} // namespace intervalext

const DialogTemplate& intervalExtractTemplate()
{
    return kForm;
}

int runIntervalExtractPage(DutyIntervalSet& clone, int pageFlags)
{
    return int(IntervalExtractDlg(clone, pageFlags).DoModal());
}
