// Appends to the usage log as a program instance does: LogWriter <data folder> <name> <count>
// appends `count` lines to this month's file, with `name` as the computer and the line's number
// as the stage, so a test can tell every line apart. Prints how many lines were lost.
#include "core/interfaces/CoScheduleListener.h"
#include "plugins/tools/Zennor/UsageLog.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const int count = std::atoi(argv[3]);
    int lost = 0;
    for (int i = 0; i < count; ++i) {
        const QDateTime when = QDateTime::currentDateTime();
        const QString line = usagelog::line(when, SEV_SAVE, i, name, usagelog::userName());
        lost += usagelog::append(usagelog::logFile(folder, when), line) ? 0 : 1;
    }
    std::printf("%d\n", lost);
    return lost == 0 ? 0 : 1;
}
