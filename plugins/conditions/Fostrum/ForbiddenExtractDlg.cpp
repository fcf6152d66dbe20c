#include "plugins/conditions/Fostrum/ForbiddenExtractDlg.h"

#include "core/interfaces/CoGridProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "core/model/CoItemList.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "plugins/conditions/Fostrum/ForbiddenPatternSet.h"

namespace {

using namespace plat;
using namespace seqdlg;
using D = ForbiddenExtractDlg;

const DialogItem kItems[] = {
    {WC_STATIC, u"①解析対象勤務を選択します", -1, 7, 7, 200, 8, kLabel},
    {WC_STATIC, u"②解析開始ボタンを押します", -1, 7, 18, 200, 8, kLabel},
    {WC_STATIC, u"③条件の内容を確認します", -1, 7, 29, 200, 8, kLabel},
    {WC_STATIC, u"④確定ボタンで条件テンプレートへ反映させます", -1, 7, 40, 230, 8, kLabel},
    {WC_STATIC, u"解析対象勤務", -1, 7, 56, 110, 8, kLabel},
    {kGridClassName, u"", D::IDC_DUTIES, 7, 66, 110, 150, kTab},
    {WC_BUTTON, u"解析開始", D::IDC_ANALYSE, 7, 221, 55, 14, kPush},
    {WC_STATIC, u"条件一覧", -1, 124, 56, 110, 8, kLabel},
    {kGridClassName, u"", D::IDC_CONDITIONS, 124, 66, 389, 150, kTab},
    {WC_BUTTON, u"条件設定", D::IDC_EDIT, 124, 221, 55, 14, kPush},
    {WC_BUTTON, u"戻る", D::IDC_BACK, 298, 245, 50, 14, kPush},
    {WC_BUTTON, u"次へ", IDOK, 353, 245, 50, 14, kTab | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 408, 245, 50, 14, kPush},
    {WC_BUTTON, u"ヘルプ", kHelpButton, 463, 245, 50, 14, kPush},
};

const DialogTemplate kForm{D::IDD, kDialogStyle, 0, 0, 0, 520, 266, u"自動抽出（禁止勤務パターン）", kFont,
                           9,      kItems};

constexpr int kHelpTopic = 103;
enum : int { kUseColumn, kStaffColumn, kHighColumn, kLevelColumn, kNameColumn, kCountColumn, kInfoColumn };
constexpr int kStaffImage = 8;
constexpr int kHighImage = 6;

CoGridColumn column(DWORD flags, const char16_t* text, int width)
{
    CoGridColumn c;
    c.Flags = flags;
    c.Text = text;
    c.Width = width;
    return c;
}

void setColumns(HWND grid, std::initializer_list<CoGridColumn> columns)
{
    SendMessage(grid, GRM_SETCOLUMNCOUNT, WPARAM(columns.size()));
    int i = 0;
    for (const CoGridColumn& c : columns)
        SendMessage(grid, GRM_SETCOLUMN, WPARAM(i++), reinterpret_cast<LPARAM>(&c));
}

} // namespace

const DialogTemplate& forbiddenExtractTemplate()
{
    return kForm;
}

ForbiddenExtractDlg::ForbiddenExtractDlg(ForbiddenPatternSet& clone, int pageFlags)
    : m_set(clone), m_pageFlags(pageFlags), m_service(clone.GetOwner())
{
}

ForbiddenExtractDlg::~ForbiddenExtractDlg()
{
    if (m_usedList)
        m_usedList->Delete();
}

INT_PTR ForbiddenExtractDlg::DoModal()
{
    if (!m_service)
        return 2;
    return runModal(kForm);
}

void ForbiddenExtractDlg::initDialog()
{
    if (!(m_pageFlags & 1))
        setText(IDOK, QStringLiteral("完了"));
    if (!(m_pageFlags & 2))
        enable(IDC_BACK, false);
    m_extraction = std::make_unique<forbidden::Extraction>(m_service, m_set);
    setUpDuties();
    setUpConditions();
}

void ForbiddenExtractDlg::setUpDuties()
{
    m_usedList = m_service->CreateItemList(m_service);
    CoDuties* duties = nullptr;
    m_service->GetDuties(&duties, FALSE);
    for (const int id : m_extraction->used())
        if (CoItem* duty = duties ? duties->GetByID(id) : nullptr)
            m_usedList->Add(duty);
    HWND grid = item(IDC_DUTIES);
    setColumns(grid, {column(GRCF_MARK | GRCF_CENTER | GRCF_HDRCENTER, u"使", 0),
                      column(GRCF_DUTY | GRCF_CENTER | GRCF_HDRCENTER, u"予", 0),
                      column(GRCF_TEXT | GRCF_HDRCENTER, u"名称", 300)});
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1);
    SendMessage(grid, GRM_SETCOLLECTION, 0, reinterpret_cast<LPARAM>(static_cast<CoCollection*>(m_usedList)));
    SendMessage(grid, GRM_FITCOLUMN, 2);
    for (int i = 0; i < m_usedList->GetCount(); ++i) {
        const CoItem* duty = m_usedList->GetItem(i);
        SendMessage(grid, GRM_SETMARKBYID, WPARAM(duty->GetID()), duty->GetIsUse() ? 1 : 0);
    }
    enable(IDC_ANALYSE, SendMessage(grid, GRM_COUNTMARKS, 1) > 0);
}

void ForbiddenExtractDlg::setUpConditions()
{
    HWND grid = item(IDC_CONDITIONS);
    const int u = int(SendMessage(grid, GRM_GETTEXTWIDTH, 0, reinterpret_cast<LPARAM>(u"0")));
    setColumns(grid, {column(GRCF_CHECK | GRCF_CENTER | GRCF_HDRCENTER, u"使", 0),
                      column(GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"P", 0),
                      column(GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"H", 0),
                      column(GRCF_IMAGE | GRCF_CENTER | GRCF_HDRCENTER, u"L", 0),
                      column(GRCF_OWNERDRAW | GRCF_HDRCENTER, u"条件", 100),
                      column(GRCF_TEXT | GRCF_RIGHT | GRCF_HDRCENTER, u"違反", 5 * u),
                      column(GRCF_TEXT | GRCF_HDRCENTER, u"情報", 28 * u)});
    SendMessage(grid, GRM_HIDEBUTTONBAR, 1);
    refreshConditions();
    SendMessage(grid, GRM_FITCOLUMN, kNameColumn);
}

void ForbiddenExtractDlg::refreshConditions()
{
    HWND grid = item(IDC_CONDITIONS);
    const int rows = int(m_extraction->proposals().size());
    SendMessage(grid, GRM_SETROWCOUNT, WPARAM(rows));
    if (rows > 0)
        SendMessage(grid, GRM_SETCURROW, 0);
    enable(IDC_EDIT, rows > 0);
    InvalidateRect(grid, nullptr, TRUE);
}

INT_PTR ForbiddenExtractDlg::handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            m_extraction->apply();
            EndDialog(m_dlg, 1);
            return TRUE;
        case IDC_BACK:
            EndDialog(m_dlg, 3);
            return TRUE;
        case IDCANCEL:
            EndDialog(m_dlg, 2);
            return TRUE;
        case kHelpButton:
            help();
            return TRUE;
        case IDC_ANALYSE:
            analyse();
            return TRUE;
        case IDC_EDIT:
            editCurrent();
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (int(hdr->idFrom) == IDC_DUTIES)
            dutyReport(*hdr);
        else if (int(hdr->idFrom) == IDC_CONDITIONS)
            conditionReport(*hdr);
        return TRUE;
    }
    case WM_HELP:
        help();
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

void ForbiddenExtractDlg::dutyReport(NMHDR& hdr)
{
    auto& nm = reinterpret_cast<CoGridNotify&>(hdr);
    if (hdr.code == GRN_CHECKED) {
        enable(IDC_ANALYSE, SendMessage(item(IDC_DUTIES), GRM_COUNTMARKS, 1) > 0);
    } else if (hdr.code == GRN_GETCELLVALUE && nm.Column == 2 && nm.Item) {
        m_cellText = static_cast<const CoDuty*>(nm.Item)->GetName();
        nm.Result = reinterpret_cast<LRESULT>(m_cellText.utf16());
    }
}

void ForbiddenExtractDlg::conditionReport(NMHDR& hdr)
{
    auto& nm = reinterpret_cast<CoGridNotify&>(hdr);
    auto& rows = m_extraction->proposals();
    if (nm.Row < 0 || nm.Row >= int(rows.size()))
        return;
    forbidden::Proposal& row = rows[std::size_t(nm.Row)];
    ForbiddenPatternItem& cond = *row.item;
    switch (hdr.code) {
    case GRN_GETCHECK:
        nm.Result = cond.GetIsUse() ? 1 : 0;
        break;
    case GRN_CHECKED:
        cond.SetIsUse(cond.GetIsUse() ? 0 : 1);
        break;
    case GRN_GETCELLVALUE:
        switch (nm.Column) {
        case kStaffColumn:
            nm.Result = cond.GetAllStaffs() ? -1 : kStaffImage;
            break;
        case kHighColumn:
            nm.Result = cond.GetIsHigh() ? kHighImage : -1;
            break;
        case kLevelColumn:
            nm.Result = cond.GetLevel();
            break;
        case kCountColumn:
            m_cellText = row.count > 0 ? QString::number(row.count) : QString();
            nm.Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
            break;
        case kInfoColumn:
            m_cellText = forbidden::proposalInfo(row.flags);
            nm.Result = m_cellText.isEmpty() ? 0 : reinterpret_cast<LRESULT>(m_cellText.utf16());
            break;
        default:
            nm.Result = 0;
            break;
        }
        break;
    case GRN_DRAWCELL:
        if (nm.Column == kNameColumn && nm.Dc) {
            RECT r = nm.Rect;
            m_service->DrawMarkup(nm.Dc, &r, cond.GetName(), cond.GetSubName(), FALSE);
        }
        break;
    case GRN_DBLCLK:
        editCurrent();
        break;
    default:
        break;
    }
}

void ForbiddenExtractDlg::analyse()
{
    HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    std::vector<int> chosen;
    HWND grid = item(IDC_DUTIES);
    const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
    for (int r = 0; r < rows; ++r)
        if (const int id = int(SendMessage(grid, GRM_GETMARKEDID, WPARAM(r), 1)))
            chosen.push_back(id);
    m_extraction->analyse(chosen);
    refreshConditions();
    SetCursor(before);
}

void ForbiddenExtractDlg::editCurrent()
{
    HWND grid = item(IDC_CONDITIONS);
    const int row = int(SendMessage(grid, GRM_GETCURROW));
    auto& rows = m_extraction->proposals();
    if (row < 0 || row >= int(rows.size()))
        return;
    rows[std::size_t(row)].item->Edit(m_dlg, 1, 0);
    InvalidateRect(grid, nullptr, TRUE);
}

void ForbiddenExtractDlg::help() const
{
    m_service->ShowHelp(HCK_CONDITION, m_set.GetID(), kHelpTopic);
}

int runForbiddenExtractPage(ForbiddenPatternSet& clone, int pageFlags)
{
    return int(ForbiddenExtractDlg(clone, pageFlags).DoModal());
}
