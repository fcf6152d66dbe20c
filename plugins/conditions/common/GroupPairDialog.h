#pragma once
// The edit dialog of the group combination kinds: the listed duties, two group lists kept on one
// group set, the roster's analysis of which group items worked the listed duties together, and
// advice on the setting on screen. The kinds add their own texts, fields and counts.
#include "plugins/conditions/common/ItemEditDialog.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

class CoScheduleInterface;
class GroupPairItem;

namespace cond {

// For every group set of the common folder or of the ward, the n x n table of its items:
// 1 where a holder of item i and another staff member holding item j worked a listed duty the
// same day of the period; with gaps, 3 where on some day nobody held item i or nobody held j
// (a 1 wins over a 3).
struct PairTable
{
    int setId = 0;
    std::vector<QString> names; // the items' full names
    std::vector<std::vector<int>> m;
};
std::vector<PairTable> pairTables(CoScheduleInterface* service, bool common,
                                  const std::vector<std::int32_t>& duties, bool gaps);
// The analysis text: after the heading, for each set, the pairs (i, j) whose entry m[j][i] has
// the value shown, joined by the separator, separated by "、", one line per set.
QString pairText(const QString& heading, const std::vector<PairTable>& tables, int shown,
                 const QString& separator);

class GroupPairDialog : public ItemEditDialog
{
  public:
    enum : int {
        IDC_LIST1 = 1000,
        IDC_LIST2 = 1001,
        IDC_DUTY = 1002,
        IDC_PAIRINFO = 1007,
        IDC_ADVISE = 5023
    };

    struct Layout
    {
        int labelId = 0;          // the label above the lists, where a mismatch of sets is shown
        int adviceId = 0;         // the advice text
        int commonId = 0;         // analysis of the common group sets
        int wardId = 0;           // analysis of the ward's group sets
        bool syncOnItems = false; // a changed item list also brings the other list to its set
    };

    GroupPairDialog(const plat::DialogTemplate& dialogTemplate, GroupPairItem& copy, int kind, bool readOnly,
                    Layout layout);

    // The advice for P findings and B clean cases; the note is the kind's own hint at level 0.
    static QString adviceText(int findings, int clean, int level, int people, const QString& note);

  protected:
    void initDialog() override;
    bool command(int id, int code) override;
    bool notify(int id, plat::NMHDR* header) override;
    void validate() override;
    bool readsRoster(int id) const override
    {
        return id == IDC_ADVISE || (id != 0 && (id == m_layout.commonId || id == m_layout.wardId));
    }

    // The lists and the duties into an item, then the kind's own controls.
    void applyFields(CoConditionItem& target) override;
    // The kind's own controls into an item.
    virtual void applyOwn(GroupPairItem&) const {}
    // The kind's findings and clean cases of an item.
    virtual std::pair<int, int> adviceCounts(GroupPairItem& clone) const = 0;
    virtual QString adviceNote() const = 0;
    // The analysis text of the group sets of the common folder or of the ward.
    virtual QString analysis(bool common, const std::vector<std::int32_t>& duties) const = 0;

    GroupPairItem& m_pair;

  private:
    void keepOnOneSet(int from);
    void advise();

    Layout m_layout;
};

} // namespace cond
