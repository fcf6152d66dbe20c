#include "plugins/conditions/Tenwick/WorkRunExtraction.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "plugins/conditions/Tenwick/ConsecutiveWorkSet.h"

#include <algorithm>

namespace {

using namespace plat;
using namespace seqdlg;
using P = seqext::SequenceExtractPage;

constexpr int kEditButton = 5025;
constexpr int kInfo = 3010;

const DialogItem kItems[] = {
    {WC_STATIC, u"①解析対象勤務を選択します", -1, 7, 7, 200, 8, kLabel},
    {WC_STATIC, u"②解析開始ボタンを押します", -1, 7, 18, 200, 8, kLabel},
    {WC_STATIC, u"③条件の内容を確認します", -1, 7, 29, 200, 8, kLabel},
    {WC_STATIC, u"④確定ボタンで条件テンプレートへ反映させます", -1, 7, 40, 230, 8, kLabel},
    {WC_STATIC, u"休日となる勤務", -1, 7, 56, 110, 8, kLabel},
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

const DialogTemplate kForm{3003, kDialogStyle, 0, 0, 0, 520, 266, u"自動抽出（連続勤務日数）", kFont, 9, kItems};

constexpr int kBlankDuty = 1;

class WorkRunExtractDlg : public seqext::SequenceExtractPage
{
  public:
    WorkRunExtractDlg(ConsecutiveWorkSet& clone, int pageFlags)
        : SequenceExtractPage(clone, pageFlags, {3003, &kForm, kEditButton, CoDuty::ShiftRest, u"最大"})
    {
    }

  protected:
    void analyse(seqext::Records& records, const std::vector<int>& marked) override
    {
        workext::analyse(records, marked);
    }
    QString info(unsigned flags) const override { return workext::info(flags); }
};

// Fits one record's item to the roster.
void fit(CoScheduleInterface* service, seqext::Record& row)
{
    auto& item = static_cast<ConsecutiveWorkItem&>(*row.item);
    const int longest = workext::longestRun(service, item);
    if (longest < 1) {
        row.flags |= workext::NoRun;
        item.SetIsUse(0);
        return;
    }
    row.count = longest;
    if (item.GetLevel() == 0) {
        if (item.GetDays() != longest) {
            item.SetDays(longest);
            item.UpdateName();
            if (!row.isNew())
                row.flags |= workext::Adjusted;
        }
    } else if (item.GetDays() > longest || longest - item.GetDays() > 1) {
        row.flags |= workext::Reconsider;
        item.SetIsUse(0);
    }
}

} // namespace

namespace workext {

int longestRun(CoScheduleInterface* service, const ConsecutiveWorkItem& item)
{
    if (!service)
        return 0;
    const auto& rest = item.GetRestDuties();
    const int first = service->GetPeriodInfo(SPQ_FIRST);
    const int last = service->GetPeriodInfo(SPQ_LAST);
    int longest = 0;
    for (int p = 0; p < service->GetStaffCount(); ++p) {
        int run = 0;
        for (int d = first; d <= last; ++d) {
            const int id = service->GetCellDuty(d, p);
            if (id != 0 && id != kBlankDuty && std::find(rest.begin(), rest.end(), id) == rest.end()) {
                ++run;
            } else {
                longest = std::max(longest, run);
                run = 0;
            }
        }
        longest = std::max(longest, run);
    }
    return longest;
}

void analyse(seqext::Records& records, const std::vector<int>& marked)
{
    CoScheduleInterface* service = records.service();
    records.restart(Adjusted);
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
    if (flags & UnknownDuty)
        return QStringLiteral("存在しない勤務が含まれています");
    if (flags & NoRun)
        return QStringLiteral("連続していません");
    if (flags & Reconsider)
        return QStringLiteral("再考の余地があります");
    if (flags & Adjusted)
        return QStringLiteral("調整済み");
    if (!(flags & New))
        return QStringLiteral("既存の条件");
    return QString();
}

} // namespace workext

const DialogTemplate& workRunExtractTemplate()
{
    return kForm;
}

int runWorkRunExtractPage(ConsecutiveWorkSet& clone, int pageFlags)
{
    return int(WorkRunExtractDlg(clone, pageFlags).DoModal());
}
