// The roster document's side of automatic scheduling: the F5 command and the automatic-scheduling
// window's end when the ward closes or another opens.
#include "app/autoschedule/CoCalcDlg.h"
#include "app/roster/CoDutyList.h"
#include "app/roster/Mesk5Doc.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "core/interfaces/CoScheduleListener.h"

#include <functional>
#include <utility>

using namespace mesk5;
using namespace plat;

namespace {

CoCalcDlg* calcWindow()
{
    CMesk5App* app = CMesk5App::instance();
    return app ? app->m_pCalcDlg.get() : nullptr;
}

// Hears the begin of a ward's open that no one refused: the old ward's data is about to go.
class WardOpenWatch final : public CoScheduleListener
{
  public:
    explicit WardOpenWatch(std::function<void()> begins) : m_begins(std::move(begins)) {}
    BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t) override
    {
        if (kind == SEV_OPEN && stage == SES_BEGIN && !vetoed && !m_heard) {
            m_heard = true;
            m_begins();
        }
        return 1;
    }
    bool heard() const { return m_heard; }

  private:
    std::function<void()> m_begins;
    bool m_heard = false;
};

} // namespace

BOOL CMesk5Doc::IsCalculationPaused() const
{
    CoCalcDlg* calc = calcWindow();
    return calc && calc->IsPaused() ? 1 : 0;
}

void CMesk5Doc::OnAutoSchedule()
{
    CoScheduleInterface* service = schedule();
    CoCalcDlg* calc = calcWindow();
    if (!calc || !service || !service->IsWardOpen() || service->GetStaffCount() < 1)
        return;
    if (!calc->IsRunning() && !calc->SelectEngine())
        return;
    if (calc->IsRunning()) {
        calc->AskStop();
        return;
    }
    // A run ending or telling of its end is not followed by another before the user has seen it;
    // results not applied go only when the user agrees.
    if (!calc->MayStart() || !calc->DiscardResults())
        return;
    calc->AttachDocument(this);
    calc->ShowCalc();
    if (!calc->StartCalc()) {
        calc->EndCalc();
        return;
    }
    calc->ShowCalc();
    if (CMesk5App* app = CMesk5App::instance(); app && app->m_pDutyList)
        app->m_pDutyList->SetReadOnly(TRUE);
    UpdateAllViews(HINT_CALCSTART);
}

void CMesk5Doc::registerAutoScheduleCommands()
{
    onCommand(ID_AUTO_SCHEDULE, [this] { OnAutoSchedule(); });
    onUpdate(ID_AUTO_SCHEDULE, [this](CmdUI& ui) {
        CoScheduleInterface* service = schedule();
        CoCalcDlg* calc = calcWindow();
        ui.enable(calc && service && service->IsWardOpen() && service->GetStaffCount() > 0 &&
                  (calc->engine() || calc->SelectEngine()) && (calc->IsRunning() || calc->MayStart()));
        ui.setText(IsCalculating() ? QStringLiteral("停止(&A)\tF5")
                                   : QStringLiteral("自動スケジュール(&A)\tF5"));
    });
}

bool CMesk5Doc::queryEndCalc()
{
    CoCalcDlg* calc = calcWindow();
    return !calc || calc->MayEndCalc();
}

void CMesk5Doc::keepCalcResults()
{
    if (CoCalcDlg* calc = calcWindow())
        calc->KeepResults();
}

void CMesk5Doc::endCalc()
{
    CoCalcDlg* calc = calcWindow();
    // Hidden behind its results list or in the notification area, a run still ends.
    if (calc && calc->hwnd() && (IsWindowVisible(calc->hwnd()) || calc->calculationActive()))
        calc->EndCalc();
    // The ward's engines go with it; the next F5 picks from the ward then open.
    if (calc)
        calc->ForgetEngine();
}

BOOL CMesk5Doc::endCalcAsWardOpens(const std::function<BOOL()>& open)
{
    CoScheduleInterface* service = schedule();
    if (!service)
        return open();
    WardOpenWatch watch([this] { letGoOfWard(); });
    service->AddListener(&watch, 0);
    const BOOL opened = open();
    service->RemoveListener(&watch);
    if (!watch.heard())
        keepCalcResults();
    return opened;
}

void CMesk5Doc::letGoOfWard()
{
    endCalc();
    // The palette's rows are the old ward's duties, which go as the next ward's are read; a
    // message of the open would have it draw them.
    if (CoDutyList* palette = CMesk5App::currentPalette())
        palette->SetDuties(nullptr);
}

void CMesk5Doc::reselectEngine()
{
    if (CoCalcDlg* calc = calcWindow())
        calc->SelectEngine();
}
