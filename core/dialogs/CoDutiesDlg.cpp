/*
 * Runs the modal dialog that edits a collection of duties in place, together with small helpers
 * for font lists and an owner-drawn preview. The grid names the current duty, fill() copies that
 * duty into the fields, and edits go back through apply() or through handlers that write one
 * property. m_current is the duty the fields stand for, and m_filling marks the moments when the
 * code itself changes fields, so that the resulting notifications are not taken for user edits.
 * The grid asks before it leaves a row: validate() must pass before apply() runs, and only then
 * does m_current move on. OK takes the same path, while Cancel undoes nothing in the collection.
 */
#include "core/dialogs/CoDutiesDlg.h"

#include "core/controls/CoErrorInfo.h"
#include "core/dialogs/DialogSupport.h"
#include "core/dialogs/SettingsDialogKinds.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/OwnerDraw.h"
#include "platform/windows/WindowStyles.h"

namespace {

using namespace plat;

constexpr int kHelpDuties = 1;
// CBS_DROPDOWNLIST lets the user pick a listed face but not type one, which is why selectedFace()
// can rely on the selected index alone.
constexpr DWORD kDutiesFontList = kDlgTab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
// BS_OWNERDRAW makes the button send WM_DRAWITEM, which handle() passes to the preview. Without
// WS_TABSTOP the keyboard skips it.
constexpr DWORD kDutiesPreview = WS_VISIBLE | BS_OWNERDRAW;

using DutiesDlg = CoDutiesDlg;
const DialogItem kDutyItems[] = {
    {kGridClassName, u"", DutiesDlg::IDC_GRID, 7, 7, 190, 200, kDlgTab},
    {WC_STATIC, u"新しい勤務を", DutiesDlg::IDC_ADDLABEL, 205, 9, 84, 8, kDlgLabel},
    {WC_BUTTON, u"追加(&A)", DutiesDlg::IDC_ADD, 295, 7, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"選択されている勤務を", DutiesDlg::IDC_DELETELABEL, 205, 27, 86, 8, kDlgLabel},
    {WC_BUTTON, u"削除(&D)", DutiesDlg::IDC_DELETE, 295, 25, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"名前(&N)", -1, 205, 47, 38, 8, kDlgLabel},
    {WC_EDIT, u"", DutiesDlg::IDC_NAME, 252, 45, 113, 14, kDlgField},
    {WC_STATIC, u"共通名", DutiesDlg::IDC_COMMONLABEL, 205, 64, 38, 8, kDlgLabel},
    {WC_STATIC, u"", DutiesDlg::IDC_COMMONNAME, 252, 64, 113, 8, kDlgLabel | SS_NOPREFIX},
    {WC_STATIC, u"記号(&S)", -1, 205, 81, 38, 8, kDlgLabel},
    {WC_EDIT, u"", DutiesDlg::IDC_SYMBOL, 252, 79, 40, 14, kDlgField},
    {WC_BUTTON, u"", DutiesDlg::IDC_PREVIEW, 302, 76, 30, 20, kDutiesPreview},
    {WC_STATIC, u"文字色(&C)", -1, 205, 102, 40, 8, kDlgLabel},
    {kColorClassName, u"", DutiesDlg::IDC_TEXTCOLOR, 252, 100, 70, 14, kDlgTab},
    {WC_STATIC, u"背景色(&B)", -1, 205, 120, 40, 8, kDlgLabel},
    {kColorClassName, u"", DutiesDlg::IDC_BACKCOLOR, 252, 118, 70, 14, kDlgTab},
    {WC_STATIC, u"フォント(&F)", -1, 205, 138, 46, 8, kDlgLabel},
    {WC_COMBOBOX, u"", DutiesDlg::IDC_FONT, 252, 136, 113, 120, kDutiesFontList},
    {WC_BUTTON, u"...", DutiesDlg::IDC_FONTMORE, 352, 136, 13, 12, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"この勤務を使用する(&U)", DutiesDlg::IDC_USE, 205, 156, 160, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"半日勤務として0.5カウントする(&L)", DutiesDlg::IDC_HALFDAY, 205, 170, 160, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"自動スケジュールする(&G)", DutiesDlg::IDC_AUTO, 205, 184, 160, 10,
     kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"高度な設定(&H)...", DutiesDlg::IDC_ADVANCED, 205, 198, 80, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", DutiesDlg::IDC_INFO, 0, 0, 0, 0, 0},
    {WC_BUTTON, u"OK", IDOK, 205, 218, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 260, 218, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"ヘルプ", DutiesDlg::IDC_HELP, 315, 218, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

const DialogTemplate kDutiesDialogs[] = {
    {DutiesDlg::IDD, kDlgModal, 0, 0, 0, 372, 239, u"勤務の設定", u"MS UI Gothic", 9, kDutyItems},
};

const ResourceTable kDutiesResources{{}, kDutiesDialogs, {}, {}};
const ResourceRegistration kDutiesRegistration(kDutiesResources);

const QString kDeleteDuty =
    QStringLiteral("既存勤務は削除ではなく\n「使用しない」にするのが良策です。\n削除を実行しますか？");
constexpr int kDutiesNoDuty = 1; // "未定": its name and symbol stay

// The values are grid column indexes, and gridReport() compares them with the reported column.
// They must stay in the order of the columns array in initDialog().
enum DutyColumn { kDutyUse, kDutyPlanned, kDutyFixed, kDutyActual, kDutyName, kDutyAuto };

// In the common font dialog cmb4 is the colour list and stc4 its label. CF_EFFECTS brings them in
// along with strikeout and underline, so hiding the two controls is how just the colour goes.
// Returning 0 leaves the message to the dialog's own procedure.
UINT_PTR hideFontColour(HWND dlg, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        ShowWindow(GetDlgItem(dlg, cmb4), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, stc4), SW_HIDE);
    }
    return 0;
}

} // namespace

namespace dlg {

std::optional<LogFont> chooseDutyFont(HWND owner, const LogFont& font)
{
    // The dialog works on a copy, so the caller's font stays as it was when the user cancels.
    // CF_INITTOLOGFONTSTRUCT makes the same copy the initial selection.
    LogFont chosen = font;
    CHOOSEFONT cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &chosen;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    cf.lpfnHook = hideFontColour;
    // Cancelling and a failure to open both end here, and callers see the same empty result for
    // either.
    if (!ChooseFont(&cf))
        return std::nullopt;
    return chosen;
}

QString faceOf(const LogFont& font)
{
    return QString::fromUtf16(font.lfFaceName);
}

LogFont withFace(LogFont font, const QString& face)
{
    // The whole array is zeroed first and at most its size less one is copied, so a long name is
    // cut and a terminating zero remains. faceOf() depends on that zero because it passes no
    // length.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    const int n = std::min<int>(face.size(), int(std::size(font.lfFaceName)) - 1);
    std::copy_n(face.utf16(), n, font.lfFaceName);
    // The old character set belonged to the old face. Keeping it could make the font mapper pass
    // over the new face in favour of one that supports that set.
    font.lfCharSet = DEFAULT_CHARSET;
    return font;
}

QString selectedFace(HWND list)
{
    const LRESULT at = SendMessage(list, CB_GETCURSEL);
    if (at == CB_ERR)
        return QString();
    // CB_GETLBTEXTLEN does not count the terminating zero, hence the extra element. An error of -1
    // is raised to 0, which still leaves one zeroed element and so reads as an empty name.
    std::vector<char16_t> buffer(
        std::size_t(std::max<LRESULT>(0, SendMessage(list, CB_GETLBTEXTLEN, WPARAM(at)))) + 1);
    SendMessage(list, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(buffer.data()));
    return QString::fromUtf16(buffer.data());
}

// A "..." button as a square at the right edge of its font list.
void placeBeside(HWND dialog, int listId, int buttonId)
{
    HWND list = GetDlgItem(dialog, listId);
    RECT r{};
    GetWindowRect(list, &r);
    // With -1 the message gives the height of the closed list's selection field, not of a
    // drop-down row. An item height of 14 makes a side of 20; an error of -1 makes 5, which fails
    // the test below, and the window's own height is used instead.
    const int h = int(SendMessage(list, CB_GETITEMHEIGHT, WPARAM(-1))) + 6;
    const int side = h > 6 ? h : r.bottom - r.top;
    // Square, unless the button's text would not show whole.
    HWND button = GetDlgItem(dialog, buttonId);
    int width = side;
    {
        // The text must be measured in the button's own font, since a fresh device context starts
        // with the system font. The 8 extra pixels leave room around the text.
        WindowDc dc(button);
        if (auto* font = reinterpret_cast<HFONT>(SendMessage(button, WM_GETFONT)))
            dc.dc()->selectFont(*font);
        width = std::max(side, int(dc.dc()->textExtent(windowText(button)).cx) + 8);
    }
    // The list's right edge is taken before the list shrinks, so list and button together fill the
    // old width. Each call narrows the list again, so call this once per list.
    POINT p{r.right, r.top};
    ScreenToClient(dialog, &p);
    SetWindowPos(list, nullptr, 0, 0, r.right - r.left - width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    SetWindowPos(button, nullptr, p.x - width, p.y, width, side, SWP_NOZORDER);
}

void selectFace(HWND list, const QString& face)
{
    // A face the machine lacks shows as the installed face that draws it.
    const QString shown = face.isEmpty() ? face : drawnFace(face);
    // Searching from -1 covers the whole list. An empty name or one without a match ends as index
    // -1, which clears the selection, and apply() then leaves the duty's font alone.
    const LRESULT at = shown.isEmpty() ? CB_ERR
                                       : SendMessage(list, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                     reinterpret_cast<LPARAM>(shown.utf16()));
    SendMessage(list, CB_SETCURSEL, WPARAM(at == CB_ERR ? -1 : at));
}

} // namespace dlg

using dlg::faceOf;
using dlg::placeBeside;
using dlg::selectedFace;
using dlg::withFace;

// The preview ------------------------------------------------------------------------------

void CoDutyPreview::attach(HWND button, int style)
{
    m_button = button;
    m_style = style;
}

void CoDutyPreview::setDuty(const CoDuty* duty)
{
    // The pointer is kept, not a copy, so after an edit to the same duty redraw() is enough. The
    // preview does not own the duty and must be given another one, or null, before this one goes
    // away.
    m_duty = duty;
    redraw();
}

void CoDutyPreview::redraw() const
{
    if (m_button)
        InvalidateRect(m_button, nullptr, TRUE);
}

bool CoDutyPreview::draw(const void* record) const
{
    const auto* item = static_cast<const DRAWITEMSTRUCT*>(record);
    // WM_DRAWITEM arrives for whichever owner-drawn control needs painting. False lets handle()
    // report the message as not handled.
    if (!m_button || item->hwndItem != m_button)
        return false;
    RECT r = item->rcItem;
    item->hDC->rectangle(r.left, r.top, r.right, r.bottom);
    // The rectangle shrinks by one pixel on each side so that the duty is drawn inside the frame
    // and does not paint over it.
    InflateRect(&r, -1, -1);
    if (m_duty)
        m_duty->Draw(item->hDC, &r, m_style);
    return true;
}

// The duty dialog ----------------------------------------------------------------------------

CoDutiesDlg::CoDutiesDlg(CoScheduleInterface* service, CoDuties* duties, BOOL common, BOOL readOnly)
    : m_service(service), m_duties(duties), m_common(common), m_readOnly(readOnly)
{
}

INT_PTR CoDutiesDlg::DoModal(HWND parent)
{
    return runModal(moduleOf(&kDutiesRegistration), IDD, parent, m_service);
}

HWND CoDutiesDlg::fontList() const
{
    return GetDlgItem(m_dlg, IDC_FONT);
}

INT_PTR CoDutiesDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NOTIFY: {
        // Both grid and colour picker reports begin with an NMHDR, so the sender is checked
        // through that header before the pointer is cast to the grid's larger structure.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->idFrom == UINT_PTR(IDC_GRID)) {
            gridReport(reinterpret_cast<CoGridNotify*>(lParam));
            return TRUE;
        }
        // Any report of a colour picker.
        if ((header->idFrom == UINT_PTR(IDC_TEXTCOLOR) || header->idFrom == UINT_PTR(IDC_BACKCOLOR)) &&
            !m_filling && m_current)
            apply();
        return FALSE;
    }
    case WM_DRAWITEM:
        return m_preview.draw(reinterpret_cast<const void*>(lParam)) ? TRUE : FALSE;
    case WM_COMMAND:
        return command(LOWORD(wParam), HIWORD(wParam));
    case WM_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpDuties);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoDutiesDlg::command(int id, int code)
{
    // Field changes count as edits only when a duty is current and fill() is not running.
    // Otherwise a half-filled form could be written into the duty just selected.
    const bool edit = !m_filling && m_current;
    switch (id) {
    case IDOK:
        if (m_readOnly)
            return TRUE;
        // validate() has to come first because apply() stores the name field as it is, even empty.
        // When it fails, the dialog stays open with the balloon showing.
        if (validate()) {
            apply();
            EndDialog(m_dlg, IDOK);
        }
        return TRUE;
    case IDCANCEL:
        cancel();
        return TRUE;
    case IDC_HELP:
        m_service->ShowHelp(HCK_CORE, 0, kHelpDuties);
        return TRUE;
    case IDC_ADD:
        if (SendMessage(m_grid, GRM_ADDROW))
            dlg::focusWhole(m_dlg, IDC_NAME);
        return TRUE;
    case IDC_DELETE:
        SendMessage(m_grid, GRM_DELETEROW);
        return TRUE;
    case IDC_ADVANCED:
        advanced();
        return TRUE;
    case IDC_FONTMORE:
        chooseFont();
        return TRUE;
    case IDC_NAME:
        if (code == EN_SETFOCUS)
            dlg::imeHiragana(GetDlgItem(m_dlg, IDC_NAME));
        else if (code == EN_CHANGE && edit)
            nameEdited();
        return TRUE;
    case IDC_SYMBOL:
        if (code == EN_SETFOCUS)
            dlg::imeHiragana(GetDlgItem(m_dlg, IDC_SYMBOL));
        else if (code == EN_CHANGE && edit)
            apply();
        return TRUE;
    case IDC_FONT:
        if (code == CBN_SELCHANGE && edit)
            apply();
        return TRUE;
    case IDC_USE:
        if (code == BN_CLICKED && edit) {
            m_current->SetIsUse(dlg::isChecked(m_dlg, IDC_USE) ? 1 : 0);
            SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
        }
        return TRUE;
    case IDC_AUTO:
    case IDC_HALFDAY:
        if (code == BN_CLICKED && edit) {
            // One bit is set or cleared and the other shift classes survive. With 0x80008000 and
            // the auto box cleared, 0x00008000 remains, so the duty still counts as half a day.
            const DWORD bit = id == IDC_AUTO ? AUTO_SCHEDULE : HALF_DAY;
            const DWORD classes = m_current->GetShiftClasses();
            m_current->SetShiftClasses(dlg::isChecked(m_dlg, id) ? classes | bit : classes & ~bit);
            SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CoDutiesDlg::initDialog()
{
    // Common duties have no counterpart to show, so the common name is hidden. For ward duties the
    // add and delete controls go instead, and the common collection is fetched for fill() to look
    // names up in.
    if (m_common) {
        dlg::showItem(m_dlg, IDC_COMMONNAME, false);
        dlg::showItem(m_dlg, IDC_COMMONLABEL, false);
    } else {
        for (int id : {int(IDC_ADD), int(IDC_DELETE), int(IDC_ADDLABEL), int(IDC_DELETELABEL)})
            dlg::showItem(m_dlg, id, false);
        m_service->GetDuties(&m_commonDuties, 1);
    }
    HWND fonts = GetDlgItem(m_dlg, IDC_FONT);
    for (const QString& face : screenFontFaces()) {
        // A face is added only if the list does not hold it yet, so a name that the enumeration
        // gives twice appears once.
        if (SendMessage(fonts, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(face.utf16())) ==
            CB_ERR)
            SendMessage(fonts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.utf16()));
    }
    dlg::imeOff(fonts);
    for (int id : {int(IDC_TEXTCOLOR), int(IDC_BACKCOLOR)}) {
        SendDlgItemMessage(m_dlg, id, CLRM_SETCOLOR, 0x0000FF, 0);
        SendDlgItemMessage(m_dlg, id, CLRM_FITPOPUPWIDTH, 0, 0);
    }
    m_grid = GetDlgItem(m_dlg, IDC_GRID);
    const CoGridColumn columns[] = {
        {GRCF_ISUSE | GRCF_CENTER | GRCF_HDRCENTER, u"使", 30, nullptr, 0},
        {GRCF_DUTY | GRCF_HDRCENTER, u"予", 20, nullptr, 0},
        {GRCF_DUTY | GRCF_HDRCENTER, u"固", 20, nullptr, 1},
        {GRCF_DUTY | GRCF_HDRCENTER, u"実", 20, nullptr, 2},
        {GRCF_TEXT | GRCF_HDRCENTER, u"名称", 120, nullptr, 0},
        {GRCF_CHECK | GRCF_RIGHT | GRCF_HDRCENTER, u"自", 30, nullptr, 0},
    };
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (std::size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    if (!m_common)
        SendMessage(m_grid, GRM_SETMOVEONLY, 1);
    SendMessage(m_grid, GRM_FITCOLUMN, kDutyName);
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_duties));
    SendMessage(m_grid, GRM_SETFIXEDROWS, 1);
    // The preview must have its button before fill() runs below, because setDuty() redraws through
    // that handle.
    m_preview.attach(GetDlgItem(m_dlg, IDC_PREVIEW), 0);
    placeBeside(m_dlg, IDC_FONT, IDC_FONTMORE);
    SendMessage(m_grid, GRM_SETCURROW, 1, 1);
    // The grid reports no change when that row was current already.
    m_current = reinterpret_cast<CoDuty*>(SendMessage(m_grid, GRM_GETROWITEM, WPARAM(-1)));
    fill();
    if (m_readOnly)
        for (int id : {int(IDOK), int(IDC_ADD), int(IDC_DELETE)})
            dlg::enableItem(m_dlg, id, false);
}

void CoDutiesDlg::gridReport(CoGridNotify* nm)
{
    auto* duty = static_cast<CoDuty*>(nm->Item);
    switch (nm->hdr.code) {
    case GRN_GETCELLVALUE:
        nm->Result = 0;
        if (duty && nm->Column == kDutyName) {
            // The grid receives a bare pointer into this text after the handler returns, so the
            // text has to live in a member; a local string would be gone by then. The next name
            // request overwrites it.
            m_cellText = duty->GetName();
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        }
        break;
    case GRN_GETCHECK:
        nm->Result = duty && (duty->GetShiftClasses() & AUTO_SCHEDULE) ? 1 : 0;
        break;
    case GRN_SELCHANGING:
        // The fields still belong to the old row at this point. They are stored before the
        // selection moves, and an empty name sets Result to 0, which refuses the move.
        if (validate())
            apply();
        else
            nm->Result = 0;
        break;
    case GRN_SELCHANGED:
        // m_current must change before fill(), which reads the duty from it. A null item is
        // allowed and leaves the form blank and largely disabled.
        m_current = duty;
        fill();
        break;
    case GRN_ADDED:
        dlg::focusWhole(m_dlg, IDC_NAME);
        break;
    case GRN_DELETING:
        if (duty && !deleting(duty))
            nm->Result = 0;
        break;
    case GRN_CHECKED:
        // The check boxes below the grid show the current duty, so a report for another row must
        // not change them.
        if (!duty || duty != m_current)
            break;
        if (nm->Column == kDutyUse) {
            dlg::check(m_dlg, IDC_USE, duty->GetIsUse());
        } else if (nm->Column == kDutyAuto) {
            // For this column the dialog flips the bit itself, and GRN_GETCHECK then reads it
            // back. For the use column it only copies the duty's present flag into the check box.
            duty->SetShiftClasses(duty->GetShiftClasses() ^ AUTO_SCHEDULE);
            dlg::check(m_dlg, IDC_AUTO, duty->GetShiftClasses() & AUTO_SCHEDULE);
        }
        break;
    default:
        break;
    }
}

void CoDutiesDlg::fill()
{
    // Filling the fields can raise the same change notifications as typing. Without the flag,
    // apply() would run midway and write the previous duty's remaining field values into the new
    // one.
    m_filling = true;
    CoDuty* d = m_current;
    // This duty has its name, symbol and three check boxes disabled, while its colours and font
    // can still be edited.
    const bool noDuty = d && d->GetID() == kDutiesNoDuty;
    for (int id : {int(IDC_NAME), int(IDC_SYMBOL), int(IDC_USE), int(IDC_HALFDAY), int(IDC_AUTO)})
        dlg::enableItem(m_dlg, id, d && !noDuty);
    const int dutyId = d ? d->GetID() : 0;
    // Ids 3 to 100 cannot be deleted, and neither can the duty with id 1. For example, 2 and 101
    // enable the button, while 3 and 100 leave it disabled. Read-only mode disables it for all
    // ids.
    dlg::enableItem(m_dlg, IDC_DELETE, d && !noDuty && !m_readOnly && (dutyId < 3 || dutyId > 100));
    if (!m_common) {
        const CoItem* common = d && m_commonDuties ? m_commonDuties->GetByID(dutyId) : nullptr;
        dlg::setItemText(m_dlg, IDC_COMMONNAME,
                         common ? static_cast<const CoDuty*>(common)->GetName() : QString());
    }
    LogFont font;
    if (d)
        d->GetFont(&font, 0);
    dlg::setItemText(m_dlg, IDC_NAME, d ? d->GetName() : QString());
    dlg::setItemText(m_dlg, IDC_SYMBOL, d ? d->GetSymbol(0) : QString());
    SendDlgItemMessage(m_dlg, IDC_TEXTCOLOR, CLRM_SETCOLOR, d ? d->GetTextColor(0) : 0xFFFFFF, 0);
    SendDlgItemMessage(m_dlg, IDC_BACKCOLOR, CLRM_SETCOLOR, d ? d->GetBackColor(0) : 0xFFFFFF, 0);
    dlg::selectFace(GetDlgItem(m_dlg, IDC_FONT), d ? faceOf(font) : QString());
    const DWORD classes = d ? d->GetShiftClasses() : 0;
    dlg::check(m_dlg, IDC_USE, d && d->GetIsUse());
    dlg::check(m_dlg, IDC_AUTO, classes & AUTO_SCHEDULE);
    dlg::check(m_dlg, IDC_HALFDAY, classes & HALF_DAY);
    m_preview.setDuty(d);
    m_filling = false;
}

// Writes the whole form, not just the field that changed, so the fields must already show
// m_current when this runs. It does no checking of its own; callers that leave the row or close
// the dialog call validate() first.
void CoDutiesDlg::apply()
{
    CoDuty* d = m_current;
    if (!d)
        return;
    d->SetName(dlg::itemText(m_dlg, IDC_NAME));
    d->SetSymbol(0, dlg::itemText(m_dlg, IDC_SYMBOL));
    d->SetTextColor(0, COLORREF(SendDlgItemMessage(m_dlg, IDC_TEXTCOLOR, CLRM_GETCOLOR, 0, 0)));
    d->SetBackColor(0, COLORREF(SendDlgItemMessage(m_dlg, IDC_BACKCOLOR, CLRM_GETCOLOR, 0, 0)));
    LogFont font;
    // The stored font is read first so that size, weight and other attributes survive, because the
    // list supplies only a face name.
    d->GetFont(&font, 0);
    const QString face = selectedFace(GetDlgItem(m_dlg, IDC_FONT));
    // The face that draws a stored one the machine lacks stands for it: the stored name stays.
    const QString stored = faceOf(font);
    // If the duty stores face X, which is missing here and drawn as Y, the list shows Y. Reading Y
    // back then keeps X, so editing a colour does not change the font. Picking a different face Z
    // replaces X.
    if (!face.isEmpty())
        d->SetFont(0, withFace(font, !stored.isEmpty() && face == drawnFace(stored) ? stored : face));
    d->SetIsUse(dlg::isChecked(m_dlg, IDC_USE) ? 1 : 0);
    // Both bits are cleared and then set again from the check boxes; the classes this dialog does
    // not show pass through unchanged.
    DWORD classes = d->GetShiftClasses() & ~(AUTO_SCHEDULE | HALF_DAY);
    if (dlg::isChecked(m_dlg, IDC_AUTO))
        classes |= AUTO_SCHEDULE;
    if (dlg::isChecked(m_dlg, IDC_HALFDAY))
        classes |= HALF_DAY;
    d->SetShiftClasses(classes);
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
    m_preview.redraw();
}

bool CoDutiesDlg::validate()
{
    if (!m_current)
        return true;
    const dlg::Balloon balloon(GetDlgItem(m_dlg, IDC_INFO));
    balloon.clear();
    if (!dlg::itemText(m_dlg, IDC_NAME).isEmpty())
        return true;
    balloon.add(GetDlgItem(m_dlg, IDC_NAME), dlg::notEnteredText());
    balloon.show();
    // The focus goes to the empty field so that the user can type the name at once.
    SetFocus(GetDlgItem(m_dlg, IDC_NAME));
    return false;
}

// A new name suggests its first character as the symbol, until the symbol is typed over.
void CoDutiesDlg::nameEdited()
{
    const QString name = dlg::itemText(m_dlg, IDC_NAME);
    m_current->SetName(name);
    // A name of 日勤 puts 日 into the symbol field, and an empty name empties it. m_filling is not
    // set here, so the field's EN_CHANGE reaches command(), where apply() stores the symbol and
    // redraws the preview.
    dlg::setItemText(m_dlg, IDC_SYMBOL, name.left(1));
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
}

void CoDutiesDlg::chooseFont()
{
    if (!m_current)
        return;
    LogFont font;
    m_current->GetFont(&font, 0);
    const std::optional<LogFont> chosen = dlg::chooseDutyFont(m_dlg, font);
    if (!chosen)
        return;
    // The complete font goes to the duty first, since the list can hold only its face. The list is
    // then selected under m_filling so that this is not handled as a new choice.
    m_current->SetFont(0, *chosen);
    m_preview.redraw();
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
    m_filling = true;
    dlg::selectFace(GetDlgItem(m_dlg, IDC_FONT), faceOf(*chosen));
    m_filling = false;
}

void CoDutiesDlg::advanced()
{
    if (!m_current)
        return;
    // The advanced dialog gets this dialog's font list as its source of face names. The handle
    // stays valid because this window remains open behind the modal one.
    CoDutiesAdvDlg dialog(m_service, m_current, fontList());
    if (dialog.DoModal(m_dlg) != IDOK)
        return;
    fill();
    SendMessage(m_grid, GRM_REDRAWCELL, WPARAM(-1), -1);
}

bool CoDutiesDlg::deleting(CoDuty* duty)
{
    // A duty that was not loaded is deleted without a question; the short circuit keeps the
    // message box from appearing.
    return !duty->IsLoaded() ||
           m_service->ShowMessage(m_dlg, kDeleteDuty, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void CoDutiesDlg::cancel()
{
    // The edits are already in m_duties and are not rolled back here, so IDCANCEL is the caller's
    // only sign to discard them. If the user declines to drop the changes, the dialog stays open.
    if (!m_readOnly && m_duties->IsModified()) {
        dlg::Balloon(GetDlgItem(m_dlg, IDC_INFO)).clear();
        if (!dlg::dropChanges(m_service, m_dlg))
            return;
    }
    EndDialog(m_dlg, IDCANCEL);
}

namespace dlg {

INT_PTR runDutiesDialog(svc::SettingsDialogData& data)
{
    return CoDutiesDlg(data.service, data.duties, data.common, data.readOnly).DoModal(data.parent);
}

} // namespace dlg
