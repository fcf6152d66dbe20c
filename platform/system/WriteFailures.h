#pragma once
// Files of one kind written in a row, each skipped when it cannot be written, the rest going on.
// What failed is gathered by folder and cause, so that the user reads each once: a folder the user
// may not write or a full disk stops every file there alike, while each odd thing another user
// put at a file's name is a cause of its own, named. A folder that cannot be made or opened stops
// all of its files at once, and is named itself.
#include "platform/system/Types.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace plat {

class WriteFailures
{
  public:
    // Records that path could not be written for the system error code, taking its text now, while
    // the thread's refused path (Refusal.h) is the one this failure met.
    void add(const QString& path, DWORD code);
    // Records that the folder the files go into could not be opened, its last level made where it
    // was missing, for the system error code: none of them was written there. A cause that names
    // where it stands (a link, something else in the folder's place, the data folder moved, told
    // once: SharedFolder.h) names the folder; for any other the folder is named here.
    void addFolder(const QString& folder, DWORD code);

    // One text per folder and cause, in the order first met: what (e.g. "勤務の画像"), the first
    // file that failed there for it and how many more did, or the folder that failed, and the cause.
    QStringList texts(const QString& what) const;

  private:
    struct Cause
    {
        QString folder;
        QString why;
        QString first; // empty for the folder itself
        int more = 0;
        QString folderFailed; // what is said of the folder itself, before its cause
    };
    std::vector<Cause> m_causes;
};

} // namespace plat
