/*
 * Edits the names of the seal frames and chooses the corner they stand in. It works straight on
 * the sheet's shared seal list, so adding, deleting and renaming take effect there at once, and
 * apply writes only the corner. The grid's current row leads: show copies that seal's name into
 * the box, and typing in the box writes it back to the same seal.
 */
#include "plugins/papers/tarvik/SettingsSheet.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

#include <algorithm>

using namespace plat;

namespace {

using Seal = CoPaperNatuin;

// WS_GROUP on the first radio button opens the group and the second follows without it, so
// choosing one clears the other. A control put between them or a second WS_GROUP would break the
// pair.
const DialogItem kSealItems[] = {
    {kGridClassName, u"", Seal::IDC_GRID, 7, 7, 150, 170, kDlgTab},
    {WC_BUTTON, u"追加", Seal::IDC_ADD, 7, 182, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"削除", Seal::IDC_DELETE, 62, 182, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"表示名称:", -1, 165, 9, 50, 8, kDlgLabel},
    {WC_EDIT, u"", Seal::IDC_NAME, 218, 7, 72, 12, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"捺印用枠の位置", -1, 165, 28, 125, 42, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"右上", Seal::IDC_TOPRIGHT, 172, 41, 60, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"左上", Seal::IDC_TOPLEFT, 172, 55, 60, 10, kDlgTab | BS_AUTORADIOBUTTON},
};

const DialogTemplate kSealTemplate{Seal::IDD, kDlgPage, 0, 0, 0, 297, 204, u"捺印用枠", u"MS UI Gothic", 9,
                                   kSealItems};

} // namespace

const DialogTemplate& sealTemplate()
{
    return kSealTemplate;
}

void CoPaperNatuin::fill()
{
    m_grid = GetDlgItem(m_page, IDC_GRID);
    const CoGridColumn column{GRCF_TEXT | GRCF_HDRCENTER, u"捺印設定", 140, nullptr, 0};
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, 1);
    SendMessage(m_grid, GRM_SETCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_sheet.seals.get()));
    if (m_sheet.seals->GetCount() > 0)
        SendMessage(m_grid, GRM_SETCURROW, 0, 0);
    // Only 1 means top left; any other stored value shows as top right and is written back as 0 by
    // apply.
    check(m_sheet.wording->SealPos == 1 ? IDC_TOPLEFT : IDC_TOPRIGHT, true);
    show();
}

// Null for an empty grid, which is asked for its row count first. The index -1 asks for the
// current row's item, which is the sheet's own seal and not a copy.
CoPrtSeal* CoPaperNatuin::current() const
{
    if (SendMessage(m_grid, GRM_GETROWCOUNT) <= 0)
        return nullptr;
    return reinterpret_cast<CoPrtSeal*>(SendMessage(m_grid, GRM_GETROWITEM, WPARAM(-1)));
}

// SetWindowText sends EN_CHANGE before it returns. m_showing makes command ignore that one;
// without it merely selecting a seal would write to it and mark the page modified. Without a seal
// the box is emptied and disabled along with the delete button.
void CoPaperNatuin::show()
{
    const CoPrtSeal* seal = current();
    m_showing = true;
    setText(IDC_NAME, seal ? seal->Name : QString());
    m_showing = false;
    enable(IDC_NAME, seal != nullptr);
    enable(IDC_DELETE, seal != nullptr);
}

int CoPaperNatuin::sealPos() const
{
    return checked(IDC_TOPLEFT) ? 1 : 0;
}

INT_PTR CoPaperNatuin::command(int id, int code)
{
    if (id == IDC_NAME && code == EN_SETFOCUS) {
        // Names are usually typed in Japanese, so the input method stays open here, while the
        // number fields of the rows page have it closed.
        imeOnFocus(id, true);
        return TRUE;
    }
    if (id == IDC_NAME && code == EN_CHANGE) {
        // The grid reads names from the seals as it paints, so a repaint is enough to show each
        // letter typed.
        if (CoPrtSeal* seal = current(); seal && !m_showing) {
            seal->Name = text(IDC_NAME);
            InvalidateRect(m_grid, nullptr, TRUE);
            setModified();
        }
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDC_ADD: {
        CoItem* added = nullptr;
        if (!m_sheet.seals->AddNew(&added) || !added)
            return TRUE;
        const int count = m_sheet.seals->GetCount();
        // The collection is handed over again so that the grid takes in the new row. show then has
        // to run before the text is selected, so that the box holds the new seal's name and typing
        // replaces all of it.
        SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_sheet.seals.get()));
        SendMessage(m_grid, GRM_SETCURROW, WPARAM(count - 1), 0);
        show();
        setModified();
        HWND name = GetDlgItem(m_page, IDC_NAME);
        SetFocus(name);
        SendMessage(name, EM_SETSEL, 0, -1);
        return TRUE;
    }
    case IDC_DELETE: {
        const int at = int(SendMessage(m_grid, GRM_GETCURROW));
        if (!current() || at < 0)
            return TRUE;
        m_sheet.seals->Remove(at);
        SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_sheet.seals.get()));
        // The row that moved up becomes current, or the new last one: deleting index 2 of 3
        // selects 1. With none left nothing is selected, and show empties the box.
        if (m_sheet.seals->GetCount() > 0)
            SendMessage(m_grid, GRM_SETCURROW, WPARAM(std::min(at, m_sheet.seals->GetCount() - 1)), 0);
        show();
        setModified();
        return TRUE;
    }
    case IDC_TOPRIGHT:
    case IDC_TOPLEFT:
        // The buttons switch themselves; their state is read only in apply.
        setModified();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoPaperNatuin::notify(NMHDR* header)
{
    if (header->idFrom != UINT_PTR(IDC_GRID))
        return FALSE;
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (const auto* seal = static_cast<const CoPrtSeal*>(nm->Item)) {
            // Kept in a member because the grid uses the pointer after this call returns. A row
            // without an item answers 0.
            m_cellText = seal->Name;
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        }
        return TRUE;
    case GRN_SELCHANGED:
        show();
        return TRUE;
    case GRN_ADDED:
    case GRN_DELETING:
        nm->Result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

void CoPaperNatuin::apply()
{
    m_sheet.wording->SealPos = sealPos();
}
