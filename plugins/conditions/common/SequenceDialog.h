#pragma once
// The dialogs the sequence and request condition kinds share: the modal run of a template of the
// kind's module, the item dialog's common controls (name, staff selection, use, level, advanced
// settings, advice, help, and the rules of OK and Cancel) and the standard advanced dialog.
// Each kind gives its template, the ids of the common controls in it, and its own controls'
// load, check and save, and its advice. The dialogs work on the clone Edit hands them; they mark
// it modified on every change the user makes, and save into it only on OK.
#include "core/model/CoConditionItem.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/windows/WindowStyles.h"
#include "plugins/conditions/common/ConditionDialog.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace seqdlg {

inline constexpr plat::DWORD kDialogStyle = plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU |
                                            plat::DS_MODALFRAME | plat::DS_SETFONT | plat::DS_CENTER;
inline constexpr plat::DWORD kTab = plat::WS_VISIBLE | plat::WS_TABSTOP;
inline constexpr plat::DWORD kLabel = plat::WS_VISIBLE; // SS_LEFT
inline constexpr const char16_t* kFont = u"MS UI Gothic";
inline constexpr int kHelpButton = 9;

// The core strings the balloons quote by number.
enum : int { kNotSet = 2021, kNoStaffChosen = 2022, kUndecidedStaff = 2024 };

// A module's dialog forms, entered in its resources as the other modules' templates are, so
// that everything that looks at a module's dialogs finds these too. A static object of the
// module that holds the forms, defined after them.
class FormRegistration
{
  public:
    FormRegistration(std::initializer_list<plat::DialogTemplate> forms)
        : m_forms(forms), m_table{{}, m_forms, {}, {}}, m_registration(m_table)
    {
    }

  private:
    std::vector<plat::DialogTemplate> m_forms;
    plat::ResourceTable m_table;
    plat::ResourceRegistration m_registration;
};

// A dialog object run modally from a template of its module on the condition dialogs' frame:
// WM_INITDIALOG binds the object to its window and calls initDialog; every later message goes
// to handle, which by default routes it by control id as the frame does.
class ModuleDialog : public cond::ConditionDialog
{
  protected:
    ModuleDialog() : ConditionDialog(nullptr, 0, 0) {}
    // The service, condition kind and topic the frame's help is for.
    ModuleDialog(CoScheduleInterface* service, int kind, int topic) : ConditionDialog(service, kind, topic) {}

    // The result EndDialog gave; -1 when the dialog cannot be made. The dialog is owned by the
    // active window; the template belongs to the module that holds it.
    plat::INT_PTR runModal(const plat::DialogTemplate& form);
    virtual plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

    using ConditionDialog::showHelp;
    static void showHelp(const CoConditionItem& item, int topic);
    bool checked(int id) const { return isChecked(id); }
    void setChecked(int id, bool on) const { setCheck(id, on); }
    // The number in a field; none when it is empty or not a number.
    std::optional<int> number(int id) const;
    // A field for a number of at most `digits` digits, without the input method.
    void numberField(int id, int digits) const;
    // The input method opens in full-width native mode.
    void nativeInput(int id) const { imeNative(id); }

  private:
    plat::INT_PTR dispatch(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) final;
};

// The dialog's information balloon control.
using Balloons = cond::Balloons;

// Ids of the common controls in a kind's item dialog.
struct CommonIds
{
    int nameLabel = 5012;
    int perStaff = 5011;
    int all = 5009;
    int none = 5010;
    int grid = 5008;
    int use = 5007;
    int level = 5006;
    int info = 5018;
    int highIcon = 5020;
    int advanced = 5016;
    int advice = 5023;
    int adviceText = 5030;
};

// Where a kind's item dialog departs from the common rules.
struct CommonRules
{
    bool perStaffMarks = true;        // a click on the per-staff box marks the item modified
    bool allNoneSetAllStaffs = false; // the two staff buttons set AllStaffs first
    bool askWhenReadOnly = false;     // Cancel asks even when read-only
    bool staffRule = false;           // OK checks the staff selection
    int helpTopic = 102;
};

// The help of a kind's dialogs: the item's set (its kind) and the topic.
void showHelp(const CoConditionItem& item, int topic);

// A duty list control's duties, and its list replaced.
std::vector<std::int32_t> dutiesIn(plat::HWND list);
void showDuties(plat::HWND list, const std::vector<std::int32_t>& duties);

// The advice's text when it is plain: nobody concerned, all kept, or nothing kept; none when
// both kept and violated places exist, which each kind words itself.
std::optional<QStringList> plainAdvice(int kept, int violated);
// Staff members an item targets: every staff position when it takes all, else the positions
// whose staff the item includes.
int targetedStaff(const CoConditionItem& item, CoScheduleInterface* service);

class SequenceItemDlg : public ModuleDialog
{
  public:
    // IDOK or IDCANCEL.
    plat::INT_PTR DoModal();

  protected:
    SequenceItemDlg(const plat::DialogTemplate& form, CoConditionItem& edited, bool readOnly,
                    const CommonIds& ids, const CommonRules& rules);

    // The kind's own controls.
    virtual void loadOwn() {}
    // A WM_COMMAND of the kind's own controls; true when handled.
    virtual bool ownCommand(int, int) { return false; }
    // After the user changed the level box or one of the kind's duty lists.
    virtual void ownChanged(int) {}
    virtual void checkOwn(Balloons&) {}
    virtual void saveOwn(CoConditionItem&) {}
    // Name and Memo after OK.
    virtual void buildTexts() {}
    // The advanced settings on the edited item; the standard dialog unless the kind has its own.
    virtual void runAdvanced() = 0;
    // Before Cancel asks: a kind whose typing does not mark the item compares it here.
    virtual void beforeCancel() {}
    virtual void advise() {}

    // EIM_CLEAR, the staff rule and the kind's checks, EIM_SHOW; true when nothing failed.
    bool validate();
    // The dialog's values into an item: use, level, staff selection, then the kind's own.
    virtual void saveInto(CoConditionItem& item);
    // The setting as the dialog shows it, for every analysis button: a clone of the edited item
    // holding the dialog's values, which the analysis may change freely, so that an item being
    // made or changed answers as it would once saved. None when no clone could be made.
    CoItemPtr<CoConditionItem> shownSetting();
    // The shown setting for the advice; none when the values do not validate.
    CoItemPtr<CoConditionItem> adviceClone();
    // The advice box's text, each line ending in CR LF.
    void writeAdvice(const QStringList& lines) const;
    void markModified() { m_edited.SetModified(1); }
    void showHigh() const;

    CoConditionItem& m_edited;
    bool m_readOnly;
    CommonIds m_ids;
    CommonRules m_rules;

  private:
    void initDialog() override;
    bool command(int id, int code) override;
    bool notify(int id, plat::NMHDR* header) override;
    void onOk() override;
    void onCancel() override;
    // Read-only, the advanced settings may still be looked at.
    bool staysLive(int id) const override;
    void staffModeUpdate() const;
    void markAll(int mark);

    const plat::DialogTemplate& m_form;
};

// Texts of the standard advanced dialog that differ between kinds.
struct AdvancedTexts
{
    const char16_t* name = u"この設定の名前(&N):";
    const char16_t* frame = u"条件違反を許容する";
    const char16_t* perStaff = u"一人当たり(&P)";
    const char16_t* total = u"全体で(&T)";
    const char16_t* permitPoint = u"許容回数内でも違反評価ポイントをつける";
    const char16_t* weeks = u"対象とする曜日(&W)";
};

enum : int {
    IDC_ADV_HINT = 5011,
    IDC_ADV_NAME = 5012,
    IDC_ADV_STAFFPERMIT = 5013,
    IDC_ADV_TOTALPERMIT = 5014,
    IDC_ADV_PERMITPOINT = 5015,
    IDC_ADV_WEEKS = 5017,
    IDC_ADV_INFO = 5018,
};

// Ids of the standard advanced dialog's controls; a kind without a weekday box has weeks 0.
struct AdvancedIds
{
    int hint = IDC_ADV_HINT;
    int name = IDC_ADV_NAME;
    int staffPermit = IDC_ADV_STAFFPERMIT;
    int totalPermit = IDC_ADV_TOTALPERMIT;
    int permitPoint = IDC_ADV_PERMITPOINT;
    int weeks = IDC_ADV_WEEKS;
    int info = IDC_ADV_INFO;
};

inline constexpr int kAdvancedItems = 16;
// The standard advanced dialog's controls.
constexpr std::array<plat::DialogItem, kAdvancedItems> advancedItems(const AdvancedTexts& t,
                                                                     const AdvancedIds& ids = {});

// The standard advanced dialog on the edited item. afterSave runs after OK's saving and the
// IsHigh rule (a kind that writes its Memo there).
class SequenceAdvDlg : public ModuleDialog
{
  public:
    SequenceAdvDlg(const plat::DialogTemplate& form, CoConditionItem& edited, int helpTopic,
                   std::function<void(CoConditionItem&)> afterSave = {}, const AdvancedIds& ids = {});
    plat::INT_PTR DoModal();

  private:
    void initDialog() override;
    bool command(int id, int code) override;
    bool notify(int id, plat::NMHDR* header) override;
    void onOk() override { close(); }
    void onCancel() override { close(); }
    void close();

    const plat::DialogTemplate& m_form;
    CoConditionItem& m_edited;
    std::function<void(CoConditionItem&)> m_afterSave;
    AdvancedIds m_ids;
};

} // namespace seqdlg

#include "plugins/conditions/common/SequenceDialogTemplates.h"
