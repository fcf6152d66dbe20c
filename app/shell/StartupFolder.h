#pragma once
// The data folder of a start without arguments when the settings give none the program can open.
// A damaged settings file that was set aside may still name its data folder in its text, and the
// copy of the last whole settings names the one used before; either is opened again when it is a
// data folder. What cannot be taken back is kept as a note in the settings, which the next start
// shows with the new data folder it opens.
#include "platform/system/Types.h"

#include <QString>

#include <functional>
#include <optional>

namespace mesk5 {

struct FolderTakenBack
{
    QString folder;
    plat::DWORD section = 0; // the ward and date of the last whole settings, 0 when unknown
    plat::DWORD date = 0;
};

// The folder to open again after the settings file was set aside as `setAside`: the one the
// damaged file's text still names, else the one of the last whole settings, the first that
// `isDataFolder` accepts. Written into the settings with the ward and date kept with it.
std::optional<FolderTakenBack> takeFolderBack(const QString& setAside,
                                              const std::function<bool(const QString&)>& isDataFolder);

// The note for the next start: why this one found no data folder to open.
void keepStartNote(const QString& text);
// The note a start before kept, removed from the settings; nullopt when there is none.
std::optional<QString> takeStartNote();

} // namespace mesk5
