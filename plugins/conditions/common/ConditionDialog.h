#pragma once
// What every dialog of a condition module shares: a modal run from one of the module's own
// templates, help for the condition kind's topic (F1 and the Help button), the loading flag
// that keeps filling the controls from counting as a change, control reports routed by control
// id, the information balloon, the question before changes are dropped, and the working-copy
// runs of an item's edit and a set's extraction.
#include "core/model/CoTypes.h"
#include "platform/system/Resources.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <QString>

#include <functional>

class CoConditionItem;
class CoConditionSet;
class CoScheduleInterface;

namespace cond {

// Help topics of the condition dialogs: edit and advanced dialogs, extraction pages.
enum : int { kEditTopic = 102, kExtractTopic = 103 };
enum : int { IDC_HELP = 9, IDC_BACK = 3 };

// Core-library message ids the balloons show by number: a refusal reads the same in every dialog.
enum : plat::UINT {
    kNotEntered = 2019,    // "未入力です"
    kNotSet = 2021,        // "未設定です"
    kNoStaffChosen = 2022, // "スタッフが選択されていません"
    kNotChosen = 2023      // "未選択です"
};
// The question before a changed working copy is dropped.
QString dropQuestion();
// Style of that question: OK and Cancel, exclamation.
constexpr plat::UINT kDropStyle = 0x31;

// A dialog's information balloon control: cleared, then one report per faulty control, then
// shown at once.
class Balloons
{
  public:
    explicit Balloons(plat::HWND info) : m_info(info) {}
    void clear() const;
    void add(plat::HWND control, const QString& text);
    // A core string by its number.
    void addCore(plat::HWND control, int stringId);
    // 「未入力です」 at a count box holding only blanks, which would be stored as 0 without a
    // word; whether the box holds more.
    bool requireEntered(plat::HWND box);
    // True when a report was added and is shown.
    bool show() const;
    bool any() const { return m_added; }

  private:
    plat::HWND m_info;
    bool m_added = false;
};

class ConditionDialog
{
  public:
    virtual ~ConditionDialog() = default;
    ConditionDialog(const ConditionDialog&) = delete;
    ConditionDialog& operator=(const ConditionDialog&) = delete;

    // The result EndDialog gave; -1 when the dialog could not be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  protected:
    // The template is one of the module's own; kind is the condition kind its help is for.
    ConditionDialog(const plat::DialogTemplate& dialogTemplate, CoScheduleInterface* service, int kind,
                    int topic);
    // A dialog that names its template when it runs.
    ConditionDialog(CoScheduleInterface* service, int kind, int topic);

    // The modal run of a template of the module; -1 when the dialog cannot be made.
    plat::INT_PTR runModal(const plat::DialogTemplate& form, plat::HWND parent);
    virtual void initDialog() = 0;
    // Every message after WM_INITDIALOG; by default routed by control id below.
    virtual plat::INT_PTR dispatch(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR route(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    // A command of a control; true when handled.
    virtual bool command(int id, int code);
    // Whether the button reads the roster (表示, 抽出, アドバイス): on a roster without duties it
    // only says so.
    virtual bool readsRoster(int) const { return false; }
    // A WM_NOTIFY of a control; true when handled (the result is written by the handler where
    // the report asks for one).
    virtual bool notify(int id, plat::NMHDR* header);
    // Any other message; true when handled, with its result.
    virtual bool message(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam, plat::INT_PTR& result);
    // The button with id 1, Enter; the button with id 2, Esc and the close box. Unless a
    // dialog says otherwise they end it with their id.
    virtual void onOk();
    virtual void onCancel();
    // Whether changes may be dropped: none made, or the user agreed to the question.
    bool mayDrop(bool changed) const;

    // A dialog only to look at: after initDialog, and after every control report, no control
    // takes input but the push buttons staysLive names. A dialog opened from such a dialog is
    // one too.
    void setViewOnly(bool on) { m_viewOnly = on; }
    bool viewOnly() const { return m_viewOnly; }
    // Cancel and Help; OK too where there is no Cancel, as it is then the only way out.
    virtual bool staysLive(int id) const;

    void showHelp() const;
    void end(plat::INT_PTR result) const;

    plat::HWND item(int id) const;
    QString text(int id) const;
    void setText(int id, const QString& text) const;
    bool isChecked(int id) const;
    void setCheck(int id, bool checked) const;
    void enable(int id, bool enable) const;
    void show(int id, bool show) const;
    // The input method of a name field: native full-width with automatic conversion; of a
    // number field: none at all.
    void imeNative(int id) const;
    void imeNone(int id) const;

    // The balloon of the information control with the given id.
    void clearBalloon() const;
    void addBalloon(int id, const QString& text) const;
    void addBalloon(int id, plat::UINT coreString) const;
    // True when a report was added (and is now shown).
    bool showBalloon() const;
    void setInfoId(int id) { m_infoId = id; }

    // Sets the loading flag while it lives.
    class Loading
    {
      public:
        explicit Loading(ConditionDialog& d) : m_dialog(d), m_was(d.m_loading) { d.m_loading = true; }
        ~Loading() { m_dialog.m_loading = m_was; }
        Loading(const Loading&) = delete;
        Loading& operator=(const Loading&) = delete;

      private:
        ConditionDialog& m_dialog;
        bool m_was;
    };
    bool loading() const { return m_loading; }

    plat::HWND m_dlg = nullptr;
    CoScheduleInterface* m_service;

  private:
    static plat::INT_PTR proc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    // Locks a dialog only to look at as it starts and after each report; true when it locked the
    // dialog as it started and gave the focus.
    bool follow(plat::UINT msg, plat::LPARAM lParam) const;

    const plat::DialogTemplate* m_template = nullptr;
    int m_kind;
    int m_topic;
    int m_infoId = 0;
    bool m_loading = false;
    bool m_viewOnly = false;
};

// An item's edit on a working copy: run gets a clone with its modified flag cleared and answers
// the dialog's result; on OK of an editable item the clone is assigned back and the item stays
// modified when either was. 1 when the item took the clone.
BOOL editWorkingCopy(CoConditionItem& item, bool readOnly,
                     const std::function<plat::INT_PTR(CoConditionItem&)>& run);
// A set's extraction on a clone: on 1 the clone is copied into the set, which is then marked
// modified. Answers the page's result (1 next or finish, 3 back, 2 cancel).
int extractOnClone(CoConditionSet& set, const std::function<int(CoConditionSet&)>& run);

} // namespace cond
