#pragma once
// Help requests become addresses of help pages shown in the desktop's browser. The pages are
// found by the help-topic table: a request's kind (16 the program's dialogs, 17 the core
// library's settings dialogs, 18 the condition modules, 19 the paper module) and id select an
// index page and a page beside it, appended to the help base address as "?Index=...&Right=...".
// The base address is the registry value HelpFile, or the pages installed beside the program.
#include "platform/dialogs/Dialog.h"

#include <QString>

#include <functional>
#include <span>

namespace mesk5 {

struct HelpTopic
{
    int kind;
    int id;
    const char16_t* index; // null: none
    const char16_t* right; // null: none
};

std::span<const HelpTopic> helpTopicTable();
// The page part of a request: the last matching row's index and right page; empty for none.
QString helpPage(const plat::HELPINFO& request);

class HelpLauncher
{
  public:
    // Shows an address; false when it cannot even try. A launch that fails later, however it
    // fails, calls `failed` from the event loop. Tests replace it by a recorder.
    using Opener = std::function<bool(const QString& address, const std::function<void()>& failed)>;
    static void setOpener(Opener opener);
    // The desktop's browser, through the desktop's opener.
    static Opener desktopOpener();
    // The desktop opener's launches not yet ended (a browser it runs in the foreground included).
    static int launchesUnderway();
    // What a help request that nothing showed tells the user: that, and where the pages are.
    static QString unshownText(const QString& address);

    // The pages installed beside the program (help/index.html).
    static QString builtInBase();
    // The product page shown by command 187.
    static QString webPage();
    // HelpFile of the program's registry key; empty when missing or not text.
    static QString storedBase();

    // request null: no page; command 0 a page, 186 the base alone, 187 the product page.
    // A page that is not among the installed pages gives the base alone, never a broken address.
    static QString address(const plat::HELPINFO* request, int command);
    // A page nothing could show is reported in a message box owned by `owner`, also when the
    // launch fails later; false when it failed at once.
    static bool show(const plat::HELPINFO* request, int command, plat::HWND owner = nullptr);

    // A frame's WM_HELP: F1 on a menu item is kept in `deferred` and shown by the command
    // `deferredCommand`, posted to the frame, once the menu has closed; any other request at once.
    static void frameHelp(plat::HWND frame, plat::LPARAM lParam, plat::HELPINFO& deferred, plat::UINT deferredCommand);
    static constexpr int kMenuItem = 2;
};

} // namespace mesk5
