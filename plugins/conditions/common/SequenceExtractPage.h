#pragma once
// The extraction page the interval and consecutive-working-days kinds share: the user marks the
// duties to analyse, the analysis fits the existing items to the roster and may propose new
// ones, the user checks, edits and accepts them. OK ("次へ" or "完了") replaces the set clone's
// items by the existing rows and the new ones in use and ends with 1; "戻る" ends with 3,
// Cancel with 2. Each kind gives its texts and ids, the duties it marks at first, its analysis
// and its rows' information texts.
#include "plugins/conditions/common/SequenceDialog.h"

#include <QString>

#include <vector>

class CoCollection;
class CoItemList;

namespace seqext {

// The ward duties other than the blank one that occur in a cell of the period, in duty order.
std::vector<int> periodDuties(CoScheduleInterface* service);

// One row of the page's condition list.
struct Record
{
    CoItemPtr<CoConditionItem> item;
    unsigned flags = 0; // bit 0 new; bit 1 a duty not used in the period; others the kind's
    int count = 0;
    bool isNew() const { return (flags & 1u) != 0; }
};
inline constexpr unsigned kNew = 0x1;
inline constexpr unsigned kUnknownDuty = 0x2;

// Records of the set's items and what the page hands back, without the window: testable alone.
class Records
{
  public:
    Records(CoScheduleInterface* service, CoCollection& set);
    CoScheduleInterface* service() const { return m_service; }
    const std::vector<int>& used() const { return m_used; }
    std::vector<Record>& rows() { return m_rows; }
    // Bit 1 when one of the item's duties is not used in the period.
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

struct PageSpec
{
    int idd;
    const plat::DialogTemplate* form;
    int editButton;   // "条件設定"
    plat::DWORD mark; // the duty group marked at opening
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

} // namespace seqext
