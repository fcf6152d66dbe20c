#pragma once
// The ward tool that exports the open period's roster as CSV: on demand from its dialog, and
// after every save of the ward that no listener vetoed, when it is enabled. A failed export
// after a save is told in a message box; the tool never vetoes and never changes the roster.
// An output folder outside the data folder is used only when the exporting user confirmed it, and
// only while its path leads to the folder confirmed. The confirmation is kept in the user's own
// settings and taken only while nobody else may write them (Registry.h).
#include "platform/system/ChosenFolder.h"
#include "plugins/tools/Lupica/CsvExport.h"
#include "plugins/tools/common/CoToolBase.h"

#include <optional>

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
    // where only its user's own choice is taken, reached as ChosenFolder.h says.
    bool FolderOutside() const;

    // How this user chose the output folder for this ward. Any member may write the ward's tool
    // settings, so they alone never send a file outside the data folder.
    enum class Choice {
        Confirmed,   // inside the data folder, or this user's own settings keep it (ConfirmFolder)
                     // and its path leads to the folder kept with it, or none was kept yet (a
                     // confirmation from before the folder was there, or before identities were kept)
        Unconfirmed, // outside, and not kept for this ward of this data folder
        Changed,     // kept, but its path leads to another folder now, or to none, or the identity
                     // kept with it is damaged
        Refused,     // outside, and its path cannot be taken (a link others may change, something
                     // other than a folder on the way), or no confirmation can be kept from others
                     // (they may write the folder of the user's settings file); out: why says so
        Untrusted,   // outside, and others may write this user's settings file, or could when what it
                     // holds was written, so nothing it keeps is taken for this user's choice; out:
                     // why says so
    };
    Choice FolderChoice(QString* why = nullptr) const;
    bool FolderConfirmed() const { return FolderChoice() == Choice::Confirmed; }
    // Keeps the output folder in this user's own settings as chosen for this ward of this data
    // folder, with the identity of the folder its path leads to when one stands there (else the
    // first export that writes there keeps it). A settings file others may write is first made
    // the user's alone, and every folder it kept for the CSV tool is dropped with it, as any of them
    // may be another's choice. False when there is no ward or the settings could not be written,
    // when the path cannot be taken, and when others may put another settings file in place of the
    // user's (its folder lets them); out: why, in those last two cases only.
    bool ConfirmFolder(QString* why = nullptr) const;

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
    // The output folder as this user confirmed it for the ward of this data folder.
    struct Confirmation
    {
        bool kept = false;                            // the settings keep the output folder
        std::optional<plat::FolderIdentity> identity; // nullopt: none kept yet
        QString distrust;                             // not empty: why nothing the settings keep is taken
        bool folderAtFault = false; // others may put another settings file in place of the user's
    };

    QString dataFolder() const;
    QString storedFolder() const;
    // The key of this user's settings that keeps the ward's confirmed folders, one value per
    // data folder; empty without a ward.
    QString confirmedKey() const;
    // This user's confirmation of the output folder as the settings keep it.
    Confirmation confirmation() const;
    // Keeps the identity of the confirmed folder, or none; whether the settings took it.
    bool keepIdentity(const std::optional<plat::FolderIdentity>& identity) const;
};
