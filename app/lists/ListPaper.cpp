/*
 * Carries the shared part of printing a list: margins, font, page capacity and title line, while
 * the subclass supplies the page count. PreparePrinting runs BeginPrinting early to measure the
 * chosen printer's page, and may then refuse the job. BeginPrinting divides the page height by the
 * font height; that line count decides both the refusal and the page range, so it must be set
 * before pageHoldsRows or pageCount is asked.
 */
#include "app/lists/ListPaper.h"

#include "app/conditions/ConditionRow.h"
#include "app/lists/PaperMarginDlg.h"
#include "core/interfaces/CoPrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Dc.h"
#include "platform/printing/PrinterDc.h"

#include <algorithm>

using namespace plat;

CoListPaper::CoListPaper(CoScheduleInterface* owner, const QString& name, const QString& settingsTitle,
                         const QString& tooShort, int leastLines)
    : CoPaper(owner, name), m_settingsTitle(settingsTitle), m_tooShort(tooShort), m_leastLines(leastLines)
{
    m_jobTitle = name;
    // A paper nobody has set up keeps a margin of its own: a printer that reports no border, as
    // the PDF file does, would otherwise get ink up to the paper's edge.
    m_margins = RECT{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};
}

CoListPaper::~CoListPaper() = default;

BOOL CoListPaper::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    archive->ExchangeInt(u"Margin.Top", &m_margins.top);
    archive->ExchangeInt(u"Margin.Bottom", &m_margins.bottom);
    archive->ExchangeInt(u"Margin.Left", &m_margins.left);
    archive->ExchangeInt(u"Margin.Right", &m_margins.right);
    return CoPaper::Serialize(archive);
}

// Only base state is copied; the settings title, refusal text, least lines and measured line count
// stay the target's own.
void CoListPaper::Assign(const CoPaper& source)
{
    CopyPaperBase(source);
}

int CoListPaper::selectFont(Dc& dc) const
{
    dc.selectFont(Font(ConditionRowPainter::ListFont(GetDeviceCaps(&dc, LOGPIXELSY))));
    // At least 1, because BeginPrinting divides by this height.
    return std::max<int>(1, dc.textMetrics().tmHeight);
}

int CoListPaper::startPage(Dc& dc, Pen* thin) const
{
    const int t = selectFont(dc);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0x000000);
    POINT width{10, 10};
    MarginToDevice(&dc, &width);
    *thin = Pen(PS_SOLID, std::max<int>(1, width.x), 0x000000);
    return t;
}

BOOL CoListPaper::PreparePrinting(CoPrintContext* context)
{
    const BOOL result = CoPaper::PreparePrinting(context);
    if (!result)
        return result;
    // Called here for its line count. Without a DC that count is 0, so the test below checks the
    // DC first and an unmeasured page is not refused.
    BeginPrinting(m_printDlg.hDC, m_printDlg.hDC, context);
    if (m_printDlg.hDC && !pageHoldsRows()) {
        if (m_owner)
            m_owner->ShowMessage(nullptr, m_tooShort, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CoDate begin = CoDate::FromPacked(m_owner ? m_owner->GetBeginDate() : 0);
    begin.Validate();
    // The widths pad with spaces, so April 2024 reads "2024年 4月" after the paper's name.
    m_jobTitle =
        QStringLiteral("%1 %2年%3月").arg(GetName()).arg(int(begin.Year), 4).arg(int(begin.Month), 2);
    return result;
}

BOOL CoListPaper::BeginPrinting(HDC dc, HDC attribDc, CoPrintContext* context)
{
    if (!dc) {
        m_linesPerPage = 0;
        context->SetMinPage(1);
        context->SetMaxPage(3);
        return 1;
    }
    const BOOL result = CoPaper::BeginPrinting(dc, attribDc, context);
    // A height of 1000 with a font height of 60 gives 16 lines, hence 13 rows per page. Margins
    // that leave a negative height count as 0 lines.
    m_linesPerPage = std::max(0, m_geometry.height) / selectFont(*dc);
    // A page too short for a row is never divided into; its job prints the title alone.
    context->SetMinPage(1);
    // An empty list still gets one page.
    context->SetMaxPage(pageHoldsRows() ? std::max(1, pageCount()) : 1);
    return result;
}

BOOL CoListPaper::EndPrinting(HDC dc, HDC attribDc, CoPrintContext* context)
{
    return CoPaper::EndPrinting(dc, attribDc, context);
}

BOOL CoListPaper::EditSettings()
{
    // Stays all zero when no printer DC can be made, and the dialog then opens with zero as the
    // minimum margins.
    RECT minimum{};
    if (HDC printer = createPrinterDc(m_printDlg.hDevMode, m_printDlg.hDevNames)) {
        GetUnprintableMargins(printer, &minimum);
        DeleteDC(printer);
    }
    PaperMarginDlg dialog(m_owner, m_settingsTitle, m_margins, minimum);
    if (dialog.DoModal(nullptr) == IDOK && dialog.changed()) {
        SetMargins(dialog.margins());
        SetModified(1);
    }
    return 1;
}

void CoListPaper::drawTitleLine(Dc& dc, RECT& line, const QString& title)
{
    constexpr UINT kLine = DT_SINGLELINE | DT_NOPREFIX;
    dc.drawText(title, &line, kLine | DT_CENTER);
    const CoDate today = CoDate::Today();
    dc.drawText(QStringLiteral("%1年%2月%3日出力").arg(today.Year).arg(today.Month).arg(today.Day), &line,
                kLine | DT_RIGHT);
    const int t = line.bottom - line.top;
    // Moves the caller's own rectangle: a line from 100 to 140 becomes 180 to 220, leaving one
    // blank line of 40 under the title.
    line.top += 2 * t;
    line.bottom += 2 * t;
}
