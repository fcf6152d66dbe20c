// A second process for the message box tests, started on the screens of an offscreen
// configuration: shows the platform's box ("platform") or the system's own ("core") with a long
// path over an owner window at x,y and prints the box's rectangle and its text's lines as
// "box LEFT TOP RIGHT BOTTOM LINES".
#include "core/controls/CoMsgBoxDlg.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/windows/Window.h"

#include <QApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

using namespace plat;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString kind = QString::fromLocal8Bit(argv[1]);
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"Vantor Box Owner";
    RegisterClass(&wc);
    HWND owner =
        CreateWindowEx(0, u"Vantor Box Owner", u"勤務表", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       std::atoi(argv[2]), std::atoi(argv[3]), 600, 400, nullptr, nullptr, nullptr, nullptr);
    RECT box{};
    LRESULT lines = 0;
    const int textId = kind == u"core" ? IDC_MSGBOX_TEXT : kMessageBoxTextId;
    setModalHook([&](HWND dialog) {
        GetWindowRect(dialog, &box);
        lines = SendDlgItemMessage(dialog, textId, EM_GETLINECOUNT, 0, 0);
        EndDialog(dialog, IDOK);
    });
    const QString folder = QStringLiteral("/home/yamada.hanako/.config/Dorvane-settings-kept-by-the-dotfile-"
                                          "manager/profiles/ward-east-3");
    const QString text =
        QStringLiteral("設定ファイル「%1/Registry.json」が壊れていたため、「%1/"
                       "Registry.json.damaged-20261217-050650」に移しました。設定は初期の状態か"
                       "ら始まります。")
            .arg(folder);
    if (kind == u"core")
        runMessageBox(owner, text, QStringLiteral("Dorvane"), MB_OK | MB_ICONEXCLAMATION);
    else
        messageBox(owner, text, QStringLiteral("Dorvane"), MB_OK | MB_ICONEXCLAMATION);
    setModalHook(nullptr);
    DestroyWindow(owner);
    std::printf("box %d %d %d %d %d\n", int(box.left), int(box.top), int(box.right), int(box.bottom),
                int(lines));
    return 0;
}
