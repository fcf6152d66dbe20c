#pragma once
// The extraction wizard page of a condition kind, on the clone of the set its extraction hands
// it: "次へ" becomes "完了" on the last page, "戻る" shows only when a page lies before, and the
// page ends with 1 after the kind has put its proposals into the clone, 3 back or 2 cancel.
// A page that lists its proposals in a grid leaves the grid's common columns, its check, the
// drawn condition, the edit of a row and the set rebuilt from the proposals kept to the frame;
// one that analyses the roster leaves its "解析開始" button and the worked duties offered to it too.
#include "core/interfaces/CoGridProtocol.h"
#include "core/model/CoConditionSet.h"
#include "plugins/conditions/common/ConditionDialog.h"
#include "plugins/conditions/common/ProposalGrid.h"

#include <vector>

class CoItemList;

namespace cond {

class ExtractPage : public ConditionDialog
{
  public:
    // Page flags: a next page follows, a previous one exists.
    enum : int { kHasNext = 1, kHasPrevious = 2 };
    enum : int { kNext = 1, kCancel = 2, kBack = 3 };

    ExtractPage(const plat::DialogTemplate& dialogTemplate, CoConditionSet& clone, int kind, int pageFlags);
    ~ExtractPage() override;

  protected:
    // The page frame; a kind's initDialog calls it first.
    void initPage();
    // The kind's proposals into the clone; by default the set rebuilt from the proposals found
    // in it and those the page made that are in use.
    virtual void apply();

    // The controls of a page class that names them IDC_INFO, IDC_PROPOSALS, IDC_SETTING,
    // IDC_ANALYSE and IDC_DUTIES.
    template <class Page> void setControlsOf()
    {
        setInfoId(Page::IDC_INFO);
        setProposalGrid(Page::IDC_PROPOSALS, Page::IDC_SETTING);
        setAnalysis(Page::IDC_ANALYSE, Page::IDC_DUTIES);
    }
    // The grid that lists the proposals and the button that opens the current one's dialog.
    void setProposalGrid(int gridId, int settingId);
    // The grid's columns: the common ones, then the kind's own.
    void setProposalColumns(const std::vector<CoGridColumn>& own);
    // The width of a text in the proposal grid's font.
    int proposalTextWidth(const char16_t* text) const;
    // The "情報" column: units digits wide, and wider where the longest finding needs it.
    CoGridColumn infoColumn(int id, int units, const char16_t* longest) const;
    // The column of that id widened, never narrowed, to the widest text its rows show now, so
    // that a row of several findings reads whole (the grid scrolls sideways).
    void widenToRows(int id);
    // After the proposals changed: the rows, the button, the first row current (the grid
    // reporting the change when notifyRow).
    void proposalsChanged(bool notifyRow = true);
    // The row's item in its dialog, as the page's own.
    void editProposal(int row);
    virtual int proposalCount() const { return 0; }
    virtual CoConditionItem* proposalItem(int) const { return nullptr; }
    // Whether the page made the row's item (instead of finding it in the set).
    virtual bool proposalMade(int) const { return false; }
    // The text of a column of the kind's own.
    virtual QString proposalText(int, int) const { return QString(); }
    // After the row's dialog ended; accepted when it ended with OK.
    virtual void proposalEdited(int, bool) {}

    // The button that starts the analysis and the grid of the duties it reads: a click runs
    // analyse() under the wait cursor, and ticking a duty offers the button while one is ticked
    // and the page has what else it needs.
    void setAnalysis(int analyseId, int dutiesId);
    virtual void analyse() {}
    virtual bool analysable() const { return true; }
    // Offers the button as the ticked duties and analysable() say.
    void offerAnalysis();
    // The duties worked in the current period into m_candidates and the duty grid.
    void offerWorkedDuties();

    bool command(int id, int code) override;
    bool notify(int id, plat::NMHDR* header) override;
    void onOk() override;
    void onCancel() override { end(kCancel); }

    CoConditionSet& m_clone;
    int m_pageFlags;
    CoItemList* m_candidates = nullptr;

  private:
    bool proposalReport(CoGridNotify& report);

    int m_proposalGrid = 0;
    int m_settingId = 0;
    int m_analyseId = 0;
    int m_dutiesId = 0;
    QString m_cell; // the text a cell value points at while the grid draws it
};

// A page whose proposals are records of the kind's own: each holds its item (`item`, the page's
// own, deleted with it) and `flags`, whose bit Proposal::kMade marks what an analysis made.
// The members are instantiated where the kind's item class is complete.
template <class Proposal> class ProposalPage : public ExtractPage
{
  public:
    using ExtractPage::ExtractPage;
    ~ProposalPage() override
    {
        for (Proposal& p : m_proposals)
            dropItem(p);
    }

    const std::vector<Proposal>& proposals() const { return m_proposals; }

  protected:
    // A proposal for each item of the set clone, with a copy of it, as the kind checks it.
    template <class Check> void proposeClone(Check check)
    {
        for (int i = 0; i < m_clone.GetCount(); ++i) {
            CoItem* copy = nullptr;
            if (!m_clone.GetItem(i) || !m_clone.GetItem(i)->Clone(&copy) || !copy)
                continue;
            Proposal proposal;
            proposal.item = static_cast<decltype(proposal.item)>(copy);
            check(proposal);
            m_proposals.push_back(proposal);
        }
    }
    // Before an analysis: what the last one made goes, the others stay with their flags cleared.
    void dropMade()
    {
        std::vector<Proposal> kept;
        for (Proposal& p : m_proposals) {
            if (p.flags & Proposal::kMade) {
                dropItem(p);
                continue;
            }
            p.flags = 0;
            kept.push_back(p);
        }
        m_proposals = std::move(kept);
    }
    static void dropItem(Proposal& p)
    {
        CoItemPtr<CoItem> gone(p.item);
        p.item = nullptr;
    }
    int proposalCount() const override { return int(m_proposals.size()); }
    CoConditionItem* proposalItem(int row) const override { return m_proposals[std::size_t(row)].item; }
    bool proposalMade(int row) const override
    {
        return m_proposals[std::size_t(row)].flags & Proposal::kMade;
    }

    std::vector<Proposal> m_proposals;
};

} // namespace cond
