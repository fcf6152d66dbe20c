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

namespace seqdlg {

using namespace plat;

namespace {

constexpr UINT kDiscardStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

QString discardQuestion()
{
    return QStringLiteral("設定が変更されましたが保存せずに終了しますか？");
}

int parentSetId(const CoConditionItem& item)
{
    const CoCollection* set = item.GetParent();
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
    return DialogBoxIndirectParam(moduleOf(&form), &form, GetActiveWindow(), proc,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR ModuleDialog::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        auto* self = reinterpret_cast<ModuleDialog*>(lParam);
        self->m_dlg = dlg;
        self->initDialog();
        return TRUE;
    }
    auto* self = reinterpret_cast<ModuleDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
    return self ? self->handle(msg, wParam, lParam) : FALSE;
}

HWND ModuleDialog::item(int id) const
{
    return GetDlgItem(m_dlg, id);
}

QString ModuleDialog::text(int id) const
{
    return windowText(item(id));
}

void ModuleDialog::setText(int id, const QString& value) const
{
    SetWindowText(item(id), reinterpret_cast<LPCWSTR>(value.utf16()));
}

bool ModuleDialog::checked(int id) const
{
    return IsDlgButtonChecked(m_dlg, id) == BST_CHECKED;
}

void ModuleDialog::setChecked(int id, bool on) const
{
    CheckDlgButton(m_dlg, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void ModuleDialog::enable(int id, bool on) const
{
    EnableWindow(item(id), on ? TRUE : FALSE);
}

std::optional<int> ModuleDialog::number(int id) const
{
    bool read = false;
    const int value = text(id).trimmed().toInt(&read);
    return read ? std::optional<int>(value) : std::nullopt;
}

void ModuleDialog::numberField(int id, int digits) const
{
    SendMessage(item(id), EM_LIMITTEXT, WPARAM(digits), 0);
    ImmAssociateContext(item(id), nullptr);
}

void ModuleDialog::nativeInput(int id) const
{
    HIMC context = ImmGetContext(item(id));
    if (!context)
        return;
    ImmSetOpenStatus(context, TRUE);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_AUTOMATIC);
    ImmReleaseContext(item(id), context);
}

// Balloons

void Balloons::clear() const
{
    SendMessage(m_info, EIM_CLEAR, 0, 0);
}

void Balloons::add(HWND control, const QString& text)
{
    SendMessage(m_info, EIM_ADD, reinterpret_cast<WPARAM>(control), reinterpret_cast<LPARAM>(text.utf16()));
    m_added = true;
}

void Balloons::addCore(HWND control, int stringId)
{
    SendMessage(m_info, EIM_ADD, reinterpret_cast<WPARAM>(control), LPARAM(stringId));
    m_added = true;
}

bool Balloons::show() const
{
    return SendMessage(m_info, EIM_SHOW, 0, 0) != 0;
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
    SendMessage(list, DLM_RESETLIST);
    for (const std::int32_t id : duties)
        SendMessage(list, DLM_ADDDUTY, WPARAM(id));
}

// Advice

std::optional<QStringList> plainAdvice(int kept, int violated)
{
    if (kept == 0 && violated == 0)
        return QStringList{QStringLiteral("この設定は不要ではないでしょうか？"),
                           QStringLiteral("お勧めの設定１：「使用する」のチェックをはずす"),
                           QStringLiteral("お勧めの設定２：このアイテムを削除する")};
    if (violated == 0)
        return QStringList{QStringLiteral("この設定は適しています"), QString(), QString()};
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
    for (int p = 0; p < positions; ++p)
        if (item.GetStaffTarget(service->GetStaffId(p)) != CoConditionItem::TargetExcluded)
            ++count;
    return count;
}

// SequenceItemDlg

SequenceItemDlg::SequenceItemDlg(const DialogTemplate& form, CoConditionItem& edited, bool readOnly,
                                 const CommonIds& ids, const CommonRules& rules)
    : m_edited(edited), m_readOnly(readOnly), m_ids(ids), m_rules(rules), m_form(form)
{
}

INT_PTR SequenceItemDlg::DoModal()
{
    return runModal(m_form);
}

void SequenceItemDlg::initDialog()
{
    m_loading = true;
    if (m_readOnly)
        enable(IDOK, false);
    HWND grid = item(m_ids.grid);
    SendMessage(grid, GRM_STAFFGROUPMODE);
    const QString name = m_edited.GetName();
    const QString note = m_edited.GetSubName();
    SendMessage(item(m_ids.nameLabel), CNLM_SETTEXT, reinterpret_cast<WPARAM>(name.utf16()),
                reinterpret_cast<LPARAM>(note.utf16()));
    showHigh();
    setChecked(m_ids.use, m_edited.GetIsUse() != 0);
    SendMessage(item(m_ids.level), LCBM_SETLEVEL, WPARAM(m_edited.GetLevel()), 0);
    setChecked(m_ids.perStaff, !m_edited.GetAllStaffs());
    m_edited.LoadStaffGrid(grid);
    loadOwn();
    staffModeUpdate();
    m_loading = false;
}

INT_PTR SequenceItemDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        // The level box hears its own selection change through the default procedure.
        return LOWORD(wParam) == m_ids.level ? FALSE : TRUE;
    case WM_NOTIFY:
        notify(*reinterpret_cast<const NMHDR*>(lParam));
        return FALSE;
    case WM_HELP:
        help();
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

void SequenceItemDlg::command(int id, int code)
{
    if (id == IDOK) {
        ok();
    } else if (id == IDCANCEL) {
        cancel();
    } else if (id == kHelpButton) {
        help();
    } else if (id == m_ids.perStaff && code == BN_CLICKED) {
        if (m_rules.perStaffMarks)
            markModified();
        staffModeUpdate();
    } else if (id == m_ids.all || id == m_ids.none) {
        markAll(id == m_ids.all ? 1 : 0);
    } else if (id == m_ids.use && code == BN_CLICKED) {
        markModified();
    } else if (id == m_ids.advanced) {
        runAdvanced();
        showHigh();
    } else if (id == m_ids.advice) {
        advise();
    } else if (!m_loading) {
        ownCommand(id, code);
    }
}

void SequenceItemDlg::notify(const NMHDR& hdr)
{
    if (m_loading)
        return;
    if (int(hdr.idFrom) == m_ids.grid) {
        if (hdr.code == GRN_CHECKED) {
            markModified();
            setChecked(m_ids.perStaff, true);
            staffModeUpdate();
        }
    } else if (hdr.code == CTLN_CHANGED) {
        // The level box and the kind's duty lists.
        markModified();
    }
}

void SequenceItemDlg::staffModeUpdate() const
{
    const bool perStaff = checked(m_ids.perStaff);
    enable(m_ids.all, perStaff);
    enable(m_ids.none, perStaff);
    HWND grid = item(m_ids.grid);
    SendMessage(grid, GRM_SHOWCOLUMN, 0, perStaff ? 1 : 0);
    SendMessage(grid, GRM_HIDEBUTTONBAR, perStaff ? 0 : 1);
}

void SequenceItemDlg::markAll(int mark)
{
    if (m_rules.allNoneSetAllStaffs)
        m_edited.SetAllStaffs(1);
    HWND grid = item(m_ids.grid);
    bool changed = false;
    const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int row = 0; row < rows; ++row) {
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
    into.SetIsUse(checked(m_ids.use) ? 1 : 0);
    into.SetLevel(int(SendMessage(item(m_ids.level), LCBM_GETLEVEL)));
    into.SetAllStaffs(checked(m_ids.perStaff) ? 0 : 1);
    into.SaveStaffGrid(item(m_ids.grid));
    saveOwn(into);
}

void SequenceItemDlg::ok()
{
    // Read-only, nothing may be stored, whatever reaches OK.
    if (m_readOnly || !validate())
        return;
    saveInto(m_edited);
    buildTexts();
    EndDialog(m_dlg, IDOK);
}

void SequenceItemDlg::cancel()
{
    beforeCancel();
    const bool asks = !m_readOnly || m_rules.askWhenReadOnly;
    if (asks && m_edited.IsModified()) {
        CoScheduleInterface* service = m_edited.GetOwner();
        if (!service || service->ShowMessage(m_dlg, discardQuestion(), kDiscardStyle) != IDOK)
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

void SequenceItemDlg::help() const
{
    showHelp(m_edited, m_rules.helpTopic);
}

CoItemPtr<CoConditionItem> SequenceItemDlg::adviceClone()
{
    if (!validate())
        return nullptr;
    CoItem* made = nullptr;
    if (!m_edited.Clone(&made) || !made)
        return nullptr;
    CoItemPtr<CoConditionItem> clone(static_cast<CoConditionItem*>(made));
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
    : m_form(form), m_edited(edited), m_helpTopic(helpTopic), m_afterSave(std::move(afterSave)), m_ids(ids)
{
}

INT_PTR SequenceAdvDlg::DoModal()
{
    return runModal(m_form);
}

void SequenceAdvDlg::initDialog()
{
    m_loading = true;
    setChecked(m_ids.hint, m_edited.GetIsHint() != 0);
    setText(m_ids.name, m_edited.GetSubName());
    setText(m_ids.staffPermit, QString::number(m_edited.GetStaffPermit()));
    setText(m_ids.totalPermit, QString::number(m_edited.GetTotalPermit()));
    setChecked(m_ids.permitPoint, m_edited.GetPermitPoint() != 0);
    if (m_ids.weeks)
        SendMessage(item(m_ids.weeks), WBM_SETMASK, WPARAM(m_edited.GetWeeks()));
    numberField(m_ids.staffPermit, 2);
    numberField(m_ids.totalPermit, 2);
    m_loading = false;
}

INT_PTR SequenceAdvDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            close();
        } else if (id == kHelpButton) {
            showHelp(m_edited, m_helpTopic);
        } else if (id == m_ids.name && code == EN_SETFOCUS) {
            nativeInput(m_ids.name);
        } else if (!m_loading && (code == EN_CHANGE || code == BN_CLICKED)) {
            m_edited.SetModified(1);
        }
        return TRUE;
    }
    case WM_NOTIFY:
        if (!m_loading && reinterpret_cast<const NMHDR*>(lParam)->code == CTLN_CHANGED &&
            m_ids.weeks && int(reinterpret_cast<const NMHDR*>(lParam)->idFrom) == m_ids.weeks)
            m_edited.SetModified(1);
        return FALSE;
    case WM_HELP:
        showHelp(m_edited, m_helpTopic);
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

void SequenceAdvDlg::close()
{
    const int staff = number(m_ids.staffPermit).value_or(0);
    const int total = number(m_ids.totalPermit).value_or(0);
    Balloons balloons(item(m_ids.info));
    balloons.clear();
    if (total < staff)
        balloons.add(item(m_ids.totalPermit),
                     QStringLiteral("全体の回数は、\n一人当たりより大きくして下さい"));
    balloons.show();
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
    const bool weeks = m_ids.weeks && m_edited.GetWeeks() != DWORD(CoConditionItem::kEveryDay);
    const bool high = m_edited.GetIsHint() || m_edited.GetStaffPermit() || m_edited.GetTotalPermit() ||
                      m_edited.GetPermitPoint() || weeks;
    m_edited.SetIsHigh(high ? 1 : 0);
    if (m_afterSave)
        m_afterSave(m_edited);
    EndDialog(m_dlg, IDOK);
}

} // namespace seqdlg
