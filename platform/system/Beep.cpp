#include "platform/system/Beep.h"

#include <QApplication>

namespace plat {

namespace {

std::vector<UINT>& log()
{
    static std::vector<UINT> l;
    return l;
}

} // namespace

BOOL MessageBeep(UINT type)
{
    log().push_back(type);
    // A process without windows (a tool, a test of files) has no display to ring.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::beep();
    return TRUE;
}

const std::vector<UINT>& beeps()
{
    return log();
}

void clearBeeps()
{
    log().clear();
}

} // namespace plat
