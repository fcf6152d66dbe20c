#include "platform/system/Beep.h"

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
