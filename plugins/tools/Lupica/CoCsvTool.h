#pragma once
// The ward tool that exports the open period's roster as CSV: on demand from its dialog, and
// after every save of the ward that no listener vetoed, when it is enabled. A failed export
// after a save is told in a message box; the tool never vetoes and never changes the roster.
// An output folder outside the data folder is used only when the exporting user confirmed it.
#include "plugins/tools/Lupica/CsvExport.h"
#include "plugins/tools/common/CoToolBase.h"

class CoCsvTool final : public ToolObject<CoCsvTool>
{
  public:
    enum : int { kKindId = 1 };

    CoCsvTool();

    // Entries, listed while a ward is open (bit 1 as the module has always answered).
    int GetMenuFlags() const override { return 7; }
    // Entry 0: the tool dialog, modal; 1.
    BOOL RunMenu(int entry) override;
    BOOL Assign(const CoTool* other) override;
    BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t reserved) override;

    // The export with the tool's settings: does nothing and succeeds while the tool is off.
    // The status text tells the result.
    bool Export();
    // The folder the files go to: a relative folder lies in the data folder.
    QString OutputFolder() const;
    // Whether the output folder lies outside the data folder (climbing out of it with ".." too),
    // where links are taken as the path leads: only its user's own choice is taken there.
    bool FolderOutside() const;
    // Whether this user chose the output folder for this ward: a folder inside the data folder
    // always counts, one outside only as this user's own settings keep it (ConfirmFolder). Any
    // member may write the ward's tool settings, so they alone never send a file outside.
    bool FolderConfirmed() const;
    // Keeps the output folder in this user's own settings as chosen for this ward of this data
    // folder; false when there is no ward or the settings could not be written.
    bool ConfirmFolder() const;

    bool enabled = false;
    bool staffName = true;
    bool staffCode = false;
    int dutyStyle = 1; // 1 symbol, 2 name, 3 code
    // As typed or stored: a folder inside the data folder is stored relative to it, so that a
    // data folder copied or carried elsewhere exports into its own folder.
    QString folder;
    // The result of the last export; not stored.
    QString status;

  protected:
    // An empty folder becomes the data folder's "StandardCSV".
    void AttachOwn() override;
    void SerializeOwn(CoArchive* archive) override;

  private:
    QString dataFolder() const;
    QString storedFolder() const;
    // The key of this user's settings that keeps the ward's confirmed folders, one value per
    // data folder; empty without a ward.
    QString confirmedKey() const;
};
