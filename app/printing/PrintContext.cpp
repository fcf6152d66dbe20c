/*
 * Forwards a paper's reads and writes to the PrintInfo of the job, so a change made through one
 * context is seen by a later one built on the same job. The pointer is borrowed: it must not be
 * null and the job must outlive the context. The selection alone is the context's own copy.
 */
#include "app/printing/PrintContext.h"

using namespace plat;

CPrintContext::CPrintContext(PrintInfo* job) : m_pInfo(job) {}

void CPrintContext::SetSelection(const RECT* selection)
{
    if (selection)
        m_selection = *selection;
}

void CPrintContext::GetPrintDlg(PRINTDLG* out)
{
    *out = m_pInfo->pd;
}

BOOL CPrintContext::SetPrintDlg(PRINTDLG pd)
{
    // The whole record is replaced, so the page range and device handles read afterwards come from
    // pd.
    m_pInfo->pd = pd;
    return 1;
}

int CPrintContext::GetFromPage()
{
    return m_pInfo->pd.nFromPage;
}

int CPrintContext::GetToPage()
{
    return m_pInfo->pd.nToPage;
}

int CPrintContext::GetCurrentPage()
{
    return int(m_pInfo->currentPage);
}

BOOL CPrintContext::IsPreview()
{
    return m_pInfo->preview ? 1 : 0;
}

BOOL CPrintContext::StopPrinting()
{
    m_pInfo->continuePrinting = false;
    return 1;
}

int CPrintContext::GetMaxPage()
{
    return m_pInfo->pd.nMaxPage;
}

int CPrintContext::GetMinPage()
{
    return m_pInfo->pd.nMinPage;
}

BOOL CPrintContext::SetMaxPage(int page)
{
    m_pInfo->setMaxPage(UINT(page));
    return 1;
}

BOOL CPrintContext::SetMinPage(int page)
{
    m_pInfo->setMinPage(UINT(page));
    return 1;
}

HGLOBAL CPrintContext::GetDevMode()
{
    return m_pInfo->pd.hDevMode;
}

HGLOBAL CPrintContext::GetDevNames()
{
    return m_pInfo->pd.hDevNames;
}

void CPrintContext::GetSelection(RECT* out)
{
    *out = m_selection;
}
