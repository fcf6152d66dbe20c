/*
 * Runs the modal dialogs of the condition modules and routes their messages to virtual handlers.
 * runModal passes the object through the creation parameter; proc keeps it in the window's user
 * data, calls initDialog, then sends later messages through dispatch and lets follow apply the
 * view-only lock. The control helpers work through m_dlg, so they need the window to exist. The
 * two free functions at the end run an edit or an extraction on a clone and copy it back only on
 * success.
 */
#include "plugins/conditions/common/ConditionDialog.h"

#include "plugins/conditions/common/ExtractSupport.h"

#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoConditionSet.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/windows/Ime.h"
#include "platform/windows/Input.h"

namespace cond {

using namespace plat;

namespace {

// How many dialogs only to look at are open, one inside the other.
int g_viewOnlyOpen = 0;

} // namespace

QString dropQuestion()
{
    return QStringLiteral("設定が変更されましたが保存せずに終了しますか？");
}

// Balloons

void Balloons::clear() const
{
    SendMessage(m_info, EIM_CLEAR, 0, 0);
}

// SendMessage returns only after the control has handled the message, so the pointer into the text
// stays valid for as long as the call needs it.
void Balloons::add(HWND control, const QString& text)
{
    SendMessage(m_info, EIM_ADD, reinterpret_cast<WPARAM>(control), reinterpret_cast<LPARAM>(text.utf16()));
    m_added = true;
}

// The string number travels in the same message parameter that add uses for a text pointer.
void Balloons::addCore(HWND control, int stringId)
{
    SendMessage(m_info, EIM_ADD, reinterpret_cast<WPARAM>(control), LPARAM(stringId));
    m_added = true;
}

bool Balloons::requireEntered(HWND box)
{
    if (!windowText(box).trimmed().isEmpty())
        return true;
    addCore(box, kNotEntered);
    return false;
}

bool Balloons::show() const
{
    return SendMessage(m_info, EIM_SHOW, 0, 0) != 0;
}

// ConditionDialog

ConditionDialog::ConditionDialog(const DialogTemplate& dialogTemplate, CoScheduleInterface* service, int kind,
                                 int topic)
    : m_service(service), m_template(&dialogTemplate), m_kind(kind), m_topic(topic)
{
}

ConditionDialog::ConditionDialog(CoScheduleInterface* service, int kind, int topic)
    : m_service(service), m_kind(kind), m_topic(topic)
{
}

INT_PTR ConditionDialog::DoModal(HWND parent)
{
    // A dialog built without a template must start through runModal; here it gets the same -1 as a
    // dialog that could not be made.
    return m_template ? runModal(*m_template, parent) : -1;
}

INT_PTR ConditionDialog::runModal(const DialogTemplate& form, HWND parent)
{
    // While a view-only dialog is open, a dialog started from it becomes view-only as well,
    // whatever its own setting was.
    if (g_viewOnlyOpen > 0)
        m_viewOnly = true;
    // Counts this dialog for exactly as long as the modal call runs, on every way out. A view-only
    // dialog raises the count from 0 to 1, one opened inside it to 2, and each takes back its own
    // share on return.
    struct Open
    {
        explicit Open(bool counts) : counts(counts) { g_viewOnlyOpen += counts ? 1 : 0; }
        ~Open() { g_viewOnlyOpen -= counts ? 1 : 0; }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
        bool counts;
    } open(m_viewOnly);
    return DialogBoxIndirectParam(moduleOf(&form), &form, parent, proc, reinterpret_cast<LPARAM>(this));
}

INT_PTR ConditionDialog::proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        auto* self = reinterpret_cast<ConditionDialog*>(lParam);
        // The window handle has to be in place before initDialog, as the control helpers look up
        // their controls through it.
        self->m_dlg = dlg;
        self->initDialog();
        // TRUE lets Windows put the focus on the default control; FALSE keeps the focus that
        // follow has already placed.
        return self->follow(msg, lParam) ? FALSE : TRUE;
    }
    auto* self = reinterpret_cast<ConditionDialog*>(GetWindowLongPtr(dlg, DWLP_USER));
    // Windows sends some messages, such as WM_SETFONT, before WM_INITDIALOG; the object is not yet
    // stored then, so they get the default handling.
    if (!self)
        return FALSE;
    const INT_PTR result = self->dispatch(msg, wParam, lParam);
    // Runs after the handler, so that controls the handler has just enabled are locked again in a
    // view-only dialog.
    self->follow(msg, lParam);
    return result;
}

bool ConditionDialog::staysLive(int id) const
{
    if (id == IDCANCEL || id == IDC_HELP)
        return true;
    return id == IDOK && !GetDlgItem(m_dlg, IDCANCEL);
}

bool ConditionDialog::follow(UINT msg, LPARAM lParam) const
{
    return viewonly::follow(
        m_dlg, msg, lParam, m_viewOnly, [this](int id) { return staysLive(id); }, m_service);
}

INT_PTR ConditionDialog::dispatch(UINT msg, WPARAM wParam, LPARAM lParam)
{
    return route(msg, wParam, lParam);
}

INT_PTR ConditionDialog::route(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        // BN_CLICKED is 0, the code that Enter and Esc also arrive with, so keyboard and buttons
        // take the same path here and for Cancel below.
        if (id == IDOK && code == BN_CLICKED) {
            onOk();
            return TRUE;
        }
        if (id == IDCANCEL && code == BN_CLICKED) {
            onCancel();
            return TRUE;
        }
        // Comes before command, so a handler that reads the roster is not reached when the period
        // holds no duties; the balloon at the button is the whole answer.
        if (code == BN_CLICKED && readsRoster(id) && !periodHasDuties(m_service)) {
            clearBalloon();
            addBalloon(id, nothingToRead());
            showBalloon();
            return TRUE;
        }
        if (id == IDC_HELP && code == BN_CLICKED) {
            showHelp();
            return TRUE;
        }
        return command(id, code) ? TRUE : FALSE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // A report that asks reads the result a handler leaves; none left means allowed.
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 0);
        return header && notify(int(header->idFrom), header) ? TRUE : FALSE;
    }
    case WM_HELP:
        showHelp();
        // A dialog procedure's return value only says that the message was handled; the result
        // itself goes through DWLP_MSGRESULT.
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 1);
        return TRUE;
    default: {
        INT_PTR result = FALSE;
        return message(msg, wParam, lParam, result) ? result : FALSE;
    }
    }
}

bool ConditionDialog::command(int, int)
{
    return false;
}

bool ConditionDialog::notify(int, NMHDR*)
{
    return false;
}

bool ConditionDialog::message(UINT, WPARAM, LPARAM, INT_PTR&)
{
    return false;
}

void ConditionDialog::onOk()
{
    end(IDOK);
}

void ConditionDialog::onCancel()
{
    end(IDCANCEL);
}

// Without a service the question cannot be asked, so changes then count as not droppable and the
// answer is false.
bool ConditionDialog::mayDrop(bool changed) const
{
    if (!changed)
        return true;
    return m_service && m_service->ShowMessage(m_dlg, dropQuestion(), kDropStyle) == IDOK;
}

void ConditionDialog::showHelp() const
{
    if (m_service)
        m_service->ShowHelp(HCK_CONDITION, m_kind, m_topic);
}

void ConditionDialog::end(INT_PTR result) const
{
    EndDialog(m_dlg, result);
}

HWND ConditionDialog::item(int id) const
{
    return GetDlgItem(m_dlg, id);
}

QString ConditionDialog::text(int id) const
{
    return windowText(item(id));
}

void ConditionDialog::setText(int id, const QString& text) const
{
    SetWindowText(item(id), reinterpret_cast<LPCWSTR>(text.utf16()));
}

bool ConditionDialog::isChecked(int id) const
{
    return IsDlgButtonChecked(m_dlg, id) == BST_CHECKED;
}

void ConditionDialog::setCheck(int id, bool checked) const
{
    CheckDlgButton(m_dlg, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void ConditionDialog::enable(int id, bool on) const
{
    EnableWindow(item(id), on ? TRUE : FALSE);
}

void ConditionDialog::show(int id, bool on) const
{
    ShowWindow(item(id), on ? SW_SHOW : SW_HIDE);
}

void ConditionDialog::imeNative(int id) const
{
    // A control without an input context, as imeNone leaves it, is passed over. A context obtained
    // here must be released again at the end.
    HIMC context = ImmGetContext(item(id));
    if (!context)
        return;
    ImmSetOpenStatus(context, TRUE);
    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE, IME_SMODE_AUTOMATIC);
    ImmReleaseContext(item(id), context);
}

void ConditionDialog::imeNone(int id) const
{
    if (HWND control = item(id))
        ImmAssociateContext(control, nullptr);
}

// The balloon helpers each make a temporary Balloons, so its added mark does not last between
// calls; the reports themselves gather in the information control until they are cleared.
void ConditionDialog::clearBalloon() const
{
    Balloons(item(m_infoId)).clear();
}

void ConditionDialog::addBalloon(int id, const QString& message) const
{
    Balloons(item(m_infoId)).add(item(id), message);
}

void ConditionDialog::addBalloon(int id, UINT coreString) const
{
    Balloons(item(m_infoId)).addCore(item(id), int(coreString));
}

bool ConditionDialog::showBalloon() const
{
    return Balloons(item(m_infoId)).show();
}

BOOL editWorkingCopy(CoConditionItem& item, bool readOnly,
                     const std::function<INT_PTR(CoConditionItem&)>& run)
{
    CoItem* made = nullptr;
    if (!item.Clone(&made) || !made)
        return 0;
    CoItemPtr<CoConditionItem> copy(static_cast<CoConditionItem*>(made));
    // Cleared so that the flag afterwards tells only of changes made during this run.
    copy->SetModified(0);
    // A read-only dialog offers no OK; whatever it answers, nothing is taken.
    if (run(*copy) != IDOK || readOnly)
        return 0;
    // Both flags are read before CopyFrom, which could overwrite the item's own; an item already
    // modified thus stays so even when the dialog changed nothing.
    const BOOL modified = item.IsModified() || copy->IsModified() ? 1 : 0;
    item.CopyFrom(copy.get());
    item.SetModified(modified);
    return 1;
}

int extractOnClone(CoConditionSet& set, const std::function<int(CoConditionSet&)>& run)
{
    CoItem* made = nullptr;
    // A failed clone answers 2, the same as cancel, and the set stays as it was.
    if (!set.Clone(&made) || !made)
        return 2;
    CoItemPtr<CoConditionSet> clone(static_cast<CoConditionSet*>(made));
    clone->SetModified(0);
    const int result = run(*clone);
    // Only 1 takes the clone over. On back or cancel the clone is dropped together with whatever
    // the page changed in it.
    if (result == 1) {
        set.CopyFrom(clone.get());
        set.MarkModified();
    }
    return result;
}

} // namespace cond
