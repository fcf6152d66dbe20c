/*
 * Runs the modal dialog that edits group sets and their items, shown together in one tree. A
 * selection report from the tree goes through treeReport() to chosen(), which makes either m_set
 * or m_item the edited node, never both, and fills the two name fields. Typing is stored in that
 * node on each change, so OK only validates and closes. validate() also guards moves within the
 * tree, which keeps the user on a node until both names are filled in.
 */
#include "core/dialogs/CoGroupDlg.h"

#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoGroupTreeProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowStyles.h"

namespace {

using namespace plat;

constexpr int kHelpGroups = 3;

using GroupDlg = CoGroupDlg;
const DialogItem kGroupItems[] = {
    {kGroupTreeClassName, u"", GroupDlg::IDC_TREE, 7, 7, 150, 170, kDlgTab},
    {WC_STATIC, u"新しいアイテムを", GroupDlg::IDC_ADDLABEL, 165, 10, 96, 8, kDlgLabel},
    {WC_BUTTON, u"追加(&A)", GroupDlg::IDC_ADD, 263, 7, 55, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"選択されているアイテムを", GroupDlg::IDC_DELETELABEL, 165, 28, 96, 8, kDlgLabel},
    {WC_BUTTON, u"削除(&D)", GroupDlg::IDC_DELETE, 263, 25, 55, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"アイテム名(&N)", GroupDlg::IDC_NAMELABEL, 165, 50, 70, 8, kDlgLabel},
    {WC_EDIT, u"", GroupDlg::IDC_NAME, 165, 60, 153, 14, kDlgField},
    {WC_STATIC, u"略称(&S)", -1, 165, 82, 70, 8, kDlgLabel},
    {WC_EDIT, u"", GroupDlg::IDC_SHORTNAME, 165, 92, 80, 14, kDlgField},
    {kInfoClass, u"", GroupDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 158, 184, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 213, 184, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", GroupDlg::IDC_HELP, 268, 184, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kGroupDialogs[] = {
    {GroupDlg::IDD, kDlgModal, 0, 0, 0, 325, 205, u"グループの設定", u"MS UI Gothic", 9, kGroupItems},
};

const ResourceTable kGroupResources{{}, kGroupDialogs, {}, {}};
const ResourceRegistration kGroupRegistration(kGroupResources);

const QString kDeleteGroup =
    QStringLiteral("通常は削除せずに使用しない方が良いと思われます。\n削除を実行しますか？");

} // namespace

CoGroupDlg::CoGroupDlg(CoScheduleInterface* service, CoGroupSets* groups, BOOL common, BOOL readOnly)
    : m_service(service), m_groups(groups), m_common(common), m_readOnly(readOnly)
{
}

INT_PTR CoGroupDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kGroupRegistration), IDD, parent, m_service);
}

INT_PTR CoGroupDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        // The tree's structure starts with the common header, so only that header may be read
        // until the id shows that the tree sent the report.
        auto* nm = reinterpret_cast<CoGroupTreeNotify*>(lParam);
        if (nm->hdr.idFrom != UINT_PTR(IDC_TREE))
            return FALSE;
        treeReport(nm);
        return TRUE;
    }
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpGroups);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoGroupDlg::command(int id, int code)
{
    switch (id) {
    case IDOK:
        // There is nothing left to store here, because each keystroke has already reached the
        // node. Read-only mode refuses OK but still reports the command as handled.
        if (!m_readOnly && validate())
            EndDialog(m_dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpGroups);
        return TRUE;
    case IDC_ADD:
        SendMessage(m_tree, GTM_ADD);
        return TRUE;
    case IDC_DELETE:
        SendMessage(m_tree, GTM_DELETE);
        return TRUE;
    case IDC_NAME:
    case IDC_SHORTNAME:
        if (code == EN_SETFOCUS) {
            dlg::imeHiragana(GetDlgItem(m_dlg, id));
        } else if (code == EN_CHANGE && !m_filling) {
            const QString text = dlg::itemText(m_dlg, id);
            // The full-name cases come first, so the last two branches store the short name. At
            // most one of m_set and m_item is non-null, and with neither the text goes nowhere.
            if (id == IDC_NAME && m_set)
                m_set->SetFullName(text);
            else if (id == IDC_NAME && m_item)
                m_item->SetFullName(text);
            else if (m_set)
                m_set->SetName(text);
            else if (m_item)
                m_item->SetName(text);
            // The tree is refreshed for the full name only; a changed short name sends it nothing.
            if (id == IDC_NAME)
                SendMessage(m_tree, GTM_UPDATETEXT);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CoGroupDlg::initDialog()
{
    // One template serves both uses, so the caption is set at run time. In common mode the tree is
    // also told not to add sets, which matches the disabled button in chosen().
    SetWindowText(m_dlg, m_common ? u"職制・資格の設定" : u"グループの設定");
    m_tree = GetDlgItem(m_dlg, IDC_TREE);
    SendMessage(m_tree, GTM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_groups));
    SendMessage(m_tree, GTM_NOADDSET, m_common ? 1 : 0);
    if (m_readOnly)
        dlg::enableItem(m_dlg, IDOK, false);
}

void CoGroupDlg::treeReport(CoGroupTreeNotify* nm)
{
    auto* node = static_cast<CoItem*>(nm->Node);
    switch (nm->hdr.code) {
    case GTN_SELCHANGING:
        // Setting Result to 0 keeps the selection where it is. With no node chosen there are no
        // names to check, and Result is left as the tree set it.
        if (m_set || m_item)
            nm->Result = validate() ? 1 : 0;
        break;
    case GTN_SELCHANGED:
        // The report for the node already shown comes before an addition: a faulty name stops it.
        if (node && (node == m_set || node == m_item) && !validate()) {
            nm->Result = 0;
            break;
        }
        chosen(node, nm->IsItem != 0);
        break;
    case GTN_ADDED:
        dlg::focusWhole(m_dlg, IDC_NAME);
        break;
    case GTN_DELETING:
        // Only just added goes without a word; read from the file is worth a question.
        if (node && node->IsLoaded() &&
            m_service->ShowMessage(m_dlg, kDeleteGroup, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            nm->Result = 0;
        break;
    default:
        break;
    }
}

void CoGroupDlg::chosen(CoItem* node, bool isItem)
{
    // The flag decides which type the node is cast to, so it must match the node's real type. A
    // null node clears both pointers.
    m_set = node && !isItem ? static_cast<CoGroupSet*>(node) : nullptr;
    m_item = node && isItem ? static_cast<CoGroupItem*>(node) : nullptr;
    // Writing the name fields raises EN_CHANGE, and without the flag command() would store the
    // text in the node as if it had been typed.
    m_filling = true;
    const bool set = node && !isItem;
    dlg::setItemText(m_dlg, IDC_NAMELABEL,
                     set ? QStringLiteral("ユニット名(&N)") : QStringLiteral("アイテム名(&N)"));
    dlg::setItemText(m_dlg, IDC_ADDLABEL,
                     set ? QStringLiteral("新しいユニットを") : QStringLiteral("新しいアイテムを"));
    dlg::setItemText(m_dlg, IDC_DELETELABEL,
                     set ? QStringLiteral("選択されているユニットを")
                         : QStringLiteral("選択されているアイテムを"));
    dlg::setItemText(m_dlg, IDC_NAME,
                     m_set    ? m_set->GetFullName()
                     : m_item ? m_item->GetFullName()
                              : QString());
    dlg::setItemText(m_dlg, IDC_SHORTNAME, m_set ? m_set->GetName() : m_item ? m_item->GetName() : QString());
    m_filling = false;
    const bool builtIn = node && node->IsBuiltIn();
    const CoCollection* holder = m_item ? m_item->GetParent() : nullptr;
    // A built-in node keeps its full name, but its short name can still be edited.
    dlg::enableItem(m_dlg, IDC_NAME, node && !builtIn);
    dlg::enableItem(m_dlg, IDC_SHORTNAME, node != nullptr);
    // With a set selected, adding means a new set, which common mode forbids. With an item
    // selected it means a new item, which a built-in item does not permit.
    dlg::enableItem(m_dlg, IDC_ADD, m_set ? !m_common : m_item && !builtIn);
    // The last item of a set cannot be deleted: a parent count of 1 disables the button and 2
    // enables it. A set has no such limit and only has to be not built-in.
    dlg::enableItem(m_dlg, IDC_DELETE,
                    m_set ? !builtIn : m_item && !builtIn && holder && holder->GetCount() > 1);
}

bool CoGroupDlg::validate()
{
    if (!m_set && !m_item)
        return true;
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    bool faulty = false;
    // The loop does not stop at the first empty field, so one balloon can point out both. The
    // earlier balloon is cleared beforehand, so a corrected field loses its mark.
    for (int id : {int(IDC_NAME), int(IDC_SHORTNAME)}) {
        if (dlg::itemText(m_dlg, id).isEmpty()) {
            balloon.add(GetDlgItem(m_dlg, id), dlg::notEnteredText());
            faulty = true;
        }
    }
    if (!faulty)
        return true;
    balloon.show();
    return false;
}

void CoGroupDlg::cancel()
{
    // The question appears only when something was modified and the dialog is not read-only. The
    // changes are already in m_groups and stay there, so the caller learns only from IDCANCEL that
    // they were rejected.
    if (!m_readOnly && m_groups->IsModified()) {
        dlg::Balloon(GetDlgItem(m_dlg, IDC_INFO)).clear();
        if (!dlg::dropChanges(m_service, m_dlg))
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

namespace dlg {

INT_PTR runGroupDialog(svc::SettingsDialogData& data)
{
    // The dialog edits data.groups directly and returns DoModal's result. The temporary object
    // lives until the modal loop ends, since it lasts for the full expression.
    return CoGroupDlg(data.service, data.groups, data.common, data.readOnly).DoModal(data.parent);
}

} // namespace dlg
