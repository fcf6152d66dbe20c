#include "app/conditions/ConditionPaper.h"

#include "app/conditions/ConditionMarkup.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/PaperMarginDlg.h"
#include "core/interfaces/CoPrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "core/model/CoDate.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Dc.h"
#include "platform/printing/PrinterDc.h"

#include <algorithm>

using namespace plat;

namespace {

const QString kName = QStringLiteral("条件一覧");
constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;

struct LevelLook
{
    COLORREF colour;
    int bars;
};
constexpr LevelLook kLevels[] = {{0x0000FF, 3}, {0x00F8FF, 2}, {0xCCFFCC, 1}};

} // namespace

CoConditionPaper::CoConditionPaper(CoScheduleInterface* owner) : CoPaper(owner, kName)
{
    m_jobTitle = kName;
}

CoConditionPaper::~CoConditionPaper() = default;

BOOL CoConditionPaper::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeInt(u"Margin.Top", &m_margins.top);
    archive->ExchangeInt(u"Margin.Bottom", &m_margins.bottom);
    archive->ExchangeInt(u"Margin.Left", &m_margins.left);
    archive->ExchangeInt(u"Margin.Right", &m_margins.right);
    return CoPaper::Serialize(archive);
}

BOOL CoConditionPaper::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoConditionPaper(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoConditionPaper::CopyFrom(const CoItem* source)
{
    auto* paper = dynamic_cast<const CoConditionPaper*>(source);
    if (!paper)
        return 0;
    Assign(*paper);
    return 1;
}

void CoConditionPaper::Assign(const CoPaper& source)
{
    CopyPaperBase(source);
}

int CoConditionPaper::selectFont(Dc& dc) const
{
    dc.selectFont(Font(ConditionRowPainter::ListFont(GetDeviceCaps(&dc, LOGPIXELSY))));
    return std::max<int>(1, dc.textMetrics().tmHeight);
}

BOOL CoConditionPaper::PreparePrinting(CoPrintContext* context)
{
    const BOOL result = CoPaper::PreparePrinting(context);
    if (!result)
        return result;
    BeginPrinting(m_printDlg.hDC, m_printDlg.hDC, context);
    if (m_printDlg.hDC && rowsPerPage() < 1) {
        if (m_owner)
            m_owner->ShowMessage(nullptr, QString::fromUtf16(kPageTooShort), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CoDate begin = CoDate::FromPacked(m_owner ? m_owner->GetBeginDate() : 0);
    begin.Validate();
    m_jobTitle =
        QStringLiteral("%1 %2年%3月").arg(GetName()).arg(int(begin.Year), 4).arg(int(begin.Month), 2);
    return result;
}

BOOL CoConditionPaper::BeginPrinting(HDC dc, HDC attribDc, CoPrintContext* context)
{
    if (!dc) {
        m_linesPerPage = 0;
        context->SetMinPage(1);
        context->SetMaxPage(3);
        return 1;
    }
    const BOOL result = CoPaper::BeginPrinting(dc, attribDc, context);
    const int height = selectFont(*dc);
    m_linesPerPage = std::max(0, m_geometry.height) / height;
    const int perPage = rowsPerPage();
    const int rows = m_rows ? m_rows->rowCount() : 0;
    // An empty list still prints its title; a page without room for a row prints no rows.
    const int pages = perPage < 1 ? 1 : std::max(1, (rows + perPage - 1) / perPage);
    context->SetMinPage(1);
    context->SetMaxPage(pages);
    return result;
}

BOOL CoConditionPaper::EndPrinting(HDC dc, HDC attribDc, CoPrintContext* context)
{
    return CoPaper::EndPrinting(dc, attribDc, context);
}

BOOL CoConditionPaper::EditSettings()
{
    RECT minimum{};
    if (HDC printer = createPrinterDc(m_printDlg.hDevMode, m_printDlg.hDevNames)) {
        GetUnprintableMargins(printer, &minimum);
        DeleteDC(printer);
    }
    PaperMarginDlg dialog(m_owner, QStringLiteral("条件一覧の印刷設定"), m_margins, minimum);
    if (dialog.DoModal(nullptr) == IDOK && dialog.changed()) {
        SetMargins(dialog.margins());
        SetModified(1);
    }
    return 1;
}

void CoConditionPaper::DrawLevelMark(Dc& dc, const RECT& row, int level)
{
    if (level < 0 || level > 2)
        return;
    const LevelLook& look = kLevels[level];
    const int s = row.bottom - row.top - 4;
    const int saved = dc.save();
    dc.selectBrush(Brush(look.colour));
    dc.rectangle(row.left + 2, row.top + 2, row.left + 2 + s, row.bottom - 2);
    const int w = std::max(1, s / 7);
    dc.selectPen(Pen::extended(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, w, 0x000000));
    const int first = row.left + 2 + 2 * (w / 2) + w;
    for (int bar = 0; bar < look.bars; ++bar) {
        const int x = first + 2 * w * bar;
        dc.moveTo(x, row.bottom - 3);
        dc.lineTo(x, row.bottom - 3 - (s - s / 6) / (3 - bar));
    }
    dc.restore(saved);
}

void CoConditionPaper::DrawPage(Dc& dc, CoPrintContext* context)
{
    const int t = selectFont(dc);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0x000000);
    POINT thin{10, 10};
    MarginToDevice(&dc, &thin);
    const Pen pen(PS_SOLID, std::max<int>(1, thin.x), 0x000000);
    const Geometry& g = geometry();
    const int page = context->GetCurrentPage(), pages = context->GetMaxPage();

    RECT line{g.left, g.top, g.right, g.top + t};
    const QString mode = m_rows && m_rows->showsTemplate() ? QStringLiteral("（条件テンプレート）")
                                                           : QStringLiteral("（スケジュール条件）");
    dc.drawText(QStringLiteral("■□　条件一覧 %1　□■").arg(mode), &line, kLine | DT_CENTER);
    const CoDate today = CoDate::Today();
    dc.drawText(QStringLiteral("%1年%2月%3日出力").arg(today.Year).arg(today.Month).arg(today.Day), &line,
                kLine | DT_RIGHT);
    line.top += 2 * t;
    line.bottom += 2 * t;

    const int saved = dc.save();
    const int perPage = rowsPerPage();
    ConditionMarkupRenderer renderer(m_owner);
    if (perPage >= 1 && (!m_rows || m_rows->rowCount() == 0))
        dc.drawText(QString::fromUtf16(kEmptyList), &line, kLine | DT_LEFT);
    for (int i = 0; m_rows && i < perPage; ++i) {
        int flags = 0;
        CoConditionSet* set = nullptr;
        CoConditionItem* item = nullptr;
        if (!m_rows->locate(perPage * (page - 1) + i, &flags, &set, &item))
            break;
        if ((flags & CRF_SET) && set) {
            dc.drawText(QStringLiteral("■") + set->GetName(), &line, kLine | DT_LEFT);
        } else if (item) {
            dc.selectPen(pen);
            DrawLevelMark(dc, RECT{line.left + t, line.top, line.left + 2 * t, line.bottom},
                          item->GetLevel());
            const RECT name{line.left + 2 * t, line.top, line.right, line.bottom};
            const int clip = dc.save();
            dc.intersectClipRect(name.left, name.top, name.right, name.bottom);
            renderer.Draw(dc, name, item->GetName());
            dc.restore(clip);
        }
        line.top += t;
        line.bottom += t;
    }
    if (perPage >= 1) {
        RECT footer{g.left, g.top + (perPage + 2) * t, g.right, g.top + (perPage + 3) * t};
        if (page < pages)
            dc.drawText(QStringLiteral("続きがあります"), &footer, kLine | DT_LEFT);
        dc.drawText(QStringLiteral(" %1 / %2 ").arg(page).arg(pages), &footer, kLine | DT_RIGHT);
    }
    dc.restore(saved);
}
