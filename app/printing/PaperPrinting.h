#pragma once
// The host side of printing a paper, shared by the roster, condition and violation views: the
// print callbacks build a print context for each step and hand it to the paper; the print,
// preview, printer set-up and paper-settings commands run a job or a dialog on one paper.
// Asked of the view: to keep the job alive while its preview shows. Reported: the preview's
// start and end, through the two callbacks.
#include "platform/framework/PrintJob.h"

#include <QString>

#include <functional>

class CoPaper;
class CoPapers;
class CoScheduleInterface;
namespace plat {
class View;
}

class PaperPrintJob : public plat::PrintClient
{
  public:
    explicit PaperPrintJob(plat::HWND owner) : m_owner(owner) {}

    void setPaper(CoPaper* paper)
    {
        m_pPaper = paper;
        m_paperDeclined = false;
    }
    CoPaper* paper() const { return m_pPaper; }
    plat::HWND owner() const { return m_owner; }
    void setOwner(plat::HWND owner) { m_owner = owner; }

    // The selection every context carries (the roster view's); unset: (-1, -1, -1, -1).
    std::function<plat::RECT()> selection;
    // A preview's job was prepared by the paper, before the print dialog step.
    std::function<void(CoPaper&)> previewPrepared;
    // The preview closed.
    std::function<void()> previewEnded;

    bool onPreparePrinting(plat::PrintInfo& info) override;
    void onBeginPrinting(plat::HDC dc, plat::PrintInfo& info) override;
    void onPrint(plat::HDC dc, plat::PrintInfo& info) override;
    void onEndPrinting(plat::HDC dc, plat::PrintInfo& info) override;
    void onEndPrintPreview(plat::HDC dc, plat::PrintInfo& info) override;
    QString printTitle() const override;
    // The paper ended the last job itself, having told the user why (or the user cancelled its
    // settings): nothing more is to be said.
    bool paperDeclined() const { return m_paperDeclined; }

  private:
    CoPaper* m_pPaper = nullptr;
    bool m_paperDeclined = false;
    plat::HWND m_owner = nullptr;
};

namespace paperprint {

// The text shown when a command cannot run.
inline constexpr char16_t kCommandFailed[] = u"コマンドを実行できませんでした。";

// The print command on the job's paper; true when it printed.
bool print(PaperPrintJob& job);
// The preview of the job's paper in the view's frame; its print button sends `printCommand`.
// A preview that cannot start is told to the user, unless the paper declined it and said why;
// false then.
bool preview(PaperPrintJob& job, plat::View& view, plat::UINT printCommand);
// The paper's printer set-up and settings dialogs; an OK saves the papers through the service.
bool printerSetup(CoPaper* paper, CoScheduleInterface* service, CoPapers* papers);
bool editSettings(CoPaper* paper, CoScheduleInterface* service, CoPapers* papers);

} // namespace paperprint
