/*
 * Edits the wording of the printed roster: titles, footers, staff name width, the groups to print
 * and the month or four-week layout. Values travel from the sheet's wording into the controls in
 * fill() and back in apply(), so what the user types stays in the controls until then. leave()
 * checks the staff name width, the one field that can hold the user on the page. The group grid
 * has no collection behind it: its rows are positions in m_groups, which serves for drawing,
 * marking and storing alike. The default footers are composed from the symbol collection that the
 * symbol page also works on.
 */
#include "plugins/papers/tarvik/SettingsSheet.h"
#include "plugins/papers/tarvik/EraText.h"
#include "plugins/papers/tarvik/RowList.h"

#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoGroup.h"
#include "core/model/CoSection.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"

#include <algorithm>

using namespace plat;

namespace {

using Wording = CoPaperMongen;

const DialogItem kWordItems[] = {
    {WC_STATIC, u"帳票タイトル:", -1, 7, 9, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_TITLE, 74, 7, 130, 12, kDlgField},
    {WC_COMBOBOX, u"", Wording::IDC_TITLETYPE, 210, 7, 80, 80, kDlgTab | CBS_DROPDOWNLIST | WS_VSCROLL},
    {WC_BUTTON, u"左", Wording::IDC_POSLEFT, 74, 23, 30, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"右", Wording::IDC_POSRIGHT, 108, 23, 30, 10, kDlgTab | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"下", Wording::IDC_POSBELOW, 142, 23, 30, 10, kDlgTab | BS_AUTORADIOBUTTON},
    {WC_STATIC, u"所属タイトル:", -1, 7, 41, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_SECTTITLE, 74, 39, 130, 12, kDlgField | WS_GROUP},
    {WC_STATIC, u"所属場所:", -1, 7, 57, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_SECTION, 74, 55, 130, 12, kDlgField},
    {WC_STATIC, u"連番の印字:", -1, 7, 73, 64, 8, kDlgLabel},
    {WC_BUTTON, u"出力する", Wording::IDC_NUMBER, 74, 72, 60, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"スタッフ名の幅:", -1, 7, 89, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_STAFFCHARS, 74, 87, 30, 12, kDlgField | ES_NUMBER},
    {WC_STATIC, u"勤務上段名称:", -1, 7, 105, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_UPERNAME, 74, 103, 80, 12, kDlgField},
    {WC_STATIC, u"勤務下段名称:", -1, 7, 121, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_DOWNNAME, 74, 119, 80, 12, kDlgField},
    {WC_STATIC, u"フッター上段:", -1, 7, 137, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_FOOTUP, 74, 135, 216, 12, kDlgField},
    {WC_STATIC, u"フッター下段:", -1, 7, 153, 64, 8, kDlgLabel},
    {WC_EDIT, u"", Wording::IDC_FOOTDN, 74, 151, 216, 12, kDlgField},
    {WC_BUTTON, u"デフォルト", Wording::IDC_DEFAULT, 240, 167, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"グループの表示", -1, 300, 9, 90, 8, kDlgLabel},
    {kGridClassName, u"", Wording::IDC_GROUPS, 300, 19, 90, 178, kDlgTab},
    {WC_BUTTON, u"１ヶ月単位の勤務表", Wording::IDC_MONTH, 7, 187, 110, 10,
     kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"４週単位の勤務表", Wording::IDC_FOURWEEKS, 124, 187, 110, 10, kDlgTab | BS_AUTORADIOBUTTON},
    {kInfoClass, u"", Wording::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kWordTemplate{Wording::IDD, kDlgPage, 0, 0, 0, 397, 204, u"文言", u"MS UI Gothic", 9,
                                   kWordItems};

// The limit comes from the constant that leave() tests, so the message and the check stay in step.
const QString kStaffCharsRange = QStringLiteral("スタッフ名の幅は 1 から %1 までの数を入力して下さい。").arg(tarvik::kMostStaffChars);
// The position in this list is the stored TitleType: 0 prints as the first entry, 2 as the era
// style. Reordering the entries would change the meaning of saved settings.
const char16_t* const kTitleTypes[] = {u"なし", u"yyyy年mm月", u"平成yy年mm月", u"mm月"};

// Fields that get imeOnFocus() with true; the staff name width holds digits and gets false.
const int kTextFields[] = {Wording::IDC_TITLE,    Wording::IDC_SECTTITLE, Wording::IDC_SECTION,
                           Wording::IDC_UPERNAME, Wording::IDC_DOWNNAME,  Wording::IDC_FOOTUP,
                           Wording::IDC_FOOTDN};

} // namespace

const DialogTemplate& wordingTemplate()
{
    return kWordTemplate;
}

void CoPaperMongen::fill()
{
    const CoPrtWording& w = *m_sheet.wording;
    setText(IDC_TITLE, w.Title);
    setText(IDC_SECTTITLE, w.SectTitle);
    setText(IDC_SECTION, w.Section);
    setText(IDC_UPERNAME, w.UperName);
    setText(IDC_DOWNNAME, w.DownName);
    setText(IDC_FOOTUP, w.FootUpName);
    setText(IDC_FOOTDN, w.FootDnName);
    SendMessage(GetDlgItem(m_page, IDC_STAFFCHARS), EM_LIMITTEXT, 2);
    setText(IDC_STAFFCHARS, QString::asprintf("%d", w.StaffChars));
    // 1 is right, 2 is below and any other value falls back to left; apply() writes the same
    // numbers.
    check(w.TitlePos == 1 ? IDC_POSRIGHT : w.TitlePos == 2 ? IDC_POSBELOW : IDC_POSLEFT, true);
    HWND types = GetDlgItem(m_page, IDC_TITLETYPE);
    // The era style offers the era the sheet of the open period prints.
    const QString era = m_sheet.service() && m_sheet.service()->IsWardOpen()
                            ? tarvik::eraName(CoDate::FromPacked(m_sheet.service()->GetBeginDate()))
                            : QString();
    for (const char16_t* type : kTitleTypes) {
        QString text = QString::fromUtf16(type);
        // Only the two characters of the era name are replaced: with 令和 as the era, the entry
        // reads 令和yy年mm月.
        if (text.startsWith(u"平成") && !era.isEmpty())
            text.replace(0, 2, era);
        SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.utf16()));
    }
    // Must follow the loop above, since a combo box can select only entries it already holds.
    SendMessage(types, CB_SETCURSEL, WPARAM(w.TitleType));
    check(IDC_NUMBER, w.PrtNumber != 0);

    fillGroups();

    // The user can choose only when the section does not run on four weeks but allows the
    // four-week split. Otherwise both buttons stay disabled and one is marked to suit the section:
    // four weeks if that is its range, else month. The mark still counts, because apply() reads it
    // whether or not the button is enabled.
    enable(IDC_MONTH, false);
    enable(IDC_FOURWEEKS, false);
    const CoSection* section = m_sheet.service() ? m_sheet.service()->GetCurrentSection() : nullptr;
    if (section && section->GetRange() == CoSection::RangeFourWeeks) {
        check(IDC_FOURWEEKS, true);
    } else if (section && section->GetUse4WeekSep()) {
        enable(IDC_MONTH, true);
        enable(IDC_FOURWEEKS, true);
        check(w.MonthWeek == 1 ? IDC_FOURWEEKS : IDC_MONTH, true);
    } else {
        check(IDC_MONTH, true);
    }
}

INT_PTR CoPaperMongen::command(int id, int code)
{
    // Tested first, because this button also sends BN_CLICKED and would otherwise end in the
    // general branch below without filling the footers.
    if (id == IDC_DEFAULT && code == BN_CLICKED) {
        defaultFooters();
        return TRUE;
    }
    if (code == EN_SETFOCUS) {
        if (id == IDC_STAFFCHARS)
            imeOnFocus(id, false);
        else if (std::find(std::begin(kTextFields), std::end(kTextFields), id) != std::end(kTextFields))
            imeOnFocus(id, true);
        return TRUE;
    }
    if (code == EN_CHANGE || code == BN_CLICKED || code == CBN_SELCHANGE)
        setModified();
    return FALSE;
}

// Row r of the grid is m_groups[r], so the row count, the marks and apply() depend on this list
// staying unchanged while the page is shown.
void CoPaperMongen::fillGroups()
{
    HWND grid = GetDlgItem(m_page, IDC_GROUPS);
    m_groups.clear();
    if (CoScheduleInterface* service = m_sheet.service())
        for (BOOL common : {1, 0}) {
            CoGroupSets* sets = nullptr;
            if (!service->GetGroups(&sets, common) || !sets)
                continue;
            for (int i = 0; i < sets->GetCount(); ++i) {
                const auto* set = static_cast<const CoGroupSet*>(sets->GetItem(i));
                if (set->GetIsUse())
                    m_groups.emplace_back(set->GetID(), set->GetFullName());
            }
        }
    CoGridColumn columns[] = {{GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"○", 0, nullptr, 0},
                              {GRCF_TEXT | GRCF_HDRCENTER, u"グループ", 0, nullptr, 1}};
    // The widths follow the mark's width, with 12 as the least. A mark measuring 10 counts as 12,
    // which makes the first column 20 wide and the second at least 72, or more if the grid has
    // room left.
    const int mark = std::max(12, int(SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"○"))));
    columns[0].Width = mark + 8;
    columns[1].Width = std::max(6 * mark, tarvik::fillWidth(grid, columns[0].Width));
    SendMessage(grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (size_t c = 0; c < std::size(columns); ++c)
        SendMessage(grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1);
    // The rows must exist before the loop below can mark them.
    SendMessage(grid, GRM_SETROWCOUNT, m_groups.size());
    // A chosen ID without a row, such as that of a group no longer in use, gets no mark, and
    // apply() then leaves it out of the stored choice.
    const auto& chosen = m_sheet.wording->PrtGroup;
    for (size_t r = 0; r < m_groups.size(); ++r)
        if (std::find(chosen.begin(), chosen.end(), m_groups[r].first) != chosen.end())
            SendMessage(grid, GRM_SETMARK, WPARAM(r), 1);
}

INT_PTR CoPaperMongen::notify(NMHDR* header)
{
    if (header->idFrom != UINT_PTR(IDC_GROUPS))
        return FALSE;
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    HWND grid = GetDlgItem(m_page, IDC_GROUPS);
    if (header->code == GRN_GETCELLVALUE) {
        nm->Result = 0;
        // The row is checked against m_groups, since it is used as an index; other cells get an
        // empty result. The text sits in a member so that the pointer stays valid after the
        // return, until the next request replaces it.
        if (nm->Column == 1 && nm->Row >= 0 && size_t(nm->Row) < m_groups.size()) {
            m_cellText = m_groups[size_t(nm->Row)].second;
            nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        }
        return TRUE;
    }
    if (header->code == GRN_ADDED || header->code == GRN_DELETING) {
        nm->Result = 0;
        return TRUE;
    }
    if (SendMessage(grid, GRM_COUNTMARKS, 1) > 0)
        setModified();
    return FALSE;
}

// Writes a legend of the symbols into the two footer fields, replacing what is there; the wording
// itself changes only in apply(). A symbol 日 named 日勤 becomes 日＝日勤 followed by a full-width space.
void CoPaperMongen::defaultFooters()
{
    const CoPrtSymbols& symbols = *m_sheet.symbols;
    // Rounded up, so the upper line takes the odd one: of 7 symbols, indexes 0 to 3 go up and 4 to
    // 6 go down. Symbols not in use count towards the split although they are skipped, so the
    // lines may differ in length.
    const int half = (symbols.GetCount() + 1) / 2;
    QString upper, lower;
    for (int i = 0; i < symbols.GetCount(); ++i) {
        const auto* symbol = static_cast<const CoPrtSymbol*>(symbols.GetItem(i));
        if (!symbol->GetIsUse())
            continue;
        const QString entry = (symbol->Symbol.isEmpty() ? QStringLiteral("　") : symbol->Symbol) +
                              QStringLiteral("＝") + symbol->Name + QStringLiteral("　");
        (i < half ? upper : lower) += entry;
    }
    setText(IDC_FOOTUP, upper);
    setText(IDC_FOOTDN, lower);
    m_modified = true;
}

void CoPaperMongen::refuse(int id, const QString& text) const
{
    HWND info = GetDlgItem(m_page, IDC_INFO);
    SendMessage(info, EIM_CLEAR, 0, 0);
    SendMessage(info, EIM_ADD, reinterpret_cast<WPARAM>(GetDlgItem(m_page, id)),
                reinterpret_cast<LPARAM>(text.utf16()));
    SendMessage(info, EIM_SHOW, 0, 0);
}

// Returns false to refuse leaving. Blanks around the number are accepted, but an empty field fails
// to convert and is refused just as 0 is. The message needs the service, while the focus moves to
// the field either way.
bool CoPaperMongen::leave()
{
    SendMessage(GetDlgItem(m_page, IDC_INFO), EIM_CLEAR, 0, 0);
    bool ok = false;
    const int chars = text(IDC_STAFFCHARS).trimmed().toInt(&ok);
    if (ok && chars >= 1 && chars <= tarvik::kMostStaffChars)
        return true;
    if (m_sheet.service())
        m_sheet.service()->ShowMessage(m_page, kStaffCharsRange, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(m_page, IDC_STAFFCHARS));
    return false;
}

// Copies each control back into the wording, using the same codes as fill().
void CoPaperMongen::apply()
{
    CoPrtWording& w = *m_sheet.wording;
    w.Title = text(IDC_TITLE);
    w.SectTitle = text(IDC_SECTTITLE);
    w.Section = text(IDC_SECTION);
    w.UperName = text(IDC_UPERNAME);
    w.DownName = text(IDC_DOWNNAME);
    w.FootUpName = text(IDC_FOOTUP);
    w.FootDnName = text(IDC_FOOTDN);
    bool ok = false;
    const int chars = text(IDC_STAFFCHARS).trimmed().toInt(&ok);
    // Text that is not a number is stored as 0. The range is not tested here; that is left to
    // leave().
    w.StaffChars = ok ? chars : 0;
    const LRESULT type = SendMessage(GetDlgItem(m_page, IDC_TITLETYPE), CB_GETCURSEL);
    // With nothing selected the combo box returns a negative value, and the earlier TitleType is
    // kept.
    if (type >= 0)
        w.TitleType = int(type);
    w.PrtNumber = checked(IDC_NUMBER) ? 1 : 0;
    w.TitlePos = checked(IDC_POSRIGHT) ? 1 : checked(IDC_POSBELOW) ? 2 : 0;
    HWND grid = GetDlgItem(m_page, IDC_GROUPS);
    // Rebuilt from the marks, so the IDs end up in row order whatever order they were marked in.
    w.PrtGroup.clear();
    for (size_t r = 0; r < m_groups.size(); ++r)
        if (SendMessage(grid, GRM_GETMARK, WPARAM(r)) == 1)
            w.PrtGroup.push_back(m_groups[r].first);
    // If neither button is marked, MonthWeek keeps its value.
    if (checked(IDC_MONTH))
        w.MonthWeek = 0;
    else if (checked(IDC_FOURWEEKS))
        w.MonthWeek = 1;
}
