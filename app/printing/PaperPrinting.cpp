#include "app/printing/PaperPrinting.h"

#include "app/printing/PrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoPaper.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/framework/PrintPreview.h"

using namespace plat;

namespace {

// A context for the job's step, with the view's selection.
CPrintContext contextFor(PrintInfo& info, const std::function<RECT()>& selection)
{
    CPrintContext context(&info);
    if (selection) {
        const RECT r = selection();
        context.SetSelection(&r);
    }
    return context;
}

} // namespace

bool PaperPrintJob::onPreparePrinting(PrintInfo& info)
{
    m_paperDeclined = false;
    if (!m_pPaper)
        return false;
    CPrintContext context = contextFor(info, selection);
    if (!m_pPaper->PreparePrinting(&context)) {
        m_paperDeclined = true;
        return false;
    }
    if (info.preview && previewPrepared)
        previewPrepared(*m_pPaper);
    // The print dialog starts from the job's printer (the paper's) and leaves the application's
    // own printer as it was.
    AppPrinter& app = appPrinter();
    const AppPrinter parked = app;
    app.devMode = info.pd.hDevMode;
    app.devNames = info.pd.hDevNames;
    const bool ok = doPreparePrinting(m_owner, info);
    info.pd.hDevMode = app.devMode;
    info.pd.hDevNames = app.devNames;
    app = parked;
    return ok;
}

void PaperPrintJob::onBeginPrinting(HDC dc, PrintInfo& info)
{
    CPrintContext context = contextFor(info, selection);
    // A paper that cannot print on the job's printer ends the job before its first page.
    if (m_pPaper && !m_pPaper->BeginPrinting(dc, dc, &context)) {
        m_paperDeclined = true;
        info.continuePrinting = false;
    }
}

void PaperPrintJob::onPrint(HDC dc, PrintInfo& info)
{
    CPrintContext context = contextFor(info, selection);
    if (m_pPaper)
        m_pPaper->PrintPage(dc, dc, &context);
}

void PaperPrintJob::onEndPrinting(HDC dc, PrintInfo& info)
{
    CPrintContext context = contextFor(info, selection);
    if (m_pPaper)
        m_pPaper->EndPrinting(dc, dc, &context);
}

void PaperPrintJob::onEndPrintPreview(HDC, PrintInfo&)
{
    if (previewEnded)
        previewEnded();
}

QString PaperPrintJob::printTitle() const
{
    return m_pPaper ? m_pPaper->GetJobTitle() : QString();
}

namespace paperprint {

bool print(PaperPrintJob& job)
{
    return job.paper() && printDocument(job.owner(), job);
}

bool preview(PaperPrintJob& job, View& view, UINT printCommand)
{
    if (job.paper() && PreviewView::start(view, job, printCommand))
        return true;
    if (job.paperDeclined())
        return false;
    messageBox(view.hwnd(), QString::fromUtf16(kCommandFailed), QString(), MB_ICONEXCLAMATION);
    return false;
}

namespace {

// An OK of the paper's dialog saves the papers, which store only a modified one.
bool saveAfter(BOOL confirmed, CoScheduleInterface* service, CoPapers* papers)
{
    if (confirmed != 1)
        return false;
    if (service && papers)
        service->SavePapers(papers);
    return true;
}

} // namespace

bool printerSetup(CoPaper* paper, CoScheduleInterface* service, CoPapers* papers)
{
    return paper && saveAfter(paper->PrinterSetup(), service, papers);
}

bool editSettings(CoPaper* paper, CoScheduleInterface* service, CoPapers* papers)
{
    return paper && saveAfter(paper->EditSettings(), service, papers);
}

} // namespace paperprint
