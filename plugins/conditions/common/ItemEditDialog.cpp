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
    : ConditionDialog(dialogTemplate, copy.GetOwner(), kind, kEditTopic), m_copy(copy), m_readOnly(readOnly)
{
    setInfoId(IDC_INFO);
}

void ItemEditDialog::initCommon()
{
    const Loading loading(*this);
    if (m_readOnly)
        enable(IDOK, false);
    const QString name = m_copy.GetName(), note = m_copy.GetSubName();
    SendDlgItemMessage(m_dlg, IDC_NAME, CNLM_SETTEXT, reinterpret_cast<WPARAM>(name.utf16()),
                       reinterpret_cast<LPARAM>(note.utf16()));
    SendDlgItemMessage(m_dlg, IDC_LEVEL, LCBM_SETLEVEL, WPARAM(m_copy.GetLevel()), 0);
    setCheck(IDC_USE, m_copy.GetIsUse() != 0);
    SendDlgItemMessage(m_dlg, m_highIconId, HIM_SHOW, WPARAM(m_copy.GetIsHigh()), 0);
    HWND grid = item(IDC_STAFFGRID);
    SendMessage(grid, GRM_STAFFGROUPMODE);
    m_copy.LoadStaffGrid(grid);
    setCheck(m_perStaffId, m_copy.GetAllStaffs() == 0);
    updateStaffBlock();
}

void ItemEditDialog::updateStaffBlock() const
{
    const bool perStaff = isChecked(m_perStaffId);
    enable(IDC_ALLSTAFF, perStaff);
    enable(IDC_NOSTAFF, perStaff);
    HWND grid = item(IDC_STAFFGRID);
    SendMessage(grid, GRM_SHOWCOLUMN, 0, perStaff ? 1 : 0);
    SendMessage(grid, GRM_HIDEBUTTONBAR, perStaff ? 0 : 1, 0);
}

void ItemEditDialog::markAllStaff(int mark)
{
    // The flag follows the marks: setting it alone changes nothing the user sees.
    const BOOL was = m_copy.IsModified();
    m_copy.SetAllStaffs(mark ? 1 : 0);
    m_copy.SetModified(was);
    HWND grid = item(IDC_STAFFGRID);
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
    into.SetAllStaffs(isChecked(m_perStaffId) ? 0 : 1);
    into.SaveStaffGrid(item(IDC_STAFFGRID));
    const int level = int(SendDlgItemMessage(m_dlg, IDC_LEVEL, LCBM_GETLEVEL, 0, 0));
    if (level >= 0)
        into.SetLevel(level);
    into.SetIsUse(isChecked(IDC_USE) ? 1 : 0);
}

bool ItemEditDialog::command(int id, int code)
{
    if (id == m_perStaffId) {
        if (code == BN_CLICKED) {
            updateStaffBlock();
            if (!loading())
                m_copy.SetModified(1);
        }
        return true;
    }
    switch (id) {
    case IDC_ADVANCED:
        if (code == BN_CLICKED) {
            runAdvanced();
            SendDlgItemMessage(m_dlg, m_highIconId, HIM_SHOW, WPARAM(m_copy.GetIsHigh()), 0);
        }
        return true;
    case IDC_ALLSTAFF:
    case IDC_NOSTAFF:
        if (code == BN_CLICKED)
            markAllStaff(id == IDC_ALLSTAFF ? 1 : 0);
        return true;
    case IDC_USE:
        if (code == BN_CLICKED && !loading())
            m_copy.SetModified(1);
        return true;
    default:
        return false;
    }
}

bool ItemEditDialog::notify(int id, NMHDR* header)
{
    if (id == IDC_STAFFGRID) {
        if (header->code == GRN_CHECKED && !loading())
            m_copy.SetModified(1);
        return false;
    }
    if (header->code == CTLN_CHANGED && !loading() && reportsChanges(header->hwndFrom))
        m_copy.SetModified(1);
    return false;
}

void ItemEditDialog::onOk()
{
    if (m_readOnly)
        return;
    clearBalloon();
    validate();
    if (showBalloon())
        return;
    applyCommon(m_copy);
    m_copy.SetName(QStringLiteral("新しい条件"));
    apply();
    end(IDOK);
}

void ItemEditDialog::onCancel()
{
    const bool changed = m_copy.IsModified() && !m_readOnly;
    if (changed)
        clearBalloon();
    if (mayDrop(changed))
        end(IDCANCEL);
}

} // namespace cond
