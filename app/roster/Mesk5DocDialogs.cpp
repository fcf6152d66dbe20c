// The roster document's own dialogs on the open ward: staff added to and removed from the staff
// order, the calendar of a day and the display options.
#include "app/roster/CalendarDlg.h"
#include "app/roster/Mesk5Doc.h"
#include "app/roster/Mesk5View.h"
#include "app/roster/OptionSheet.h"
#include "app/roster/Options.h"
#include "app/roster/StaffOrderDlgs.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoSection.h"

using namespace mesk5;
using namespace plat;

// Registers the commands whose dialogs this document builds itself. Their handlers share one
// course: test the ward, set the dialog up, disable the other frames, run it modally, enable the
// frames again, and only then act on the result. During a calculation or on a read-only roster the
// dialogs still open, but with their read-only flag set.
void CMesk5Doc::registerDialogCommands()
{
    const auto ward = [this] { return schedule() && schedule()->IsWardOpen(); };
    // A ward whose staff order is edited directly, without a staff master.
    const auto direct = [this] {
        const CoSection* section = currentSection();
        return section && !section->GetIsNormal();
    };
    onCommand(ID_ADD_STAFF, [this] { OnAddStaff(); });
    onUpdate(ID_ADD_STAFF, [direct](CmdUI& ui) { ui.enable(direct()); });
    onCommand(ID_DELETE_STAFF, [this] { OnDeleteStaff(); });
    // `direct()` comes first so that the staff is counted only when there is a section.
    onUpdate(ID_DELETE_STAFF,
             [this, direct](CmdUI& ui) { ui.enable(direct() && schedule()->GetStaffCount() > 0); });
    onCommand(ID_CALENDAR, [this] { OnCalendar(); });
    onUpdate(ID_CALENDAR, [ward](CmdUI& ui) { ui.enable(ward()); });
    onCommand(ID_DISPLAY_OPTIONS, [this] { OnDisplayOptions(); });
    onUpdate(ID_DISPLAY_OPTIONS, [ward](CmdUI& ui) { ui.enable(ward()); });
}

void CMesk5Doc::OnAddStaff()
{
    CMesk5App* app = CMesk5App::instance();
    CoSection* section = currentSection();
    if (!app || !section || section->GetIsNormal())
        return;
    CoAppendStaffDlg dialog(schedule());
    // The modal result is not used below; the dialog is given the document instead, and this
    // method changes no staff order itself.
    dialog.m_pDocument = this;
    dialog.m_bReadOnly = schedule()->IsReadOnly() || IsCalculating();
    app->DisableOtherFrames(0);
    dialog.DoModal(mainWindow());
    app->EnableOtherFrames();
}

void CMesk5Doc::OnDeleteStaff()
{
    CMesk5App* app = CMesk5App::instance();
    CoSection* section = currentSection();
    if (!app || !section || section->GetIsNormal() || schedule()->GetStaffCount() == 0)
        return;
    CoDeleteStaffDlg dialog(schedule());
    dialog.m_bReadOnly = schedule()->IsReadOnly() || IsCalculating();
    // The member the roster's cursor stands on is the one the user means.
    for (View* view : views())
        if (auto* roster = dynamic_cast<CMesk5View*>(view)) {
            // The first roster view decides; without one the dialog keeps its own default start.
            dialog.m_startStaffId = roster->CursorStaffId();
            break;
        }
    app->DisableOtherFrames(0);
    const INT_PTR result = dialog.DoModal(mainWindow());
    app->EnableOtherFrames();
    // OK with nobody chosen changes nothing. Otherwise DeleteStaff also drops the violation marks,
    // which depend on order positions.
    if (result == IDOK && !dialog.chosen().empty())
        DeleteStaff(dialog.chosen());
}

void CMesk5Doc::OnCalendar()
{
    CoScheduleInterface* service = schedule();
    if (!service || !service->IsWardOpen())
        return;
    // Fallback day index, kept when there is no roster view or its selection has a negative left
    // edge. A selection starting at column 12 gives day 12, which GetDayDate then turns into the
    // date EditCalendar expects.
    int day = service->GetPeriodInfo(5);
    for (View* view : views())
        if (auto* roster = dynamic_cast<CMesk5View*>(view)) {
            RECT s{};
            roster->GetSelection(&s, false);
            if (s.left >= 0)
                day = int(s.left);
            break;
        }
    EditCalendar(service->GetDayDate(day));
}

void CMesk5Doc::EditCalendar(PackedDate date)
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (!app || !service || !service->IsWardOpen())
        return;
    CoCalendarDlg dialog(service);
    dialog.m_date = date;
    dialog.m_bReadOnly = IsCalculating() || service->IsReadOnly();
    app->DisableOtherFrames(0);
    const INT_PTR result = dialog.DoModal(mainWindow());
    app->EnableOtherFrames();
    if (result != IDOK)
        return;
    // The marks are cleared before the views are told, so that their repaint does not draw marks
    // counted with the old calendar. The hint also ends a preview check under way.
    m_violations.Clear();
    UpdateAllViews(HINT_CALENDAR);
}

void CMesk5Doc::OnDisplayOptions()
{
    CMesk5App* app = CMesk5App::instance();
    CoScheduleInterface* service = schedule();
    if (!app || !service || !service->IsWardOpen() || !m_pOptions)
        return;
    CoItem* copy = nullptr;
    // The copy is the only way back from a cancel, so without it the sheet is not shown.
    if (!m_pOptions->Clone(&copy) || !copy)
        return;
    m_pOptions->SetModified(0);
    // The sheet works on the live options, not on the copy.
    CoOptionSheet sheet(service, m_pOptions, this, IsCalculating() || service->IsReadOnly());
    app->DisableOtherFrames(0);
    const INT_PTR result = sheet.DoModal(mainWindow());
    app->EnableOtherFrames();
    if (result == IDOK) {
        m_pOptions->SetModified(1);
        service->SaveObject(service->GetSectionId(), m_pOptions, kOptionsFileKind,
                            QStringLiteral("Options.xml"), QStringLiteral("Options"));
    } else {
        // Any result but OK writes the saved values back into the same object, so pointers to
        // m_pOptions stay valid.
        m_pOptions->CopyFrom(copy);
    }
    // Sent after a cancel too, since the live values may have changed while the sheet was open and
    // have just been put back.
    UpdateAllViews(HINT_OPTIONS);
    // This method owns the clone and releases it on both paths, after CopyFrom has read it.
    copy->Delete();
}
