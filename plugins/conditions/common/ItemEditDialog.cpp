/*
 * Moves the shared settings of a condition item between a working copy and the dialog's controls,
 * and tracks whether the user changed anything. initCommon fills the controls under the loading
 * flag; afterwards command and notify set the copy's modified flag but mostly leave the values in
 * the controls. They reach the copy at OK, through applyCommon and then the kind's apply, once the
 * checks have passed. Cancel looks at the modified flag to decide whether a question is needed.
 * The copy is held by reference and must outlive the dialog.
 */
#include "plugins/conditions/common/ItemEditDialog.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoGroupListProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "core/model/CoConditionItem.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"

namespace cond {

using namespace plat;

namespace {

// The shared controls whose change report is a change of the item; the grids use code 1 for
// their cell values.
bool reportsChanges(HWND control)
{
    // Window class names are case-insensitive, so they are compared that way.
    const QString cls = className(control);
    for (const char16_t* name :
         {kDutyListClassName, kGroupListClassName, kGroupComboClassName, kLevelClass, kWeekBoxClassName})
        if (cls.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

ItemEditDialog::ItemEditDialog(const DialogTemplate& dialogTemplate, CoConditionItem& copy, int kind,
                               bool readOnly)
    : ItemEditDialog(dialogTemplate, copy, kind, readOnly, kSharedIds)
{
}

ItemEditDialog::ItemEditDialog(const DialogTemplate& dialogTemplate, CoConditionItem& copy, int kind,
                               bool readOnly, const CommonIds& ids)
    : ConditionDialog(dialogTemplate, copy.GetOwner(), kind, kEditTopic), m_copy(copy), m_readOnly(readOnly),
      m_ids(ids)
{
    setInfoId(m_ids.info);
    setViewOnly(readOnly);
}

bool ItemEditDialog::staysLive(int id) const
{
    // An advanced id of 0 means the template has no such button; without the test for 0, every
    // control with id 0 would stay live.
    return ConditionDialog::staysLive(id) || (id != 0 && id == m_ids.advanced);
}

void ItemEditDialog::initCommon()
{
    // Filling controls can raise the same reports as the user's input; while this guard lives,
    // command and notify do not mark the copy as modified.
    const Loading loading(*this);
    if (m_readOnly)
        enable(IDOK, false);
    const QString name = m_copy.GetName(), note = m_copy.GetSubName();
    SendDlgItemMessage(m_dlg, m_ids.name, CNLM_SETTEXT, reinterpret_cast<WPARAM>(name.utf16()),
                       reinterpret_cast<LPARAM>(note.utf16()));
    SendDlgItemMessage(m_dlg, m_ids.level, LCBM_SETLEVEL, WPARAM(m_copy.GetLevel()), 0);
    setCheck(m_ids.use, m_copy.GetIsUse() != 0);
    SendDlgItemMessage(m_dlg, m_ids.highIcon, HIM_SHOW, WPARAM(m_copy.GetIsHigh()), 0);
    if (m_ids.staffGrid) {
        HWND grid = item(m_ids.staffGrid);
        SendMessage(grid, GRM_STAFFGROUPMODE);
        m_copy.LoadStaffGrid(grid);
    }
    // The check is the inverse of the stored flag. updateStaffBlock reads it back from the
    // control, so it has to run after this.
    setCheck(m_ids.perStaff, m_copy.GetAllStaffs() == 0);
    updateStaffBlock();
}

bool ItemEditDialog::passesChecks()
{
    // Findings of an earlier attempt are dropped first, so that only what validate adds now can
    // hold the dialog open.
    clearBalloon();
    validate();
    return !showBalloon();
}

void ItemEditDialog::updateStaffBlock() const
{
    if (!m_ids.staffGrid)
        return;
    const bool perStaff = isChecked(m_ids.perStaff);
    for (const int id : {m_ids.allStaff, m_ids.noStaff})
        if (id)
            enable(id, perStaff);
    HWND grid = item(m_ids.staffGrid);
    SendMessage(grid, GRM_SHOWCOLUMN, 0, perStaff ? 1 : 0);
    SendMessage(grid, GRM_HIDEBUTTONBAR, perStaff ? 0 : 1, 0);
}

void ItemEditDialog::markAllStaff(int mark)
{
    // The flag follows the marks: setting it alone changes nothing the user sees.
    const BOOL was = m_copy.IsModified();
    m_copy.SetAllStaffs(mark ? 1 : 0);
    m_copy.SetModified(was);
    HWND grid = item(m_ids.staffGrid);
    bool changed = false;
    const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int r = 0; r < rows; ++r) {
        if (SendMessage(grid, GRM_GETMARK, WPARAM(r)) != mark) {
            changed = true;
            SendMessage(grid, GRM_SETMARK, WPARAM(r), mark);
        }
    }
    if (changed)
        m_copy.SetModified(1);
    SendMessage(grid, GRM_REDRAWCELL, WPARAM(-2), -1);
}

void ItemEditDialog::applyCommon(CoConditionItem& into)
{
    // Everything is written to the parameter and not to m_copy, because shownSetting passes a
    // clone whose changes must not reach the copy.
    into.SetAllStaffs(isChecked(m_ids.perStaff) ? 0 : 1);
    if (m_ids.staffGrid)
        into.SaveStaffGrid(item(m_ids.staffGrid));
    const int level = int(SendDlgItemMessage(m_dlg, m_ids.level, LCBM_GETLEVEL, 0, 0));
    // A negative answer is no level, and the item keeps the one it has.
    if (level >= 0)
        into.SetLevel(level);
    into.SetIsUse(isChecked(m_ids.use) ? 1 : 0);
}

bool ItemEditDialog::command(int id, int code)
{
    if (id == m_ids.perStaff) {
        if (code == BN_CLICKED) {
            updateStaffBlock();
            if (!loading())
                m_copy.SetModified(1);
        }
        return true;
    }
    if (id == m_ids.advanced) {
        if (code == BN_CLICKED) {
            runAdvanced();
            // The advanced dialog works on the copy and can change whether it counts as high, so
            // the icon is shown anew.
            SendDlgItemMessage(m_dlg, m_ids.highIcon, HIM_SHOW, WPARAM(m_copy.GetIsHigh()), 0);
        }
        return true;
    }
    // markAllStaff uses the grid without checking for it, so a template without one must not get
    // there.
    if (id && m_ids.staffGrid && (id == m_ids.allStaff || id == m_ids.noStaff)) {
        if (code == BN_CLICKED)
            markAllStaff(id == m_ids.allStaff ? 1 : 0);
        return true;
    }
    if (id == m_ids.use) {
        if (code == BN_CLICKED && !loading())
            m_copy.SetModified(1);
        return true;
    }
    return false;
}

bool ItemEditDialog::notify(int id, NMHDR* header)
{
    // The grid is dealt with here and leaves early, so its other reports, such as cell values,
    // cannot pass for a change of the item.
    if (m_ids.staffGrid && id == m_ids.staffGrid) {
        if (header->code == GRN_CHECKED && !loading())
            m_copy.SetModified(1);
        return false;
    }
    if (header->code == CTLN_CHANGED && !loading() && reportsChanges(header->hwndFrom))
        m_copy.SetModified(1);
    return false;
}

std::vector<std::int32_t> ItemEditDialog::stripDuties(int stripId) const
{
    std::vector<std::int32_t> duties;
    const int count = int(SendDlgItemMessage(m_dlg, stripId, DLM_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        duties.push_back(std::int32_t(SendDlgItemMessage(m_dlg, stripId, DLM_GETDUTY, WPARAM(i), 0)));
    return duties;
}

QString ItemEditDialog::adviceText(int good, int bad, int level, const QString& findings,
                                   const QString& absoluteAdvice)
{
    // Nobody was judged either way, so the setting has no effect to weigh. With 12 good and 3 bad,
    // the text starts with the findings; level 0 then gets the stronger sentence and the kind's
    // advice, any other level the milder one.
    if (good == 0 && bad == 0)
        return QStringLiteral("この設定は不要ではないでしょうか？\r\n") +
               QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす\r\n") +
               QStringLiteral("お勧めの設定２：このアイテムを削除する\r\n");
    if (bad == 0)
        return QStringLiteral("この設定は適しています\r\n\r\n\r\n");
    if (level != 0)
        return findings + QStringLiteral("この設定が必要か検討する必要があります\r\n");
    return findings + QStringLiteral("この設定が本当に必要か十分に検討する必要があります\r\n") +
           absoluteAdvice;
}

void ItemEditDialog::onOk()
{
    if (m_readOnly)
        return;
    if (!passesChecks())
        return;
    applyCommon(m_copy);
    // A placeholder that apply, running next, can replace with the kind's own name; setting it
    // after apply would overwrite that name.
    m_copy.SetName(QStringLiteral("新しい条件"));
    apply();
    end(IDOK);
}

void ItemEditDialog::onCancel()
{
    // Read-only counts as unchanged whatever the flag says.
    const bool changed = m_copy.IsModified() && !m_readOnly;
    // Findings still on show are cleared before the question is put.
    if (changed)
        clearBalloon();
    if (mayDrop(changed))
        end(IDCANCEL);
}

} // namespace cond
