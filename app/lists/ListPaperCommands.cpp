/*
 * Wires four view commands (print, preview, printer set-up, settings) to one list paper. The
 * constructor registers handlers that hold this object's address, so they must not run once it is
 * gone, and they work on whatever paper load stored last. Each handler asks canPrint again before
 * it acts, and accepted settings go straight back to the ward's file through save.
 */
#include "app/lists/ListPaperCommands.h"

#include "app/lists/ListPaper.h"
#include "app/shell/Mesk5App.h"
#include "platform/framework/Frame.h"
#include "platform/framework/View.h"

using namespace plat;

// Runs `f` with the other top-level windows disabled, as every dialog of these windows is.
template <class F> auto ListPaperCommands::modal(F&& f) const
{
    CMesk5App* app = CMesk5App::instance();
    if (app)
        app->DisableOtherFrames(m_modalKind);
    // The result is held until the windows are enabled again, so f must return a value; a void
    // call would not compile here.
    auto result = f();
    if (app)
        app->EnableOtherFrames();
    return result;
}

ListPaperCommands::ListPaperCommands(View& view, int modalKind, File file, Ids ids)
    : m_view(view), m_modalKind(modalKind), m_file(file), m_ids(ids)
{
    const auto printing = [this](CmdUI& ui) { ui.enable(canPrint()); };
    for (UINT id : {ids.print, ids.preview, ids.printerSetup, ids.settings})
        view.CmdTarget::onUpdate(id, printing);
    view.onCommand(ids.print, [this] {
        if (!canPrint())
            return;
        m_printJob.setPaper(m_pPaper);
        // Without a frame the view's own window owns the print dialog; the preview handler needs
        // the frame and gives up without one.
        m_printJob.setOwner(m_view.frame() ? m_view.frame()->hwnd() : m_view.hwnd());
        modal([this] { return paperprint::print(m_printJob); });
    });
    view.onCommand(ids.preview, [this] {
        if (!canPrint() || !m_view.frame())
            return;
        m_printJob.setPaper(m_pPaper);
        m_printJob.setOwner(m_view.frame()->hwnd());
        paperprint::preview(m_printJob, m_view, m_ids.print);
    });
    view.onCommand(ids.printerSetup, [this] {
        if (canPrint())
            modal([this] { return m_pPaper->PrinterSetup(); });
    });
    view.onCommand(ids.settings, [this] {
        if (canPrint() && modal([this] { return m_pPaper->EditSettings(); }))
            save();
    });
}

CoScheduleInterface* ListPaperCommands::schedule() const
{
    return CMesk5App::currentSchedule();
}

void ListPaperCommands::load(CoListPaper* paper)
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    // Stored before the checks, so a null paper also drops the previous one and disables the
    // commands.
    m_pPaper = paper;
    if (!paper || !service)
        return;
    paper->LoadPrinterSettings();
    service->LoadObject(app ? app->m_nOpenSection : 0, paper, m_file.kind, QString::fromUtf16(m_file.name),
                        QString::fromUtf16(m_file.root));
}

void ListPaperCommands::save()
{
    CMesk5App* app = CMesk5App::instance();
    schedule()->SaveObject(app ? app->m_nOpenSection : 0, m_pPaper, m_file.kind,
                           QString::fromUtf16(m_file.name), QString::fromUtf16(m_file.root));
}

bool ListPaperCommands::canPrint() const
{
    CoScheduleInterface* service = schedule();
    return m_pPaper && service && service->IsWardOpen();
}
