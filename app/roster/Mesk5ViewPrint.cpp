// The roster window's printing: the File menu's commands for the default paper (id 1), a popup
// for each other paper of the ward, and the print jobs they run on the view.
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoPaper.h"
#include "platform/menus/Menu.h"

using namespace plat;
using namespace mesk5;

namespace {

// Connects the print commands to papers and runs printing, previews and dialogs on them.
// takePapers fetches the ward's paper list and rebuilds the popups in the File menu; an extra
// paper is then known by its number j, which the menu ids, the handlers and GetExtraPaper share.
// The handlers find the paper and pass it to printPaper, previewPaper or runPaperDialog. Printing
// and previewing share the one m_printJob, whose callbacks registerPrintCommands has to set first.
constexpr int kFileMenu = 0;
constexpr int kDefaultPaperId = 1;

} // namespace

void CMesk5View::registerPrintCommands()
{
    // Makes the update handlers: with true a command also needs the default paper, with false a
    // ward that may be printed is enough. The inner lambda copies needsDefault, since it runs
    // after this call has returned.
    const auto rule = [this](bool needsDefault) {
        return [this, needsDefault](CmdUI& ui) {
            ui.enable(printingAllowed() && (!needsDefault || defaultPaper()));
        };
    };
    onCommand(mesk5::ID_FILE_PRINT, [this] { OnFilePrint(); });
    onCommand(mesk5::ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    onCommand(mesk5::ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    onCommand(ID_PAPER_SETTINGS, [this] { OnPaperSettings(); });
    for (UINT id : {UINT(mesk5::ID_FILE_PRINT), UINT(mesk5::ID_FILE_PRINT_PREVIEW),
                    UINT(mesk5::ID_FILE_PRINT_SETUP), UINT(ID_PAPER_SETTINGS)})
        CmdTarget::onUpdate(id, rule(true));
    for (int j = 0; j < kMaxPaperMenus; ++j) {
        // j is captured by value, so each handler keeps its own number. The ids are base plus j,
        // just as BuildPaperMenus gives them to the popups.
        onCommand(ID_PAPER_PRINT + j, [this, j] { OnPaperPrint(j); });
        onCommand(ID_PAPER_PREVIEW + j, [this, j] { OnPaperPreview(j); });
        onCommand(ID_PAPER_PRINTSETUP + j, [this, j] { OnPaperPrintSetup(j); });
        onCommand(ID_PAPER_SETTINGS2 + j, [this, j] { OnPaperSettings2(j); });
        for (UINT base : {UINT(ID_PAPER_PRINT), UINT(ID_PAPER_PREVIEW), UINT(ID_PAPER_PRINTSETUP),
                          UINT(ID_PAPER_SETTINGS2)})
            CmdTarget::onUpdate(base + UINT(j), rule(false));
    }
    m_printJob.selection = [this] {
        RECT r{-1, -1, -1, -1};
        GetSelection(&r, false);
        return r;
    };
    m_printJob.previewPrepared = [this](CoPaper& paper) {
        if (auto* main = dynamic_cast<CMainFrame*>(frame()))
            main->OnUpdateFrameTitle(paper.GetJobTitle());
    };
    m_printJob.previewEnded = [this] {
        // A frame is restored only if previewPaper maximised it; one that was maximised before
        // stays so.
        if (m_bPreviewMaximized)
            if (Frame* f = frame())
                ShowWindow(f->hwnd(), SW_RESTORE);
        m_bPreviewMaximized = false;
        if (CMesk5Doc* doc = GetDocument())
            doc->UpdateTitle();
    };
}

bool CMesk5View::printingAllowed() const
{
    CMesk5Doc* doc = GetDocument();
    // A paused run leaves the roster still, so it can be printed.
    return wardOpen() && m_pPapers && (!doc->IsCalculating() || doc->IsCalculationPaused());
}

CoPaper* CMesk5View::defaultPaper() const
{
    return m_pPapers ? static_cast<CoPaper*>(m_pPapers->GetByID(kDefaultPaperId)) : nullptr;
}

CoPaper* CMesk5View::GetExtraPaper(int j) const
{
    // Counts through the list without empty entries and the default paper, so j is no list index.
    // With the ids 3, 1, 5, j = 0 gives paper 3 and j = 1 gives paper 5; j = 2 gives null, which
    // ends the loop in BuildPaperMenus.
    for (int i = 0, extra = 0; m_pPapers && i < m_pPapers->GetCount(); ++i) {
        auto* paper = static_cast<CoPaper*>(m_pPapers->GetItem(i));
        if (!paper || paper->GetID() == kDefaultPaperId)
            continue;
        if (extra++ == j)
            return paper;
    }
    return nullptr;
}

void CMesk5View::takePapers(bool open)
{
    // Both pointers are dropped first, so none of the former ward's papers stays in use when no
    // new list can be had.
    m_pPapers = nullptr;
    m_pCurrentPaper = nullptr;
    CoScheduleInterface* service = schedule();
    if (open && service && service->IsWardOpen() && !service->GetPapers(&m_pPapers))
        m_pPapers = nullptr;
    // Runs for a closed ward too, because it also takes the old popups out.
    BuildPaperMenus();
}

void CMesk5View::BuildPaperMenus()
{
    Frame* f = frame();
    HMENU file = f ? GetSubMenu(f->menu(), kFileMenu) : nullptr;
    if (!file)
        return;
    // Taken once, before any popup has been inserted. With 8 items it is 7, the place of the last
    // item, and the papers go in before that one.
    if (m_nPaperMenuPos < 0)
        m_nPaperMenuPos = GetMenuItemCount(file) - 1;
    const int p = m_nPaperMenuPos;
    // Removes what an earlier call inserted, until the last item is back at p. With p = 7, two
    // popups and their separator make 11 items, so three are deleted at position 7; DeleteMenu
    // destroys the popups along with their items.
    while (GetMenuItemCount(file) - 1 > p)
        DeleteMenu(file, UINT(p), MF_BYPOSITION);
    if (!wardOpen())
        return;
    int j = 0;
    for (; j < kMaxPaperMenus; ++j) {
        CoPaper* paper = GetExtraPaper(j);
        if (!paper)
            break;
        HMENU popup = CreatePopupMenu();
        AppendMenu(popup, MF_STRING, ID_PAPER_PRINT + j, u"印刷...");
        AppendMenu(popup, MF_STRING, ID_PAPER_PREVIEW + j, u"プレビュー...");
        AppendMenu(popup, MF_STRING, ID_PAPER_PRINTSETUP + j, u"プリンタの設定...");
        AppendMenu(popup, MF_STRING, ID_PAPER_SETTINGS2 + j, u"帳票の設定...");
        const QString name = paper->GetName();
        InsertMenu(file, UINT(p + j), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                   reinterpret_cast<LPCWSTR>(name.utf16()));
    }
    if (j > 0)
        InsertMenu(file, UINT(p + j), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

void CMesk5View::printPaper(CoPaper* paper)
{
    CMesk5App* app = CMesk5App::instance();
    if (!paper || !app)
        return;
    m_pCurrentPaper = paper;
    m_printJob.setPaper(paper);
    m_printJob.setOwner(frame() ? frame()->hwnd() : hwnd());
    // The other frames stay disabled while the job runs, so the two calls must stay paired.
    app->DisableOtherFrames(0);
    paperprint::print(m_printJob);
    app->EnableOtherFrames();
}

void CMesk5View::previewPaper(CoPaper* paper, UINT printCommand)
{
    Frame* f = frame();
    if (!paper || !f)
        return;
    m_pCurrentPaper = paper;
    m_printJob.setPaper(paper);
    m_printJob.setOwner(f->hwnd());
    // Cleared before the test, so that previewEnded doesn't restore a frame this preview left
    // alone.
    m_bPreviewMaximized = false;
    m_previewPlace = POINT{scrollPos(2), scrollPos(1)};
    if (!IsZoomed(f->hwnd()) && m_pOptions && m_pOptions->MaxPreview) {
        ShowWindow(f->hwnd(), SW_MAXIMIZE);
        m_bPreviewMaximized = true;
    }
    // A preview that fails has its maximising undone here; clearing the flag keeps previewEnded
    // from doing it a second time.
    if (!paperprint::preview(m_printJob, *this, printCommand) && m_bPreviewMaximized) {
        ShowWindow(f->hwnd(), SW_RESTORE);
        m_bPreviewMaximized = false;
        if (CMesk5Doc* doc = GetDocument())
            doc->UpdateTitle();
    }
}

void CMesk5View::OnFilePrint()
{
    if (wardOpen())
        printPaper(defaultPaper());
}

void CMesk5View::OnFilePrintPreview()
{
    if (wardOpen())
        previewPaper(defaultPaper(), mesk5::ID_FILE_PRINT);
}

void CMesk5View::OnFilePrintSetup()
{
    runPaperDialog(wardOpen() ? defaultPaper() : nullptr, PaperDialog::PrinterSetup);
}

void CMesk5View::OnPaperSettings()
{
    runPaperDialog(wardOpen() ? defaultPaper() : nullptr, PaperDialog::Settings);
}

void CMesk5View::runPaperDialog(CoPaper* paper, PaperDialog which)
{
    // Without an open ward the callers pass a null paper, which ends the call before any frame is
    // disabled.
    CMesk5App* app = CMesk5App::instance();
    if (!paper || !app)
        return;
    m_pCurrentPaper = paper;
    app->DisableOtherFrames(0);
    if (which == PaperDialog::PrinterSetup)
        paperprint::printerSetup(paper, schedule(), m_pPapers);
    else
        paperprint::editSettings(paper, schedule(), m_pPapers);
    app->EnableOtherFrames();
}

void CMesk5View::OnPaperPrint(int j)
{
    if (wardOpen())
        printPaper(GetExtraPaper(j));
}

void CMesk5View::OnPaperPreview(int j)
{
    // Passes the id of this paper's own print command, which leads to OnPaperPrint with the same
    // j.
    if (wardOpen())
        previewPaper(GetExtraPaper(j), ID_PAPER_PRINT + UINT(j));
}

void CMesk5View::OnPaperPrintSetup(int j)
{
    runPaperDialog(wardOpen() ? GetExtraPaper(j) : nullptr, PaperDialog::PrinterSetup);
}

void CMesk5View::OnPaperSettings2(int j)
{
    runPaperDialog(wardOpen() ? GetExtraPaper(j) : nullptr, PaperDialog::Settings);
}
