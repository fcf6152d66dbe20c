/*
 * Edits the staff rows, their page breaks and blank rows, the staff a page, the printer and the
 * margins. Filling merges the ward's staff with the kept rows into a list of the page's own, and
 * the buttons change that list, renumber its pages and refresh the grid. A typed count or margin
 * goes through the same refusal check as leaving the page, and the page numbers follow the count
 * only when it passes. The rows, count and margins reach the sheet in apply alone, while the
 * printer is set up in the sheet at once. leave has to pass before apply, which tests no upper
 * bound.
 */
#include "plugins/papers/tarvik/SettingsSheet.h"

#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoStaff.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Locale.h"
#include "platform/windows/Input.h"
#include "plugins/common/WardStaff.h"
#include "plugins/papers/tarvik/RowList.h"

#include <algorithm>

using namespace plat;

namespace {

// The margin boxes take digits as they are typed, so leave tests only their upper bound; code that
// reads them still floors the value at 0.
constexpr DWORD kNumber = kDlgTab | WS_BORDER | ES_AUTOHSCROLL | ES_NUMBER;
// The staff count takes a sign too, so that its check can refuse a negative count in a balloon
// instead of the box dropping the sign.
constexpr DWORD kSignedNumber = kDlgTab | WS_BORDER | ES_AUTOHSCROLL;
// For the two counts the page works out itself from the staff count and the day sums: read-only,
// and without the tab style of the fields that are typed in.
constexpr DWORD kShown = WS_VISIBLE | WS_BORDER | ES_READONLY | ES_RIGHT;
using P = CoPaperGyou;

// A label with an & letter stands right before its edit box, because the letter moves the focus to
// the next control that can take it. Labels carry the id -1 since no code looks them up. The last
// item has no size: it only carries the refusal balloons that leave adds to it.
const DialogItem kItems[] = {
    {kGridClassName, u"", P::IDC_ROWS, 7, 7, 150, 190, kDlgTab},
    {WC_BUTTON, u"空白行を挿入", P::IDC_INSERTBLANK, 165, 7, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"空白行を削除", P::IDC_DELETEBLANK, 165, 23, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"改頁を指定", P::IDC_SETBREAK, 165, 41, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"改頁を解除", P::IDC_CLEARBREAK, 165, 57, 70, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"ページ内のスタッフ数", -1, 165, 77, 90, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_PAGESTAFFS, 258, 75, 30, 12, kSignedNumber | ES_RIGHT},
    {WC_STATIC, u"縦計の項目数", -1, 165, 92, 90, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_DAYSUMS, 258, 90, 30, 12, kShown},
    {WC_STATIC, u"1ページの行数", -1, 165, 107, 90, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_PAGEROWS, 258, 105, 30, 12, kShown},
    // The paper the sheet is measured on, and the way to change it while the sheet is open.
    {WC_STATIC, u"", P::IDC_PAPER, 165, 123, 125, 8, kDlgLabel},
    {WC_BUTTON, u"プリンタの設定(&P)...", P::IDC_PRINTER, 165, 133, 90, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"余白(mm)", -1, 165, 151, 125, 46, WS_VISIBLE | BS_GROUPBOX},
    {WC_STATIC, u"上(&T)", -1, 172, 164, 26, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_TOP, 200, 162, 24, 12, kNumber | ES_RIGHT},
    {WC_STATIC, u"左(&L)", -1, 230, 164, 26, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_LEFT, 258, 162, 24, 12, kNumber | ES_RIGHT},
    {WC_STATIC, u"右(&R)", -1, 172, 181, 26, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_RIGHT, 200, 179, 24, 12, kNumber | ES_RIGHT},
    {WC_STATIC, u"下(&B)", -1, 230, 181, 26, 8, kDlgLabel},
    {WC_EDIT, u"", P::IDC_BOTTOM, 258, 179, 24, 12, kNumber | ES_RIGHT},
    {kInfoClass, u"", P::IDC_INFO, 0, 0, 0, 0, 0},
};

const DialogTemplate kTemplate{P::IDD,          kDlgPage,        0, 0,     0, 297, 204,
                               u"行・頁・余白", u"MS UI Gothic", 9, kItems};

// In the order of RECT's members. fill and apply pair these ids with left, top, right and bottom
// by index, so another order here would swap margins without any error. The tab order on the form
// is a different one.
const int kMarginFields[] = {P::IDC_LEFT, P::IDC_TOP, P::IDC_RIGHT, P::IDC_BOTTOM};
const QString kAtLeastOne = QStringLiteral(" 1 以上の数を入力して下さい。");
const QString kAtMost = QStringLiteral(" %1 以下の数を入力して下さい。");
// The 5 mm in this text is tarvik::kLeastMargin written out, so the two have to change together.
const QString kRaiseMargins =
    QStringLiteral("5 mm より狭い余白は印刷されないことがあります。\n狭い余白を 5 mm に広げますか？");

} // namespace

const DialogTemplate& rowsTemplate()
{
    return kTemplate;
}

// The list starts empty and belongs to the page. The sheet's own rows stay as they are until
// apply, so cancelling drops every change made to the rows here.
CoPaperGyou::CoPaperGyou(CoControlsSheet& sheet)
    : CoSheetPage(sheet), m_list(new CoPrtStaffs(sheet.service()))
{
}

CoPaperGyou::~CoPaperGyou() = default;

// Names are read as of the schedule's begin date, and a member without a name on that date gets no
// row. Without a service or an open ward the staff list stays empty, and mergeRows is still called
// with it.
void CoPaperGyou::buildList()
{
    CoScheduleInterface* service = m_sheet.service();
    std::vector<std::pair<int, QString>> staff;
    if (service && service->IsWardOpen()) {
        const PackedDate begin = service->GetBeginDate();
        for (const int p : wardstaff::rowPositions(*service, service->GetPeriodInfo(SPQ_PREVBEGIN),
                                                   service->GetPeriodInfo(SPQ_NEXTEND))) {
            const CoStaff* member = service->GetStaff(p);
            const QString name = member->GetNameAt(begin);
            if (!name.isEmpty())
                staff.emplace_back(member->GetID(), name);
        }
    }
    // The merged rows live only as long as this vector, so each one is copied into an item that
    // m_list makes and keeps. The breaks and blank rows of the sheet's rows come along in the
    // merge.
    const auto rows = tarvik::mergeRows(staff, *m_sheet.rows, m_sheet.service());
    m_list->RemoveAll();
    for (const auto& row : rows) {
        CoItem* added = nullptr;
        if (m_list->AddNew(&added) && added)
            added->CopyFrom(row.get());
    }
}

// Counted anew at each call rather than stored, so a change to the sheet's day sums needs only a
// new call, as other makes.
int CoPaperGyou::daySumsInUse() const
{
    int count = 0;
    for (int i = 0; i < m_sheet.daySums->GetCount(); ++i)
        if (m_sheet.daySums->GetItem(i)->GetIsUse())
            ++count;
    return count;
}

// Gives 0 for an empty box, for text that is no number and for a number too large for an int, as
// well as for a typed 0; `ok` tells these apart. Full-width １２ reads as 12, and -5 reads as -5 for
// the count's check to refuse.
int CoPaperGyou::number(int id, bool* ok) const
{
    // A full-width digit reads as the digit it is, in the staff count's box too, which takes
    // any character where the number boxes turn it into a digit.
    QString typed = text(id).trimmed();
    for (QChar& c : typed)
        c = QChar(halfWidthDigit(c.unicode()));
    bool valid = false;
    const int value = typed.toInt(&valid);
    if (ok)
        *ok = valid;
    return valid ? value : 0;
}

// Setting the texts here sends EN_CHANGE, which command ignores because m_filled turns true only
// after fill returns; otherwise opening the page would mark it modified. The list has to be built
// before numberPages and reloadGrid use it.
void CoPaperGyou::fill()
{
    buildList();
    m_grid = GetDlgItem(m_page, IDC_ROWS);
    const CoGridColumn columns[] = {
        {GRCF_TEXT | GRCF_HDRCENTER | GRCF_SIZABLE, u"スタッフ", 110, nullptr, 0},
        {GRCF_TEXT | GRCF_RIGHT | GRCF_HDRCENTER, u"頁", 20, nullptr, 1},
    };
    SendMessage(m_grid, GRM_SETCOLUMNCOUNT, std::size(columns));
    for (size_t c = 0; c < std::size(columns); ++c)
        SendMessage(m_grid, GRM_SETCOLUMN, c, reinterpret_cast<LPARAM>(&columns[c]));
    SendMessage(m_grid, GRM_HIDEBUTTONBAR, 1);
    // Long names that start alike read apart: the names take the list's width, and their
    // column's border drags wider still.
    SendMessage(m_grid, GRM_FITCOLUMN, 0);

    // Three characters are enough for the most staff a page, 100. Two characters let a margin
    // reach 99 mm, so leave still has to refuse those over 40.
    SendMessage(GetDlgItem(m_page, IDC_PAGESTAFFS), EM_LIMITTEXT, 3);
    for (int id : kMarginFields)
        SendMessage(GetDlgItem(m_page, id), EM_LIMITTEXT, 2);
    m_pageStaffs = m_sheet.wording->PageStaffs;
    setText(IDC_PAGESTAFFS, QString::number(m_pageStaffs));
    setText(IDC_DAYSUMS, QString::number(daySumsInUse()));
    setText(IDC_PAGEROWS, QString::number(m_pageStaffs + daySumsInUse()));

    // The sheet holds hundredths of a millimetre and the boxes whole millimetres: 1200 shows as
    // 12.
    const RECT& m = m_sheet.margins;
    const LONG values[] = {m.left, m.top, m.right, m.bottom};
    for (size_t i = 0; i < std::size(kMarginFields); ++i)
        setText(kMarginFields[i], QString::number(values[i] / 100));

    enable(IDC_DELETEBLANK, false);
    enable(IDC_CLEARBREAK, false);
    showPaper();
    numberPages();
    reloadGrid(0);
}

void CoPaperGyou::showPaper() const
{
    const QString paper = m_sheet.printer.paperText();
    setText(IDC_PAPER,
            QStringLiteral("用紙: ") + (paper.isEmpty() ? QStringLiteral("プリンタを使えません") : paper));
}

// The printer's bytes are compared before and after, so confirming the printer dialog without a
// change does not mark the page modified. Another paper can change the height of the rows, so
// after a change the typed count is judged again.
void CoPaperGyou::setUpPrinter()
{
    if (!m_sheet.setUpPrinter)
        return;
    const QByteArray before = m_sheet.printer.bytes();
    // Modal over the sheet, whose edits wait for it.
    if (!m_sheet.setUpPrinter(GetAncestor(m_page, GA_ROOT)) || m_sheet.printer.bytes() == before)
        return;
    showPaper();
    followStaffCount();
    setModified();
}

// Turns typed millimetres into the sheet's hundredths, 12 into 1200, with an empty box as 0. No
// upper bound is applied, so staffsRefusal asks marginsInBounds first.
RECT CoPaperGyou::typedMargins() const
{
    return RECT{std::max(0, number(IDC_LEFT)) * 100, std::max(0, number(IDC_TOP)) * 100,
                std::max(0, number(IDC_RIGHT)) * 100, std::max(0, number(IDC_BOTTOM)) * 100};
}

// 40 typed gives 4000 and passes, 41 gives 4100 and fails. Margins that are merely narrow pass
// too; apply asks about those.
bool CoPaperGyou::marginsInBounds() const
{
    return std::all_of(std::begin(kMarginFields), std::end(kMarginFields),
                       [this](int id) { return number(id) * 100 <= tarvik::kWidestMargin; });
}

// Returns the text of the refusal, or an empty string when the count may stand. Check::Rows
// refuses only rows too low to read; otherwise symbols, names and footer lines count too.
// `wordingField` gets the id of a field on the wording page when the trouble is put right there,
// and 0 when it belongs to the count; it means something only together with a refusal.
QString CoPaperGyou::staffsRefusal(int staffs, Check check, int* wordingField) const
{
    if (wordingField)
        *wordingField = 0;
    // The plain bounds come first, so fitRows is asked only about counts from 1 to 100.
    if (staffs <= 0)
        return kAtLeastOne;
    if (staffs > tarvik::kMostPageStaffs)
        return kAtMost.arg(tarvik::kMostPageStaffs);
    // Rows a printer can print but nobody can read; margins out of bounds are refused themselves.
    if (!marginsInBounds() || !m_sheet.fitRows)
        return QString();
    // When fitRows gives no result the rows cannot be judged, and the count is let through.
    const std::optional<tarvik::RowFit> fit = m_sheet.fitRows(staffs, typedMargins());
    if (!fit || (check == Check::Rows && fit->rowsReadable()))
        return QString();
    if (wordingField) {
        switch (tarvik::unreadableAt(*fit)) {
        case tarvik::UnreadableAt::UpperFooter:
            *wordingField = CoPaperMongen::IDC_FOOTUP;
            break;
        case tarvik::UnreadableAt::LowerFooter:
            *wordingField = CoPaperMongen::IDC_FOOTDN;
            break;
        case tarvik::UnreadableAt::NameWidth:
            *wordingField = CoPaperMongen::IDC_STAFFCHARS;
            break;
        // The field stays 0, so leave shows the refusal at this page's own count box.
        case tarvik::UnreadableAt::StaffCount:
            break;
        }
    }
    // Empty when the whole fit can be read, which is how a count passes the fuller check.
    return tarvik::unreadableBalloon(*fit);
}

void CoPaperGyou::followStaffCount()
{
    // A count refused, or one on its way as the user types it, shows the pages of the count in
    // force; the rows a page are those of the count typed, which OK checks.
    bool typed = false;
    // With 3 day sums in use, a typed 25 shows 28 rows a page. A typed 150 still shows 153 while
    // the pages keep the sheet's count, and an empty box or a 0 clears the rows box.
    const int staffs = number(IDC_PAGESTAFFS, &typed);
    m_pageStaffs = staffsRefusal(staffs, Check::Rows).isEmpty() ? staffs : m_sheet.wording->PageStaffs;
    setText(IDC_PAGEROWS, typed && staffs > 0 ? QString::number(staffs + daySumsInUse()) : QString());
    numberPages();
}

// Writes the page into each row of m_list, where notify reads it when the grid asks for a cell;
// the grid is therefore only repainted. Call it after every change to the rows, their breaks or
// the count. A count below 1 is taken as 1.
void CoPaperGyou::numberPages()
{
    // As the sheet prints: the day-sum lines under a page's staff take no staff places.
    const std::vector<int> pages = tarvik::rowPages(*m_list, std::max(1, m_pageStaffs));
    for (int i = 0; i < m_list->GetCount(); ++i)
        m_list->at(i)->page = pages[size_t(i)];
    if (m_grid)
        InvalidateRect(m_grid, nullptr, TRUE);
}

// The top row is read before the collection is handed over again and put back afterwards, so the
// list keeps its scroll position. `current` may lie past the end: after the last of 5 rows is
// deleted, 4 becomes 3. An empty list is skipped because std::clamp needs a lower bound no higher
// than the upper one.
void CoPaperGyou::reloadGrid(int current)
{
    const int top = int(SendMessage(m_grid, GRM_GETTOPROW));
    SendMessage(m_grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(m_list.get()));
    SendMessage(m_grid, GRM_SETTOPROW, WPARAM(std::max(0, top)));
    if (m_list->GetCount() > 0)
        SendMessage(m_grid, GRM_SETCURROW, WPARAM(std::clamp(current, 0, m_list->GetCount() - 1)), 0);
    // Called outright so that the buttons are right for an empty list too, where no row is
    // selected.
    currentRowChanged();
}

// Null when nothing is selected or the grid's row lies outside the list, so callers test it before
// use.
CoPrtStaff* CoPaperGyou::currentRow() const
{
    const int current = int(SendMessage(m_grid, GRM_GETCURROW));
    return current >= 0 && current < m_list->GetCount() ? m_list->at(current) : nullptr;
}

// Only a blank row can be deleted, and of the two break buttons just the one that would change the
// row is enabled. Without a row all three are off.
void CoPaperGyou::currentRowChanged()
{
    const CoPrtStaff* row = currentRow();
    enable(IDC_DELETEBLANK, row && row->IsBlank);
    enable(IDC_SETBREAK, row && !row->NextPage);
    enable(IDC_CLEARBREAK, row && row->NextPage);
}

INT_PTR CoPaperGyou::command(int id, int code)
{
    if (code == EN_SETFOCUS) {
        imeOnFocus(id, false);
        return TRUE;
    }
    if (code == EN_CHANGE && m_filled) {
        // The list and the rows a page follow only a count the page would take.
        if (id == IDC_PAGESTAFFS ||
            std::find(std::begin(kMarginFields), std::end(kMarginFields), id) != std::end(kMarginFields)) {
            // Margins lead here as well as the count, because they change the height left for the
            // rows and so whether the typed count can be read.
            followStaffCount();
            setModified();
        }
        return TRUE;
    }
    if (code != BN_CLICKED)
        return FALSE;
    const int current = int(SendMessage(m_grid, GRM_GETCURROW));
    CoPrtStaff* row = currentRow();
    switch (id) {
    case IDC_INSERTBLANK: {
        CoItem* added = nullptr;
        if (!m_list->AddNew(&added) || !added)
            return TRUE;
        // AddNew puts the row at the end, and Move brings it to the current place: with 5 rows and
        // row 2 current, the new one goes from 5 to 2. Without a current row it goes to the top.
        m_list->Move(m_list->GetCount() - 1, std::max(0, current));
        numberPages();
        reloadGrid(std::max(0, current));
        setModified();
        return TRUE;
    }
    case IDC_DELETEBLANK:
        // Tested here as well as by the disabled button, so a staff row is not removed whatever
        // sent the command. `row` must not be used after Remove.
        if (!row || !row->IsBlank)
            return TRUE;
        m_list->Remove(current);
        numberPages();
        reloadGrid(current);
        setModified();
        return TRUE;
    case IDC_PRINTER:
        setUpPrinter();
        return TRUE;
    case IDC_SETBREAK:
    case IDC_CLEARBREAK:
        if (!row)
            return TRUE;
        // The number of rows is unchanged, so renumbering and repainting are enough and the grid
        // keeps its collection. The buttons have to follow because the mark has just flipped.
        row->NextPage = id == IDC_SETBREAK ? 1 : 0;
        numberPages();
        currentRowChanged();
        setModified();
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR CoPaperGyou::notify(NMHDR* header)
{
    if (header->idFrom != UINT_PTR(IDC_ROWS))
        return FALSE;
    auto* nm = reinterpret_cast<CoGridNotify*>(header);
    switch (header->code) {
    case GRN_GETCELLVALUE: {
        nm->Result = 0;
        const auto* row = static_cast<const CoPrtStaff*>(nm->Item);
        if (!row)
            return TRUE;
        // The grid gets a bare pointer to the text and reads it after this returns, so the text is
        // held in a member; the next cell asked for overwrites it. A row with a break on page 3
        // shows " 3*".
        if (nm->Column == 0)
            m_cellText = row->Name;
        else
            m_cellText =
                row->NextPage ? QStringLiteral(" %1*").arg(row->page) : QString::asprintf("%d", row->page);
        nm->Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
        return TRUE;
    }
    case GRN_SELCHANGED:
        currentRowChanged();
        return TRUE;
    case GRN_ADDED:
    case GRN_DELETING:
        nm->Result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

// More or fewer day sums change the rows a page, so both boxes are set again and the count is
// judged anew.
INT_PTR CoPaperGyou::other(UINT msg, WPARAM, LPARAM)
{
    if (msg != kDaySumsChanged)
        return FALSE;
    setText(IDC_DAYSUMS, QString::number(daySumsInUse()));
    followStaffCount();
    return TRUE;
}

// Returns whether the page may be left. Old balloons are cleared first, and the refusals of the
// count and the margins are gathered so that one EIM_SHOW shows them together.
bool CoPaperGyou::leave()
{
    HWND info = GetDlgItem(m_page, IDC_INFO);
    SendMessage(info, EIM_CLEAR, 0, 0);
    bool valid = true;
    const auto refuse = [&](int id, const QString& text) {
        SendMessage(info, EIM_ADD, reinterpret_cast<WPARAM>(GetDlgItem(m_page, id)),
                    reinterpret_cast<LPARAM>(text.utf16()));
        valid = false;
    };
    // Turning pages checks the row height only. Were the whole fit checked here, a footer line set
    // too small would hold the user on this page and away from the wording page where it is put
    // right.
    const Check check = applying() ? Check::Whole : Check::Rows;
    int field = 0;
    if (const QString refusal = staffsRefusal(number(IDC_PAGESTAFFS), check, &field); !refusal.isEmpty()) {
        // A footer or the name width is put right on the wording page, which shows the refusal.
        if (field && m_sheet.refuseOnWording(field, refusal)) {
            m_refusedElsewhere = true;
            return false;
        }
        refuse(IDC_PAGESTAFFS, refusal);
    }
    // Wider margins leave the sheet a strip, or cut its title off.
    for (int id : kMarginFields)
        if (number(id) * 100 > tarvik::kWidestMargin)
            refuse(id, kAtMost.arg(tarvik::kWidestMargin / 100));
    if (!valid)
        SendMessage(info, EIM_SHOW, 0, 0);
    return valid;
}

// Runs only after leave has passed, so the floors of 1 and 0 merely guard the values. Each row is
// marked in use before the copy, so the sheet's copies carry the mark.
void CoPaperGyou::apply()
{
    for (int i = 0; i < m_list->GetCount(); ++i)
        m_list->GetItem(i)->SetIsUse(1);
    tarvik::copyItems(*m_list, *m_sheet.rows);
    m_sheet.wording->PageStaffs = std::max(1, number(IDC_PAGESTAFFS));
    RECT& m = m_sheet.margins;
    LONG* sides[] = {&m.left, &m.top, &m.right, &m.bottom};
    for (size_t i = 0; i < std::size(kMarginFields); ++i)
        *sides[i] = std::max(0, number(kMarginFields[i])) * 100;
    // Only the narrow margins are raised, and only when the user agrees.
    if (tarvik::hasNarrowMargin(m) && m_sheet.service() &&
        m_sheet.service()->ShowMessage(m_page, kRaiseMargins, MB_YESNO | MB_ICONQUESTION) == IDYES)
        tarvik::raiseNarrowMargins(m);
}
