#pragma once
// Paths inside the data folder. Data folders come from systems whose file names ignore case,
// so a folder named in a data file is found whatever the case of its name on disk.
#include <QString>

namespace svc {

// A folder name read from a data file may only name one folder inside its parent.
bool isPlainFolderName(const QString& name);

// parent + "/" + name, with the name as the folder on disk spells it when only its case differs.
QString folderPath(const QString& parent, const QString& name);

// An existing folder that holds a "common" folder.
bool isDataFolder(const QString& path);

} // namespace svc
