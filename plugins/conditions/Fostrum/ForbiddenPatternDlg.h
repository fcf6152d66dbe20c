#pragma once
// The forbidden-sequence dialogs: the item dialog with the five duty lists, the two quick
// extractions that show as a balloon which duty pairs and triples the roster never has, and the
// advice; and the standard advanced dialog.
#include "plugins/conditions/Fostrum/ForbiddenExtraction.h"
#include "plugins/conditions/common/SequenceDialog.h"

class ForbiddenPatternItem;

class ForbiddenPatternDlg : public seqdlg::SequenceItemDlg
{
  public:
    enum : int {
        IDD = 5000,
        IDD_ADVANCED = 5001,
        IDC_DUTY1 = 5001, // .. IDC_DUTY1 + 4
        IDC_PAIRS = 5021,
        IDC_TRIPLES = 5022,
    };
    ForbiddenPatternDlg(ForbiddenPatternItem& edited, bool readOnly);

  protected:
    void loadOwn() override;
    bool ownCommand(int id, int code) override;
    bool readsRoster(int id) const override { return id == IDC_PAIRS || id == IDC_TRIPLES; }
    void checkOwn(seqdlg::Balloons& balloons) override;
    void saveOwn(CoConditionItem& into) override;
    void buildTexts() override;
    void runAdvanced() override;
    void advise() override;

  private:
    void extractPairs();
    void extractTriples();

    ForbiddenPatternItem& m_item;
    std::vector<forbidden::DutyName> m_duties;
    forbidden::PairTable m_pairs;
    bool m_pairsDone = false;
};

// The templates, for tests that walk every dialog of the kind.
const plat::DialogTemplate& forbiddenItemTemplate();
const plat::DialogTemplate& forbiddenAdvancedTemplate();
