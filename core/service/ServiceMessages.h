#pragma once
// The core library's message boxes and error texts, shared by the service and the controls.
#include "core/model/CoTypes.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/ShownPath.h"

#include <QString>

#include <functional>

// Message-box styles and the ids of the pressed buttons, as the platform has them.
using plat::IDABORT;
using plat::IDCANCEL;
using plat::IDIGNORE;
using plat::IDNO;
using plat::IDOK;
using plat::IDRETRY;
using plat::IDYES;
using plat::MB_ABORTRETRYIGNORE;
using plat::MB_ICONASTERISK;
using plat::MB_ICONEXCLAMATION;
using plat::MB_ICONHAND;
using plat::MB_ICONQUESTION;
using plat::MB_OK;
using plat::MB_OKCANCEL;
using plat::MB_RETRYCANCEL;
using plat::MB_YESNO;
using plat::MB_YESNOCANCEL;

namespace svc {

// The caption of every message box of the system.
inline const QString kProductName = QStringLiteral("Dorvane");

// Shows a modal message box and answers the pressed button's id: the system's own message box,
// or a handler in its place that tests set to record and answer the boxes (it sees the style as
// given).
using MessageBoxHandler =
    std::function<int(plat::HWND parent, const QString& text, const QString& caption, plat::UINT style)>;
// A null handler brings back the platform's message box.
void setMessageBoxHandler(MessageBoxHandler handler);
int messageBox(plat::HWND parent, const QString& text, const QString& caption, plat::UINT style);

// What a save of a ward open for reference is answered: the files belong to the ward's holder.
inline const QString kReferenceSave = QStringLiteral("参照モードで開いているため保存できません。");

// What is said of a folder that holds no data folder's common folder.
inline QString notDataFolderText(const QString& path)
{
    return plat::ShownPath(path) + QStringLiteral("は\nDorvaneのデータフォルダではありません");
}

// While one lives, every refusal of a folder moved away from its path is told, not only the
// first: the user asked for what it refuses (a save, a dialog), and learns why nothing happened.
class TellingEveryMove
{
  public:
    TellingEveryMove();
    ~TellingEveryMove();
    TellingEveryMove(const TellingEveryMove&) = delete;
    TellingEveryMove& operator=(const TellingEveryMove&) = delete;
};
bool tellsEveryMove();

// A string of the core library's table; a null text for an id it does not hold.
QString coreString(plat::UINT id);

// The text ShowErrorMessage shows for a code and an optional detail.
QString errorMessageText(DWORD code, const QString& detail);

// What a save does after it waited in vain for a file that others hold.
enum class InUse {
    Other,  // the error is another one: the caller shows it
    Retry,  // the user asked to try again
    Cancel, // the user gave up; nothing more is shown
};
// Asks whether to try again when the error is the sharing violation, naming the file.
InUse askWhenInUse(DWORD error, const QString& path);

} // namespace svc

// The error display of the core library: system error texts and the data-file codes.
int ShowErrorMessage(DWORD code, const QString& detail = QString());
int ServiceMessageBox(plat::HWND parent, const QString& text, plat::UINT style);

int ServiceMessageBoxId(plat::HWND parent, plat::UINT stringId, plat::UINT style);

// Whether the platform offers what the controls ask for at a level (1, 2 and 3 are the three
// platform generations the controls know); this platform offers all three.
BOOL CheckOsVersion(int level);
// Asks the platform to track the mouse for the window (a leave report with TME_LEAVE), with a
// hover time of 0.
BOOL TrackMouse(plat::HWND window, DWORD flags);
