#pragma once
// The core library's message boxes and error texts, shared by the service and the controls.
#include "core/model/CoTypes.h"

#include <QString>

#include <functional>

namespace plat {
class Window;
}

// Message-box styles and the ids of the pressed buttons.
enum : plat::UINT {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONASTERISK = 0x40,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

namespace svc {

// The caption of every message box of the system.
inline const QString kProductName = QStringLiteral("Dorvane");

// Shows a modal message box and answers the pressed button's id. Until the platform has a
// message box of its own the boxes go through this handler; tests script it.
using MessageBoxHandler =
    std::function<int(plat::Window* parent, const QString& text, const QString& caption, plat::UINT style)>;
// A null handler brings back the default, which shows nothing and answers the button that
// changes nothing (OK, Cancel, No or Abort).
void setMessageBoxHandler(MessageBoxHandler handler);
int messageBox(plat::Window* parent, const QString& text, const QString& caption, plat::UINT style);

// A string of the core library's table; a null text for an id it does not hold.
QString coreString(plat::UINT id);

// The text ShowErrorMessage shows for a code and an optional detail.
QString errorMessageText(DWORD code, const QString& detail);

} // namespace svc

// The error display of the core library: system error texts and the data-file codes.
int ShowErrorMessage(DWORD code, const QString& detail = QString());
int ServiceMessageBox(plat::Window* parent, const QString& text, plat::UINT style);

int ServiceMessageBoxId(plat::Window* parent, plat::UINT stringId, plat::UINT style);

// Whether the platform offers what the controls ask for at a level (1, 2 and 3 are the three
// platform generations the controls know); this platform offers all three.
BOOL CheckOsVersion(int level);
// Asks the platform to track the mouse for the window (a leave report with TME_LEAVE), with a
// hover time of 0.
BOOL TrackMouse(plat::Window* window, DWORD flags);
