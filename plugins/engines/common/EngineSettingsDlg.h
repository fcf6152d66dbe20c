#pragma once
// The engines' settings dialog "ＧＡの設定": edits of digits and check boxes bound to the settings
// of a copy of the engine. Every change the user makes marks the copy modified; OK checks the
// lower limits, reports each field below its limit with a balloon and stays open, or stores the
// values into the copy and closes. Cancel asks before dropping changes, unless read-only, where
// OK is disabled and, when the automatic-scheduling window holds the ward, a line below says so. Each module
// gives its form (template and fields); Modify runs it on a clone.
#include "core/model/CoTypes.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/Resources.h"

#include <climits>
#include <functional>
#include <vector>

class CoEngine;

namespace settings {

// Ids of the forms.
enum : int { IDD_SETTINGS = 9, IDC_INFO = 3010 };

constexpr int kNoMinimum = INT_MIN;

// One setting: an edit of digits (digits > 0) or a check box (digits 0).
struct Field
{
    int id;
    int digits;
    int minimum; // kNoMinimum: any number
    std::function<int()> get;
    std::function<void(int)> set;
};

// The forms of the two population searches and of the worst-cell search.
const plat::DialogTemplate& geneticForm();
const plat::DialogTemplate& worstCellForm();
// Control ids of the forms.
enum : int {
    IDC_RETRY = 4000,
    IDC_SEED = 4001,
    IDC_POPULATION = 4002,
    IDC_ISLAND = 4003,
    IDC_COMPLETEMAX = 4004,
    IDC_NONSTOP = 3000,
    IDC_KORNAT_CALCNUM = 4002,
    IDC_KORNAT_SEED = 4000,
    IDC_KORNAT_NONSTOP = 4003,
    IDC_KORNAT_VIEWNODUTY = 4001,
};

class EngineSettingsDlg
{
  public:
    // fields: in the order OK checks and stores them; they act on edited, which the dialog
    // marks modified on every change.
    EngineSettingsDlg(const plat::DialogTemplate& form, CoEngine& edited, std::vector<Field> fields,
                      BOOL readOnly);
    // IDOK or IDCANCEL; -1 when the dialog cannot be made.
    plat::INT_PTR DoModal(plat::HWND parent);

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void ok();
    void cancel();
    int number(int id) const;

    const plat::DialogTemplate& m_form;
    CoEngine& m_edited;
    std::vector<Field> m_fields;
    BOOL m_readOnly;
    bool m_loading = false;
    plat::HWND m_dlg = nullptr;
    plat::HWND m_info = nullptr;
};

// Modify of an engine: the form runs on a clone; after OK the clone goes into the engine.
// clearClone: the clone starts unmodified; markAfterOk: the engine is marked modified after OK.
// makeFields binds the form's fields to the clone. 1 after OK, 0 otherwise.
BOOL modifyEngine(CoEngine& engine, const plat::DialogTemplate& form,
                  const std::function<std::vector<Field>(CoEngine& clone)>& makeFields, plat::HWND parent,
                  BOOL readOnly, bool clearClone, bool markAfterOk);

} // namespace settings
