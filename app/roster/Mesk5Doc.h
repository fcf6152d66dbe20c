#pragma once
// The roster window's document: the ward the service holds open, seen from the main program.
// It opens the start-up ward, closes the ward, keeps the frame's title to the open ward and
// period, and holds the open ward's display options, colour designs and totals.
// not built yet: the open dialog of the open command is the service's; the tools menu, the
// totals and options dialogs and the editing commands come with the roster view.
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/framework/Document.h"

class ColorSets;
class DayTotals;
class Options;
class StaffTotals;

#include <QString>

class CMesk5Doc : public plat::Document
{
  public:
    CMesk5Doc();
    ~CMesk5Doc() override;

    // Opens the ward the program was started for, at once (the service reports an unknown ward
    // or one in use itself); answers whether a ward is open afterwards.
    bool OpenStartupWard(int sectionId, PackedDate date, BOOL reference);
    // Command 57601: the service's open dialog, preset to the last ward and date.
    void OnFileOpen();
    // Command 57602.
    void OnFileClose();
    // The window title of the open ward ("<ward> 2024年5月"), empty without one.
    QString BuildTitle() const;
    void UpdateTitle();

    // The open ward's objects, replaced by every open (null before the first).
    DayTotals* m_pDayTotals = nullptr;
    StaffTotals* m_pStaffTotals = nullptr;
    Options* m_pOptions = nullptr;
    ColorSets* m_pColorSets = nullptr;

  private:
    void afterOpen();
    void loadWardObjects(int sectionId);
    CoScheduleInterface* schedule() const;
};
