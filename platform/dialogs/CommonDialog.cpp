#include "platform/dialogs/CommonDialog.h"

namespace plat {

namespace {
DWORD& lastError()
{
    static DWORD code = 0;
    return code;
}
} // namespace

DWORD CommDlgExtendedError()
{
    return lastError();
}

namespace detail {
void setCommDlgError(DWORD code)
{
    lastError() = code;
}
} // namespace detail

} // namespace plat
