/*
 * Runs the dialog that stores the current colour design in the shared design list, and writes the
 * result to file. saveDesign clones the list and gives the clone to the dialog, which appends a
 * placeholder row for a new design, checks the name and records the chosen row. After OK that row
 * is filled from the options and the whole clone is saved; the list in use takes it over only if
 * saving worked. The placeholder is always the last row while m_hasNew is set, and the row tests
 * rely on that.
 */
#include "app/roster/SaveDesignDlg.h"

#include "app/roster/Options.h"
#include "app/roster/TotalsDlgParts.h"
#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridColumns.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Shell.h"
#include "platform/windows/Input.h"

using namespace plat;
using namespace totalsdlg;

namespace {

using D = CoSaveDesignDlg;
// These values are given to the grid with the columns and come back as the column of each cell
// request, so gridReport depends on them.
enum DesignColumn { kDesignName, kCreator, kDate };

// The order of the items is also the tab order. The name label has to stand directly before the
// edit field, because its access key moves the focus to the next control that can take it.
const DialogItem kSaveDesignItems[] = {
    {WC_STATIC, u"名前(&N)", -1, 7, 9, 36, 8, WS_VISIBLE | SS_LEFT},
    {WC_EDIT, u"", D::IDC_NAME, 45, 7, 150, 12, kTab | WS_BORDER | ES_AUTOHSCROLL},
    {kGridClassName, u"", D::IDC_GRID, 7, 25, 246, 110, kTab},
    {WC_STATIC, u"選択したデザインを", -1, 7, 144, 80, 8, WS_VISIBLE | SS_LEFT},
    {WC_BUTTON, u"削除", D::IDC_DELETE, 89, 141, 40, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"保存", IDOK, 93, 162, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 148, 162, 50, 14, kTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"Help", D::IDC_HELP, 203, 162, 50, 14, kTab | BS_PUSHBUTTON},
    {kInfoClass, u"", D::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kSaveDesignTemplate{
    D::IDD, kDialogStyle, 0, 0, 0, 260, 183, u"デザインの保存", kDialogFont, 9, kSaveDesignItems};

constexpr UINT kSaveDesignQuestionStyle = MB_OKCANCEL | MB_ICONEXCLAMATION;

} // namespace

// -1 without a service or a list, the same answer as for a dialog that cannot be created. The
// window procedure gets this object through the LPARAM, and the call returns only once the dialog
// has closed.
INT_PTR CoSaveDesignDlg::DoModal(HWND parent)
{
    if (!m_service || !m_list)
        return -1;
    return DialogBoxIndirectParam(nullptr, &kSaveDesignTemplate, parent, dialogProcOf<CoSaveDesignDlg>,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CoSaveDesignDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        initDialog();
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        return header->idFrom == UINT_PTR(IDC_GRID) ? gridReport(header) : FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_NAME:
            if (HIWORD(wParam) == EN_SETFOCUS)
                openInputMethod(GetDlgItem(m_dlg, IDC_NAME), InputMethod::Open);
            return TRUE;
        case IDC_DELETE:
            remove();
            return TRUE;
        case IDOK:
            save();
            return TRUE;
        case IDCANCEL:
            // The placeholder must go before the dialog ends, so that the list is left as it was
            // handed in.
            dropNewEntry();
            EndDialog(m_dlg, IDCANCEL);
            return TRUE;
        case IDC_HELP:
            m_service->ShowHelp(kHelpKind, 0, IDD);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_HELP:
        m_service->ShowHelp(kHelpKind, 0, IDD);
        return TRUE;
    default:
        return FALSE;
    }
}

void CoSaveDesignDlg::initDialog()
{
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    // Column widths are multiples of the width of one digit. A date such as 2024/01/05 takes 10
    // characters of the 12 given to its column.
    const int w = gridTextWidth(m_grid, u"0");
    const CoGridColumn columns[] = {
        {GRCF_TEXT | GRCF_HDRCENTER, u"名前", 16 * w, nullptr, kDesignName},
        {GRCF_TEXT | GRCF_HDRCENTER, u"作成者", 8 * w, nullptr, kCreator},
        {GRCF_TEXT | GRCF_HDRCENTER, u"保存日", 12 * w, nullptr, kDate},
    };
    setGridColumns(m_grid, columns, kCreator);
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    CoItem* fresh = nullptr;
    // If no entry can be added, m_hasNew stays false: all rows then count as existing designs and
    // the user can only overwrite or delete.
    if (m_list->AddNew(&fresh) && fresh) {
        static_cast<ColorSet*>(fresh)->SetName(QStringLiteral("＊新規保存＊"));
        m_hasNew = true;
    }
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_list));
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(-1), 0);
    // Starts on the last row, which is the placeholder if it was added: with three designs that is
    // row 3, counted from 0.
    SendMessage(m_grid, GRM_SETCURROW, WPARAM(m_list->GetCount() - 1), 1);
}

// Follows the grid's current row. With three designs and the placeholder the count is 4, so rows 0
// to 2 are existing and can be deleted, while row 3 is not. The name field is refilled on each
// change of row, which replaces anything typed there before.
void CoSaveDesignDlg::currentChanged()
{
    const int row = int(SendMessage(m_grid, GRM_GETCURROW));
    const bool existing = row >= 0 && row < m_list->GetCount() - (m_hasNew ? 1 : 0);
    EnableWindow(GetDlgItem(m_dlg, IDC_DELETE), existing);
    const QString name =
        existing ? static_cast<ColorSet*>(m_list->GetItem(row))->GetName() : QStringLiteral("新しいデザイン");
    SetWindowText(GetDlgItem(m_dlg, IDC_NAME), reinterpret_cast<LPCWSTR>(name.utf16()));
}

// Every ward shares the designs, and the list is saved at once: the user confirms first.
void CoSaveDesignDlg::remove()
{
    const int row = int(SendMessage(m_grid, GRM_GETCURROW));
    if (row < 0 || row >= m_list->GetCount() - (m_hasNew ? 1 : 0))
        return;
    const QString name = static_cast<ColorSet*>(m_list->GetItem(row))->GetName();
    if (m_service->ShowMessage(m_dlg,
                               QStringLiteral("デザイン「%1」を削除します\nよろしいですか？").arg(name),
                               kSaveDesignQuestionStyle) != IDOK)
        return;
    // If the grid does not delete the row, the dialog stays open with the list unchanged.
    if (!SendMessage(m_grid, GRM_DELETEROW))
        return;
    // An earlier save() that was turned down may have left a row here. Without the reset,
    // saveDesign would write the current design over whichever entry now has that position.
    m_chosen = -1;
    dropNewEntry();
    EndDialog(m_dlg, IDOK);
}

void CoSaveDesignDlg::save()
{
    m_chosen = int(SendMessage(m_grid, GRM_GETCURROW));
    HWND info = GetDlgItem(m_dlg, IDC_INFO);
    HWND edit = GetDlgItem(m_dlg, IDC_NAME);
    // Complaints of an earlier attempt are cleared first, otherwise they would still count when
    // EIM_SHOW is asked below.
    SendMessage(info, EIM_CLEAR);
    // Trimmed before the tests, so a name of spaces alone counts as empty and outer spaces cannot
    // hide a duplicate.
    m_name = windowText(edit).trimmed();
    const int existing = m_list->GetCount() - (m_hasNew ? 1 : 0);
    if (m_name.isEmpty()) {
        SendMessage(info, EIM_ADD, reinterpret_cast<WPARAM>(edit), 2019);
    } else {
        // The chosen row is left out, so a design can be overwritten under its own name. The
        // placeholder is not compared either, since `existing` ends before it.
        for (int i = 0; i < existing; ++i)
            if (i != m_chosen && static_cast<ColorSet*>(m_list->GetItem(i))->GetName() == m_name) {
                SendMessage(info, EIM_ADD, reinterpret_cast<WPARAM>(edit),
                            reinterpret_cast<LPARAM>(u"名前が重複しています"));
                break;
            }
    }
    // A nonzero answer keeps the dialog open so that the user can correct the name.
    if (SendMessage(info, EIM_SHOW))
        return;
    // With three designs, choosing row 1 drops the placeholder, while choosing row 3 keeps it as
    // the entry to be filled. As the placeholder is last, dropping it does not shift the chosen
    // row.
    if (m_chosen >= 0 && m_chosen < existing)
        dropNewEntry();
    EndDialog(m_dlg, IDOK);
}

void CoSaveDesignDlg::dropNewEntry()
{
    if (!m_hasNew)
        return;
    m_hasNew = false;
    // The grid lets go of the list before the entry is removed, so that it cannot draw an item
    // that is gone. It stays empty afterwards, which is why this is called only when the dialog is
    // about to end.
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, 0);
    m_list->Remove(m_list->GetCount() - 1);
}

LRESULT CoSaveDesignDlg::gridReport(NMHDR* header)
{
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    // The grid gets a pointer to the text, not the text itself, so it is kept in m_cellText, where
    // it lasts until the next cell is asked for. An empty text leaves the result at 0.
    case GRN_GETCELLVALUE: {
        nm->Result = 0;
        const auto* design = static_cast<const ColorSet*>(nm->Item);
        if (!design)
            return 0;
        switch (nm->Column) {
        case kDesignName:
            m_cellText = design->GetName();
            break;
        case kCreator:
            m_cellText = design->GetCreator();
            break;
        case kDate: {
            const CoDate d = CoDate::FromPacked(design->GetDate());
            // A packed date of 0 means that none is stored, and the cell stays blank.
            m_cellText =
                design->GetDate() ? QString::asprintf("%04d/%02d/%02d", d.Year, d.Month, d.Day) : QString();
            break;
        }
        default:
            return 0;
        }
        if (!m_cellText.isEmpty())
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return 0;
    }
    case GRN_SELCHANGED:
        currentChanged();
        return 0;
    default:
        return 0;
    }
}

bool saveDesign(CoScheduleInterface* service, HWND parent, CMesk5Doc*, Options* options)
{
    ColorSets* held = options ? options->m_pColorSets : nullptr;
    if (!service || !held)
        return false;
    CoItem* copy = nullptr;
    if (!held->Clone(&copy) || !copy)
        return false;
    auto* clone = static_cast<ColorSets*>(copy);
    CoSaveDesignDlg dialog(service, clone);
    bool saved = false;
    if (dialog.DoModal(parent) == IDOK) {
        const int row = dialog.chosenRow();
        // After a deletion the row is -1: no entry is filled, but the shortened list is still
        // saved below.
        if (row >= 0 && row < clone->GetCount()) {
            auto* entry = static_cast<ColorSet*>(clone->GetItem(row));
            // CopyFrom takes over the contents of the design in the options, so the entry's own ID
            // is remembered and put back. Date, creator and name are set after the copy for the
            // same reason.
            const int id = entry->GetID();
            entry->CopyFrom(options->GetColorSet());
            entry->SetID(id);
            entry->SetDate(CoDate::Today().Pack());
            entry->SetCreator(colorSetCreatorName());
            entry->SetName(dialog.name());
            // Sorting may move the entry, so `row` no longer points to it from here on; below it
            // only tells a save from a deletion.
            clone->SortByOrder();
        }
        saved = service->SaveObject(1, clone, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                                    QStringLiteral("ColorSets")) != 0;
        if (saved) {
            // The contents are copied into the list the options already hold, so pointers to that
            // list stay valid and the clone can be deleted on every path.
            held->CopyFrom(clone);
            // Only a design that is in the list may be named: a failed save names none.
            if (row >= 0)
                options->ColorSetName = dialog.name();
        }
    }
    clone->Delete();
    return saved;
}
