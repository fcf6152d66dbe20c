#pragma once
// The roster window's document: the ward the service holds open, seen from the main program.
// It opens the start-up ward, closes the ward, and keeps the frame's title to the open ward
// and period.
// not built yet: the open dialog of the open command is the service's, and the per-ward
// objects (display options, totals), the tools menu and the editing commands come with the
// roster view.
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/framework/Document.h"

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

  private:
    void afterOpen();
    CoScheduleInterface* schedule() const;
};
