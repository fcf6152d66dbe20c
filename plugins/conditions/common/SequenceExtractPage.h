#pragma once
// The extraction page the interval and consecutive-working-days kinds share: the user marks the
// duties to analyse, the analysis fits the existing items to the roster and may propose new
// ones, the user checks, edits and accepts them. OK ("次へ" or "完了") replaces the set clone's
// items by the existing rows and the new ones in use and ends with 1; "戻る" ends with 3,
// Cancel with 2. Each kind gives its texts and ids, the duties it marks at first, its analysis
// and its rows' information texts.
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "plugins/conditions/common/SequenceDialog.h"
#include "plugins/conditions/common/SequenceDialogTemplates.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class CoCollection;
class CoItemList;

namespace seqext {

// The ward duties other than the blank one that occur in a cell of the period, in duty order.
std::vector<int> periodDuties(CoScheduleInterface* service);
// Each staff-order position's cell duties over the current period, day by day, widened by the
// days given before and after it.
std::vector<std::vector<int>> periodRows(CoScheduleInterface* service, int before = 0, int after = 0);

// One row of the page's condition list.
struct Record
{
    CoItemPtr<CoConditionItem> item;
    unsigned flags = 0; // bit 0 new; bit 1 a duty the ward lacks; others the kind's
    int count = 0;
    bool isNew() const { return (flags & 1u) != 0; }
};
inline constexpr unsigned kNew = 0x1;
inline constexpr unsigned kUnknownDuty = 0x2;
// The flags of the kinds that fit an item's limit to the roster.
inline constexpr unsigned kReconsider = 0x4;
inline constexpr unsigned kAdjusted = 0x8;
inline constexpr unsigned kMissing = 0x10; // the roster shows nothing to fit to

// Records of the set's items and what the page hands back, without the window: testable alone.
class Records
{
  public:
    Records(CoScheduleInterface* service, CoCollection& set);
    CoScheduleInterface* service() const { return m_service; }
    const std::vector<int>& used() const { return m_used; }
    std::vector<Record>& rows() { return m_rows; }
    // Bit 1 when one of the item's duties is not the ward's.
    void markUnknown(Record& row) const;
    // New proposals dropped; the others keep only the kept flags and count 0.
    void restart(unsigned kept);
    void add(CoItemPtr<CoConditionItem> item);
    // Replaces the set's items by the existing rows and the new ones in use.
    void apply();

  private:
    CoScheduleInterface* m_service;
    CoCollection& m_set;
    std::vector<int> m_used;
    std::vector<Record> m_rows;
};

// What the roster measured of a row's limit (the smallest gap, the longest run), the least
// measure that can be fitted to, and whether the limit is a minimum or a maximum.
struct Measure
{
    int measured = 0;
    int least = 0;
    int limit = 0;
    bool minimum = true;
};
// Fits a row to its measure: without one the row goes out of use; at level 0 the item takes the
// measure (through take), and an existing row notes it was adjusted; at another level a limit
// more than one day from the measure, or on its wrong side, is out of use for a rethink.
void fitLimit(Record& row, const Measure& measure, const std::function<void(int)>& take);
// The last applicable information text of a fitted row; missing is the kind's word for kMissing.
QString fitInfo(unsigned flags, const QString& missing);

// The page's controls: the steps, the duties (under the kind's label), the condition list, the
// buttons and the balloon control.
constexpr std::array<plat::DialogItem, 15> pageItems(const char16_t* dutiesLabel, int editButton, int infoId)
{
    using namespace plat;
    using namespace seqdlg;
    enum : int { kBack = 3, kConditions = 5009, kAnalyse = 5023, kDuties = 5024 };
    return {{
        {WC_STATIC, u"①解析対象勤務を選択します", -1, 7, 7, 200, 8, kLabel},
        {WC_STATIC, u"②解析開始ボタンを押します", -1, 7, 18, 200, 8, kLabel},
        {WC_STATIC, u"③条件の内容を確認します", -1, 7, 29, 200, 8, kLabel},
        {WC_STATIC, u"④確定ボタンで条件テンプレートへ反映させます", -1, 7, 40, 230, 8, kLabel},
        {WC_STATIC, dutiesLabel, -1, 7, 56, 110, 8, kLabel},
        {kGridClassName, u"", kDuties, 7, 66, 110, 150, kTab},
        {WC_BUTTON, u"解析開始", kAnalyse, 7, 221, 55, 14, kPush},
        {WC_STATIC, u"条件一覧", -1, 124, 56, 110, 8, kLabel},
        {kGridClassName, u"", kConditions, 124, 66, 389, 150, kTab},
        {WC_BUTTON, u"条件設定", editButton, 124, 221, 55, 14, kPush},
        {WC_BUTTON, u"戻る", kBack, 298, 245, 50, 14, kPush},
        {WC_BUTTON, u"次へ", IDOK, 353, 245, 50, 14, kTab | BS_DEFPUSHBUTTON},
        {WC_BUTTON, u"キャンセル", IDCANCEL, 408, 245, 50, 14, kPush},
        {WC_BUTTON, u"Help", kHelpButton, 463, 245, 50, 14, kPush},
        {kInfoClass, u"", infoId, 0, 0, 0, 0, 0},
    }};
}

struct PageSpec
{
    int idd;
    const plat::DialogTemplate* form;
    int editButton;   // "条件設定"
    plat::DWORD mark; // the duty group marked at opening; 0: every duty in use
    const char16_t* countHeader;
};

class SequenceExtractPage : public seqdlg::ModuleDialog
{
  public:
    enum : int { IDC_BACK = 3, IDC_CONDITIONS = 5009, IDC_ANALYSE = 5023, IDC_DUTIES = 5024 };
    // 1 next, 3 back, 2 cancel.
    plat::INT_PTR DoModal();
    ~SequenceExtractPage() override;

  protected:
    // pageFlags bit 0: a next page follows; bit 1: a previous page exists.
    SequenceExtractPage(CoCollection& clone, int pageFlags, const PageSpec& spec);
    // The kind's analysis on the records, with the marked duties in row order.
    virtual void analyse(Records& records, const std::vector<int>& marked) = 0;
    virtual QString info(unsigned flags) const = 0;

  private:
    void initDialog() override;
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void setUpDuties();
    void setUpConditions();
    void conditionReport(plat::NMHDR& hdr);
    void runAnalysis();
    void editCurrent();
    void refreshConditions(bool notify);

    CoCollection& m_set;
    int m_pageFlags;
    PageSpec m_spec;
    Records m_records;
    CoItemList* m_usedList = nullptr;
    QString m_cellText; // the text a grid reads right after asking
};

// Runs the page of a kind whose analysis and information texts are plain functions.
using AnalyseFunction = void (*)(Records& records, const std::vector<int>& marked);
using InfoFunction = QString (*)(unsigned flags);
int runPage(CoCollection& clone, int pageFlags, const PageSpec& spec, AnalyseFunction analyse, InfoFunction info);

} // namespace seqext
