#pragma once
// The edit dialog of a count condition item, on the working copy its edit operation hands it:
// the name label, the use check, the level, the advanced button and icon, the staff block with
// its per-person check and the "all" and "none" buttons, change tracking of the shared
// controls, the question before a changed copy is dropped, and the read-only mode in which OK
// is disabled and cancelling never asks. A kind's dialog adds its own fields, checks and texts.
#include "core/model/CoItem.h"
#include "plugins/conditions/common/ConditionDialog.h"

#include <cstdint>
#include <vector>

class CoConditionItem;

namespace cond {

class ItemEditDialog : public ConditionDialog
{
  public:
    // Ids the count kinds' edit templates share.
    enum : int {
        IDC_LEVEL = 5006,
        IDC_USE = 5007,
        IDC_STAFFGRID = 5008,
        IDC_ALLSTAFF = 5009,
        IDC_NOSTAFF = 5010,
        IDC_PERSTAFF = 5011,
        IDC_NAME = 5012,
        IDC_ADVANCED = 5016,
        IDC_INFO = 5018,
        IDC_HIGHICON = 5020,
    };

    // Where a template puts the shared controls; 0 for a control it does not have (the staff
    // grid, the "all" and "none" buttons).
    struct CommonIds
    {
        int level;
        int use;
        int staffGrid;
        int allStaff;
        int noStaff;
        int perStaff;
        int name;
        int advanced;
        int info;
        int highIcon;
    };
    // The ids above, which the count kinds' templates share.
    static constexpr CommonIds kSharedIds{IDC_LEVEL,    IDC_USE,  IDC_STAFFGRID, IDC_ALLSTAFF, IDC_NOSTAFF,
                                          IDC_PERSTAFF, IDC_NAME, IDC_ADVANCED,  IDC_INFO,     IDC_HIGHICON};

    ItemEditDialog(const plat::DialogTemplate& dialogTemplate, CoConditionItem& copy, int kind,
                   bool readOnly);
    ItemEditDialog(const plat::DialogTemplate& dialogTemplate, CoConditionItem& copy, int kind, bool readOnly,
                   const CommonIds& ids);

  protected:
    // The common controls from the copy; a kind's initDialog calls it first, under the loading
    // flag.
    void initCommon();
    // The OK checks alone: the kind's findings shown; true when there were none.
    bool passesChecks();
    // The module's checks add balloons; the dialog stays open when any was added.
    virtual void validate() {}
    // The module's own fields into the copy, after the common ones, and its name.
    virtual void apply() = 0;
    // The kind's own controls into an item: the copy at OK, or the setting an analysis reads. A
    // kind that keeps everything in the copy as it changes adds nothing.
    virtual void applyFields(CoConditionItem&) {}
    // The setting as the dialog shows it, for every analysis button: a clone of the copy holding
    // the common controls and the kind's own, which the analysis may change freely, so that an
    // item being made or changed answers as it would once saved. Null when none could be made.
    template <class Item> CoItemPtr<Item> shownSetting()
    {
        CoItemPtr<Item> clone = cloneOf(static_cast<const Item&>(m_copy));
        if (clone) {
            applyCommon(*clone);
            applyFields(*clone);
        }
        return clone;
    }
    // The kind's advanced dialog on the copy.
    virtual void runAdvanced() = 0;
    // The common controls into an item (the copy, or a clone for an analysis).
    void applyCommon(CoConditionItem& into);
    // Whether the staff block applies its selection: the per-person check.
    void updateStaffBlock() const;
    // For a template that puts the per-person check or the advanced icon on other ids.
    void setStaffBlockIds(int perStaffId, int highIconId)
    {
        m_ids.perStaff = perStaffId;
        m_ids.highIcon = highIconId;
    }
    const CommonIds& commonIds() const { return m_ids; }

    // The duties of a duty strip, in its order.
    std::vector<std::int32_t> stripDuties(int stripId) const;
    // A clone of an item for an analysis, which the analysis may change freely; null when none
    // could be made.
    template <class Item> static CoItemPtr<Item> cloneOf(const Item& item)
    {
        CoItem* made = nullptr;
        if (!item.Clone(&made) || !made)
            return nullptr;
        return CoItemPtr<Item>(static_cast<Item*>(made));
    }
    // The advice on a setting from the people it judged without (good) and with (bad) a
    // violation: unneeded, suitable, or the findings line (already holding bad) and, at the
    // absolute level, the kind's recommendations.
    static QString adviceText(int good, int bad, int level, const QString& findings,
                              const QString& absoluteAdvice);

    bool command(int id, int code) override;
    bool notify(int id, plat::NMHDR* header) override;
    void onOk() override;
    void onCancel() override;
    // Read-only, the advanced settings may still be looked at.
    bool staysLive(int id) const override;

    CoConditionItem& m_copy;
    bool m_readOnly;

  private:
    void markAllStaff(int mark);

    CommonIds m_ids;
};

} // namespace cond
