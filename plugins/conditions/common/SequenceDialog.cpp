/*
 * Runs the item dialog and the advanced dialog that condition kinds share, with helpers for duty
 * lists and advice. SequenceItemDlg fills its controls from the edited item, marks that item on
 * the user's changes, and writes values back through saveInto, which serves both OK and the clones
 * made for analysis. A kind joins in through the virtual hooks for loading, checking, saving and
 * advice. SequenceAdvDlg writes directly to the same edited item, so its results are there before
 * the item dialog's own OK. Filling runs under a Loading guard that keeps the controls' reports
 * from counting as user changes.
 */
#include "plugins/conditions/common/SequenceDialog.h"

#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/CoWeekBoxProtocol.h"
#include "core/model/CoCollection.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/common/ExtractSupport.h"
#include "plugins/conditions/common/RangeText.h"

namespace seqdlg {

using namespace plat;

namespace {

int parentSetId(const CoConditionItem& item)
{
    const CoCollection* set = item.GetParent();
    // An item outside any set gives 0 as its kind.
    return set ? set->GetID() : 0;
}

} // namespace

void showHelp(const CoConditionItem& item, int topic)
{
    if (CoScheduleInterface* service = item.GetOwner())
        service->ShowHelp(HCK_CONDITION, parentSetId(item), topic);
}

// ModuleDialog

INT_PTR ModuleDialog::runModal(const DialogTemplate& form)
{
    return ConditionDialog::runModal(form, GetActiveWindow());
}

INT_PTR ModuleDialog::dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return handle(msg, wParam, lParam);
}

INT_PTR ModuleDialog::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return route(msg, wParam, lParam);
}

void ModuleDialog::showHelp(const CoConditionItem& item, int topic)
{
    seqdlg::showHelp(item, topic);
}

std::optional<int> ModuleDialog::number(int id) const
{
    return cond::boxNumber(text(id));
}

void ModuleDialog::numberField(int id, int digits) const
{
    SendMessage(item(id), EM_LIMITTEXT, WPARAM(digits), 0);
    imeNone(id);
}

// Duty lists

std::vector<std::int32_t> dutiesIn(HWND list)
{
    std::vector<std::int32_t> duties;
    const int count = int(SendMessage(list, DLM_GETCOUNT));
    for (int i = 0; i < count; ++i)
        duties.push_back(std::int32_t(SendMessage(list, DLM_GETDUTY, WPARAM(i))));
    return duties;
}

void showDuties(HWND list, const std::vector<std::int32_t>& duties)
{
    // Without the reset the duties would be added to those already listed.
    SendMessage(list, DLM_RESETLIST);
    for (const std::int32_t id : duties)
        SendMessage(list, DLM_ADDDUTY, WPARAM(id));
}

// Advice

std::optional<QStringList> plainAdvice(int kept, int violated)
{
    // Both counts at zero must be tested first, since that case also meets the two tests below.
    if (kept == 0 && violated == 0)
        return QStringList{QStringLiteral("この設定は不要ではないでしょうか？"),
                           QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす"),
                           QStringLiteral("お勧めの設定２：このアイテムを削除する")};
    if (violated == 0)
        return QStringList{QStringLiteral("この設定は適しています"), QString(), QString()};
    // An empty list is still an answer: writeAdvice then clears the box. Only nullopt, as for 5
    // kept and 2 violated, asks the kind to word its own advice.
    if (kept == 0)
        return QStringList{};
    return std::nullopt;
}

int targetedStaff(const CoConditionItem& item, CoScheduleInterface* service)
{
    if (!service)
        return 0;
    const int positions = service->GetStaffCount();
    if (item.GetAllStaffs())
        return positions;
    int count = 0;
    // Every target state except TargetExcluded counts, so a staff member need not be explicitly
    // included.
    for (int p = 0; p < positions; ++p)
        if (item.GetStaffTarget(service->GetStaffId(p)) != CoConditionItem::TargetExcluded)
            ++count;
    return count;
}

// SequenceItemDlg

SequenceItemDlg::SequenceItemDlg(const DialogTemplate& form, CoConditionItem& edited, bool readOnly,
                                 const CommonIds& ids, const CommonRules& rules)
    : ModuleDialog(edited.GetOwner(), parentSetId(edited), rules.helpTopic), m_edited(edited),
      m_readOnly(readOnly), m_ids(ids), m_rules(rules), m_form(form)
{
    setInfoId(m_ids.info);
    setViewOnly(readOnly);
}

bool SequenceItemDlg::staysLive(int id) const
{
    // The test against 0 keeps controls without an id from passing as the advanced button when a
    // kind sets that id to 0.
    return ConditionDialog::staysLive(id) || (id != 0 && id == m_ids.advanced);
}

INT_PTR SequenceItemDlg::DoModal()
{
    // The template is held by reference and must outlive the dialog object.
    return runModal(m_form);
}

void SequenceItemDlg::initDialog()
{
    // Held until the function returns, so notify ignores what filling the controls sets off and
    // ownCommand is not called.
    const Loading loading(*this);
    if (m_readOnly)
        enable(IDOK, false);
    HWND grid = item(m_ids.grid);
    SendMessage(grid, GRM_STAFFGROUPMODE);
    // The message carries raw pointers into these strings, so both are kept in locals until it has
    // been handled.
    const QString name = m_edited.GetName();
    const QString note = m_edited.GetSubName();
    SendMessage(item(m_ids.nameLabel), CNLM_SETTEXT, reinterpret_cast<WPARAM>(name.utf16()),
                reinterpret_cast<LPARAM>(note.utf16()));
    showHigh();
    setChecked(m_ids.use, m_edited.GetIsUse() != 0);
    SendMessage(item(m_ids.level), LCBM_SETLEVEL, WPARAM(m_edited.GetLevel()), 0);
    // The box is the reverse of the item's AllStaffs flag; saveInto reverses it again.
    setChecked(m_ids.perStaff, !m_edited.GetAllStaffs());
    m_edited.LoadStaffGrid(grid);
    loadOwn();
    // Comes after the per-staff box is set, because it reads that box to arrange the grid and the
    // two buttons.
    staffModeUpdate();
}

bool SequenceItemDlg::command(int id, int code)
{
    if (id == m_ids.perStaff && code == BN_CLICKED) {
        if (m_rules.perStaffMarks)
            markModified();
        staffModeUpdate();
    } else if (id == m_ids.all || id == m_ids.none) {
        markAll(id == m_ids.all ? 1 : 0);
    } else if (id == m_ids.use && code == BN_CLICKED) {
        markModified();
    } else if (id == m_ids.advanced) {
        runAdvanced();
        // The advanced dialog may have changed IsHigh on the edited item, so the icon is read
        // again.
        showHigh();
    } else if (id == m_ids.advice) {
        // A roster without duties has nothing to weigh: advice read from it would only mislead.
        if (cond::periodHasDuties(m_service))
            advise();
        else
            writeAdvice({cond::nothingToRead()});
    } else if (!loading()) {
        ownCommand(id, code);
    }
    // The level box hears its own selection change through the default procedure.
    return id != m_ids.level;
}

bool SequenceItemDlg::notify(int id, NMHDR* header)
{
    if (loading())
        return false;
    if (id == m_ids.grid) {
        if (header->code == GRN_CHECKED) {
            markModified();
            // Marking a single row implies a choice per staff member, so the box is turned on. It
            // is set by code and not by a click, hence the direct call to staffModeUpdate.
            setChecked(m_ids.perStaff, true);
            staffModeUpdate();
        }
    } else if (header->code == CTLN_CHANGED) {
        // The level box and the kind's duty lists.
        markModified();
        ownChanged(id);
    }
    return false;
}

void SequenceItemDlg::staffModeUpdate() const
{
    // With the box off the grid loses its first column and its button bar, and the all and none
    // buttons are disabled, so marks cannot be set where they would not count.
    const bool perStaff = checked(m_ids.perStaff);
    enable(m_ids.all, perStaff);
    enable(m_ids.none, perStaff);
    HWND grid = item(m_ids.grid);
    SendMessage(grid, GRM_SHOWCOLUMN, 0, perStaff ? 1 : 0);
    SendMessage(grid, GRM_HIDEBUTTONBAR, perStaff ? 0 : 1);
}

void SequenceItemDlg::markAll(int mark)
{
    // Sets only the item's flag and leaves the box alone. saveInto writes AllStaffs again from the
    // box.
    if (m_rules.allNoneSetAllStaffs)
        m_edited.SetAllStaffs(1);
    HWND grid = item(m_ids.grid);
    bool changed = false;
    const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int row = 0; row < rows; ++row) {
        // The old mark is compared before it is overwritten. Choosing all when every row already
        // has mark 1 therefore leaves the item unmodified, while marks 1, 0, 1 modify it at the
        // second row.
        changed = changed || SendMessage(grid, GRM_GETMARK, WPARAM(row)) != mark;
        SendMessage(grid, GRM_SETMARK, WPARAM(row), mark);
    }
    if (changed)
        markModified();
    InvalidateRect(grid, nullptr, TRUE);
}

void SequenceItemDlg::showHigh() const
{
    SendMessage(item(m_ids.highIcon), HIM_SHOW, m_edited.GetIsHigh() ? 1 : 0);
}

bool SequenceItemDlg::validate()
{
    Balloons balloons(item(m_ids.info));
    balloons.clear();
    checkOwn(balloons);
    if (m_rules.staffRule && checked(m_ids.perStaff)) {
        HWND grid = item(m_ids.grid);
        // Mark 2 is an undecided row and mark 1 a chosen one. Undecided rows are reported first,
        // so the grid gets at most one of the two messages.
        if (SendMessage(grid, GRM_COUNTMARKS, 2) > 0)
            balloons.addCore(grid, kUndecidedStaff);
        else if (SendMessage(grid, GRM_COUNTMARKS, 1) == 0)
            balloons.addCore(grid, kNoStaffChosen);
    }
    balloons.show();
    return !balloons.any();
}

void SequenceItemDlg::saveInto(CoConditionItem& into)
{
    // Must write only to the item passed in: for advice that is a clone, and the edited item has
    // to stay as it is until OK.
    into.SetIsUse(checked(m_ids.use) ? 1 : 0);
    into.SetLevel(int(SendMessage(item(m_ids.level), LCBM_GETLEVEL)));
    into.SetAllStaffs(checked(m_ids.perStaff) ? 0 : 1);
    into.SaveStaffGrid(item(m_ids.grid));
    saveOwn(into);
}

void SequenceItemDlg::onOk()
{
    // Read-only, nothing may be stored, whatever reaches OK.
    if (m_readOnly || !validate())
        return;
    saveInto(m_edited);
    // Runs after saving, because the kind builds its texts from the values now stored in the
    // edited item.
    buildTexts();
    end(IDOK);
}

void SequenceItemDlg::onCancel()
{
    // Must come before IsModified is read, as a kind may mark the item here.
    beforeCancel();
    // A read-only dialog closes without asking even if the item is marked, unless the kind sets
    // askWhenReadOnly.
    const bool asks = !m_readOnly || m_rules.askWhenReadOnly;
    if (mayDrop(asks && m_edited.IsModified()))
        end(IDCANCEL);
}

CoItemPtr<CoConditionItem> SequenceItemDlg::adviceClone()
{
    // validate shows the balloons itself, so a caller that gets no clone can simply return.
    if (!validate())
        return nullptr;
    return shownSetting();
}

CoItemPtr<CoConditionItem> SequenceItemDlg::shownSetting()
{
    CoItem* made = nullptr;
    if (!m_edited.Clone(&made) || !made)
        return nullptr;
    CoItemPtr<CoConditionItem> clone(static_cast<CoConditionItem*>(made));
    // The call is virtual, so the clone receives a kind's additional values just as the edited
    // item does at OK.
    saveInto(*clone);
    return clone;
}

void SequenceItemDlg::writeAdvice(const QStringList& lines) const
{
    QString out;
    for (const QString& line : lines)
        out += line + QStringLiteral("\r\n");
    setText(m_ids.adviceText, out);
}

// SequenceAdvDlg

SequenceAdvDlg::SequenceAdvDlg(const DialogTemplate& form, CoConditionItem& edited, int helpTopic,
                               std::function<void(CoConditionItem&)> afterSave, const AdvancedIds& ids)
    : ModuleDialog(edited.GetOwner(), parentSetId(edited), helpTopic), m_form(form), m_edited(edited),
      m_afterSave(std::move(afterSave)), m_ids(ids)
{
    setInfoId(m_ids.info);
}

INT_PTR SequenceAdvDlg::DoModal()
{
    return runModal(m_form);
}

void SequenceAdvDlg::initDialog()
{
    // Setting an edit box's text makes it report EN_CHANGE; without the guard, opening the dialog
    // would already mark the item modified.
    const Loading loading(*this);
    setChecked(m_ids.hint, m_edited.GetIsHint() != 0);
    setText(m_ids.name, m_edited.GetSubName());
    setText(m_ids.staffPermit, QString::number(m_edited.GetStaffPermit()));
    setText(m_ids.totalPermit, QString::number(m_edited.GetTotalPermit()));
    setChecked(m_ids.permitPoint, m_edited.GetPermitPoint() != 0);
    // A kind without a weekday box has id 0 here, and the same test guards each later use of the
    // box.
    if (m_ids.weeks)
        SendMessage(item(m_ids.weeks), WBM_SETMASK, WPARAM(m_edited.GetWeeks()));
    numberField(m_ids.staffPermit, 2);
    numberField(m_ids.totalPermit, 2);
}

bool SequenceAdvDlg::command(int id, int code)
{
    if (id == m_ids.name && code == EN_SETFOCUS)
        nativeInput(m_ids.name);
    else if (!loading() && (code == EN_CHANGE || code == BN_CLICKED))
        m_edited.SetModified(1);
    return true;
}

bool SequenceAdvDlg::notify(int id, NMHDR* header)
{
    if (!loading() && header->code == CTLN_CHANGED && m_ids.weeks && id == m_ids.weeks)
        m_edited.SetModified(1);
    return false;
}

// Both OK and Cancel end here, so either way of leaving checks the values, stores them and returns
// IDOK.
void SequenceAdvDlg::close()
{
    const int staff = number(m_ids.staffPermit).value_or(0);
    const int total = number(m_ids.totalPermit).value_or(0);
    Balloons balloons(item(m_ids.info));
    balloons.clear();
    const bool staffEntered = balloons.requireEntered(item(m_ids.staffPermit));
    const bool totalEntered = balloons.requireEntered(item(m_ids.totalPermit));
    // Compared only when both boxes are filled, so an empty one does not also raise this message.
    // A total of 2 with 3 per person is refused; 3 and 3 pass.
    if (staffEntered && totalEntered && total < staff)
        balloons.add(item(m_ids.totalPermit),
                     QStringLiteral("全体の回数は、\n一人当たりより大きくして下さい"));
    // An item for no weekday would never apply.
    if (m_ids.weeks && SendMessage(item(m_ids.weeks), WBM_GETMASK) == 0)
        balloons.add(item(m_ids.weeks), QStringLiteral("曜日が選択されていません"));
    balloons.show();
    // The dialog stays open and none of the values below has been stored yet.
    if (balloons.any())
        return;
    m_edited.SetIsHint(checked(m_ids.hint) ? 1 : 0);
    m_edited.SetSubName(text(m_ids.name));
    m_edited.SetStaffPermit(staff);
    m_edited.SetTotalPermit(total);
    m_edited.SetPermitPoint(checked(m_ids.permitPoint) ? 1 : 0);
    // Without a weekday box the weekdays neither change nor count.
    if (m_ids.weeks)
        m_edited.SetWeeks(DWORD(SendMessage(item(m_ids.weeks), WBM_GETMASK)));
    // Weekdays count as an advanced setting only when they differ from every day.
    const bool weeks = m_ids.weeks && m_edited.GetWeeks() != DWORD(CoConditionItem::kEveryDay);
    // IsHigh is derived anew from what was just stored. A total permit of 2 alone sets it; a
    // changed name alone does not.
    const bool high = m_edited.GetIsHint() || m_edited.GetStaffPermit() || m_edited.GetTotalPermit() ||
                      m_edited.GetPermitPoint() || weeks;
    m_edited.SetIsHigh(high ? 1 : 0);
    // Runs last so that the callback sees the finished item, IsHigh included. The test is needed
    // because calling an empty std::function throws.
    if (m_afterSave)
        m_afterSave(m_edited);
    end(IDOK);
}

} // namespace seqdlg
