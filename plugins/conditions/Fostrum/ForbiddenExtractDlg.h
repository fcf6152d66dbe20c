#pragma once
// The extraction page of the forbidden-sequence kind: the user marks the duties to analyse, the
// analysis lists the existing items with the occurrences they meet and proposes new sequences,
// the user checks, edits and accepts them. OK ("次へ" or "完了") replaces the set clone's items by
// the existing ones and the checked proposals and ends with 1; "戻る" ends with 3, Cancel with 2.
#include "plugins/conditions/Fostrum/ForbiddenExtraction.h"
#include "plugins/conditions/common/SequenceDialog.h"

#include <memory>

class CoItemList;
class ForbiddenPatternSet;

class ForbiddenExtractDlg : public seqdlg::ModuleDialog
{
  public:
    enum : int {
        IDD = 5003,
        IDC_BACK = 3,
        IDC_CONDITIONS = 5009,
        IDC_ANALYSE = 5023,
        IDC_DUTIES = 5024,
        IDC_EDIT = 5025,
    };
    // pageFlags bit 0: a next page follows; bit 1: a previous page exists.
    ForbiddenExtractDlg(ForbiddenPatternSet& clone, int pageFlags);
    ~ForbiddenExtractDlg() override;
    // 1 next, 3 back, 2 cancel.
    plat::INT_PTR DoModal();

  private:
    void initDialog() override;
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void setUpDuties();
    void setUpConditions();
    void dutyReport(plat::NMHDR& hdr);
    void conditionReport(plat::NMHDR& hdr);
    void analyse();
    void editCurrent();
    void refreshConditions();
    void help() const;

    ForbiddenPatternSet& m_set;
    int m_pageFlags;
    CoScheduleInterface* m_service;
    std::unique_ptr<forbidden::Extraction> m_extraction;
    CoItemList* m_usedList = nullptr;
    QString m_cellText; // the text a grid reads right after asking
};

const plat::DialogTemplate& forbiddenExtractTemplate();
int runForbiddenExtractPage(ForbiddenPatternSet& clone, int pageFlags);
