#pragma once
// The common tool that writes the usage log: while its one setting, Output, is on, a line for
// every event of the service, whatever its kind, stage or veto, into the month's file of the
// data folder's "Log" folder. It never vetoes. A line that cannot be written is lost and the
// event goes on; the user is told once, and again only after a line was written meanwhile.
//
// The "Log" folder is made by the first line written once a ward is open: a folder in which no
// ward ever opens, such as one that holds only an empty common folder, gets none. Lines of events
// before that are held, and written with the first one after it.
#include "platform/system/Types.h"
#include "plugins/tools/common/CoToolBase.h"

#include <QDateTime>
#include <QString>

#include <deque>

class CoLogTool final : public ToolObject<CoLogTool>
{
  public:
    enum : int { kKindId = 2 };

    CoLogTool();

    // Entries, listed with and without an open ward (bit 1 as the module has always answered).
    int GetMenuFlags() const override { return 15; }
    // Entry 0: the settings dialog on a copy; after OK the copy is taken over and the common
    // tools are saved, the old settings coming back when that fails. Whether OK was pressed.
    BOOL RunMenu(int entry) override;
    BOOL Assign(const CoTool* other) override;
    BOOL OnScheduleEvent(int kind, int stage, BOOL vetoed, std::intptr_t reserved) override;

    // The line of an event at that time, appended to the month's file (or held while the log
    // folder waits for a ward to open); false when it was lost.
    bool Log(int kind, int stage, const QDateTime& when);

    std::int32_t output = 1;

  protected:
    void SerializeOwn(CoArchive* archive) override;

  private:
    struct HeldLine
    {
        QString path;
        QString text;
    };
    // Writes the held lines in order; false when one was lost.
    bool writeHeld(const QString& dataFolder);
    void reportFailure(const QString& path, plat::DWORD error);

    bool m_failureShown = false;
    std::deque<HeldLine> m_held; // oldest first
};
