#pragma once
// The roster window's document: the ward the service holds open, seen from the main program.
// It opens, saves, saves temporarily and closes wards through the service, runs the service's
// settings dialogs, keeps the frame's title to the open ward and period, holds the open ward's
// display options, colour designs, totals and violation marks, and tells its views what
// changed by the update hints below.
#include "app/roster/CoViolationIndex.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/framework/Document.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class ColorSets;
class PreviewCheck;
class CoCollection;
class CoConditionSet;
class CoRequestSetInterface;
class CoSection;
class DayTotals;
class Options;
class StaffTotals;

namespace plat {
class Frame;
}

// Update hints sent to every view.
enum RosterHint : plat::LPARAM {
    HINT_ALL = 0,
    HINT_OPEN = 1,
    HINT_DUTIES = 2,
    HINT_GROUPS = 3,
    HINT_STAFF = 4,
    HINT_CLOSE = 5,
    HINT_DAYTOTALS = 6,
    HINT_STAFFTOTALS = 7,
    HINT_OPTIONS = 8,
    HINT_CALENDAR = 9,
    HINT_STAFFORDER = 10,
    HINT_STAFFGROUPS = 11,
    HINT_CALCSTART = 12,
    HINT_CALCEND = 13,
    HINT_VIOLATIONS = 14,
    // The condition window changed conditions (the wishes among them).
    HINT_CONDITIONS = 15,
    // An automatic run's preview or its marks changed: views repaint what differs from the last.
    HINT_PREVIEW = 16,
};

class CMesk5Doc : public plat::Document
{
  public:
    CMesk5Doc();
    ~CMesk5Doc() override;

    // Opens the ward the program was started for, at once (the service reports an unknown ward
    // or one in use itself), between the open's begin and end events as the open command does;
    // a listener's veto at the begin keeps the ward closed. Answers whether a ward is open
    // afterwards.
    bool OpenStartupWard(int sectionId, PackedDate date, BOOL reference);
    // Command 57601: the service's open dialog, preset to the last ward and date.
    void OnFileOpen();
    // Command 57602.
    void OnFileClose();
    // Command 57603; true when the roster was written (a temporary roster through its dialog).
    bool OnFileSave();
    // Command 57604; true when the save dialog wrote the roster.
    bool OnTemporarySave();
    // Why a save cannot be made now, for the user; empty when it can or no ward is open.
    QString WhySaveRefused() const;
    // Before the ward closes or the program exits: the automatic-scheduling window's questions,
    // then the save questions; true ends the window's run, false keeps the ward, the program and
    // the window's results.
    bool SaveModified();

    BOOL IsModified() const;
    BOOL IsCalculating() const;
    // The automatic-scheduling window's engine is paused.
    BOOL IsCalculationPaused() const;
    // Command 149 (F5): starts the ward's engine in the automatic-scheduling window, or asks to
    // stop the one that runs.
    void OnAutoSchedule();
    // The text of the save question: the modified parts, one a line.
    QString BuildAskSaveText() const;
    // The window title of the open ward ("<ward> 2024年5月"), empty without one.
    QString BuildTitle() const;
    void UpdateTitle();
    // The current period's requested-duty set when in use, else null.
    CoConditionSet* FindRequestSet();
    // The wish operations of the set FindRequestSet last found; null without one.
    CoRequestSetInterface* RequestWishes() const { return m_pRequestWishes; }

    // Frame placements kept in the options: kind 0 main, 1 condition, 2 violation frame.
    void RestoreFramePlacement(int kind, plat::Frame& frame);
    void SaveFramePlacement(int kind, const plat::Frame& frame);
    void SaveFramePlacements();
    // Command 179: hides the duty palette when it is shown, else shows it.
    void OnDutyPalette();
    // The Edit menu's add and delete staff items for wards without a staff master.
    void UpdateStaffMenu(const CoSection* section);
    // The Tools menu from the common tools and, with a ward open, the ward's tools: at most nine
    // entries are shown, every entry is kept in m_arrTools.
    void BuildToolsMenu();
    // Commands 166 to 175: the entry's tool runs it while the other windows are disabled.
    void OnToolCommand(plat::UINT id);
    struct ToolEntry
    {
        BOOL common;
        int toolId;
        int entry;
    };
    std::vector<ToolEntry> m_arrTools;

    // Removes the staff members from the order in that order; the violation marks go with
    // them, since they are keyed by order positions. True when at least one was removed.
    bool DeleteStaff(const std::vector<int>& staffIds);
    // Command 146: finds staff of other wards and appends them to the staff order, in a ward
    // without a staff master.
    void OnAddStaff();
    // Command 145: the members chosen in the delete dialog leave the staff order after OK.
    void OnDeleteStaff();
    // Command 148: the calendar at the first day of the roster's selection.
    void OnCalendar();
    // The calendar dialog at that day (0: the current period's first day); the violation marks
    // go and the views follow when day information was written.
    void EditCalendar(PackedDate date);
    // Command 185: the display-options sheet on the live options, which are saved after OK and
    // restored from a copy otherwise.
    void OnDisplayOptions();
    // Command 220.
    void OnClearViolations();
    // Counts the violations of the current period's conditions into the marks; interactive,
    // the pre-run tests come first and "no violation" is told with `owner` as the parent. TRUE
    // when violations were found, or the marks are switched off (nothing counted); FALSE for
    // none, a failed test, or no ward or staff.
    BOOL CheckRoster(BOOL interactive, int ownerKind, plat::HWND owner);
    // The violations of the roster the service shows (its own or a preview) per level, counted as
    // the violation window counts them: entries of the current period, hints and allowed ones
    // left out. Touches no marks.
    std::array<int, 3> CountPeriodViolations() const;
    // The marks of an automatic run's preview, counted a few condition items at a time so that
    // the windows go on between the steps: a step counts until `millis` have passed. When the
    // last step is done the marks are built and HINT_PREVIEW sent. Starting again, a check of
    // the whole roster or clearing the marks drops a check under way. Without marks to show
    // (the options switch them off) the start clears them at once and nothing is pending.
    void BeginPreviewCheck();
    // True when the check is complete (or there was none).
    bool StepPreviewCheck(int millis);
    bool PreviewCheckPending() const { return m_pPreviewCheck != nullptr; }
    void DropPreviewCheck();

    // A service settings dialog between the modal-state pair; true on OK.
    bool RunSettingsDialog(int kind, std::intptr_t a1, std::intptr_t a2 = 0);
    // Command 163 and the roster's staff column: the staff dialog at that staff member.
    void EditStaff(int staffId);
    // Commands 181 and 182 (id 0) and the roster's totals: the totals dialog on a copy of the
    // ward's totals, starting at that total; the copy is saved and taken over on OK.
    void EditDayTotals(int id);
    void EditStaffTotals(int id);
    // Command 247: the engine selection on a copy of the ward's engines, saved after OK.
    void OnSelectEngine();
    // Command 153: the settings dialog of the engine in use; the engines are saved after OK.
    void OnEngineSettings();

    // Any change but the marks' own ends a preview check under way.
    void UpdateAllViews(RosterHint hint)
    {
        if (hint != HINT_VIOLATIONS && hint != HINT_PREVIEW)
            DropPreviewCheck();
        updateAllViews(nullptr, hint);
    }
    CoScheduleInterface* schedule() const;
    CoSection* currentSection() const;

    // The open ward's objects, replaced by every open (null before the first).
    CoConditionSet* m_pRequestSet = nullptr;
    DayTotals* m_pDayTotals = nullptr;
    StaffTotals* m_pStaffTotals = nullptr;
    Options* m_pOptions = nullptr;
    CoViolationIndex m_violations;
    ColorSets* m_pColorSets = nullptr;

  private:
    CoRequestSetInterface* m_pRequestWishes = nullptr;
    std::unique_ptr<PreviewCheck> m_pPreviewCheck;

    void registerCommands();
    void registerEngineCommands();
    void registerDialogCommands();
    void registerAutoScheduleCommands();
    void registerToolCommands();
    // The automatic-scheduling window before the ward closes or another opens: false when the
    // user keeps the run or its results. Ends nothing: endCalc, or keepCalcResults when a later
    // question keeps the ward.
    bool queryEndCalc();
    void keepCalcResults();
    void endCalc();
    // SaveModified's questions without the end: a later cancel calls keepCalcResults.
    bool mayClose();
    // Runs `open`, a dialog that may open another ward: just before the chosen ward opens, the
    // automatic-scheduling window's run ends and the windows showing the old ward let go of it
    // (letGoOfWard); the run's results come back when the ward stays.
    BOOL endCalcAsWardOpens(const std::function<plat::BOOL()>& open);
    void letGoOfWard();
    // The selection dialog replaces the ward's engine objects: the window takes the new one.
    void reselectEngine();
    void afterOpen(bool withDialog);
    void loadWardObjects(int sectionId);
    // Places the duty palette where the ward's options keep it and shows it when they say so.
    void placePalette();
    void hidePalette();
    // The save question before another ward opens, the ward closes or the program ends: false
    // when the user cancelled or a save they asked for did not happen.
    bool askSave();
    // A ward-level settings dialog: the violation marks go and the hint follows an OK.
    void runWardDialog(int kind, RosterHint hint, std::intptr_t a2 = 0);
    void runCommonDialog(int kind);
    void editTotals(CoCollection* held, int mode, int id, RosterHint hint);
    plat::HWND mainWindow() const;
};
