/*
 * Turns error codes and string ids into the texts the services show, and sends the message boxes
 * built here through one replaceable handler. The global functions at the end add the product name
 * as caption and pass on to svc::messageBox, which prefers an installed handler to the built-in
 * box. A count per thread, raised and lowered by a scope object, decides whether a moved folder is
 * reported again.
 */
#include "core/service/ServiceMessages.h"

#include "core/controls/CoMsgBoxDlg.h"

#include "platform/windows/Input.h"

#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

namespace svc {
namespace {

// Created on first use, so a handler can be installed even while other static objects are still
// being set up.
MessageBoxHandler& handler()
{
    static MessageBoxHandler current;
    return current;
}

// Texts and details are composed in a buffer of this many characters, terminator included.
constexpr qsizetype kMessageCapacity = 512;

// A count rather than a flag, so that when scopes are nested the end of the inner one leaves the
// outer in force.
thread_local int tellingEveryMove = 0;

} // namespace

TellingEveryMove::TellingEveryMove()
{
    ++tellingEveryMove;
}

TellingEveryMove::~TellingEveryMove()
{
    --tellingEveryMove;
}

bool tellsEveryMove()
{
    return tellingEveryMove > 0;
}

void setMessageBoxHandler(MessageBoxHandler newHandler)
{
    handler() = std::move(newHandler);
}

// The handler must return the id of the chosen button, since callers such as askWhenInUse compare
// it with IDRETRY.
int messageBox(plat::HWND parent, const QString& text, const QString& caption, plat::UINT style)
{
    if (handler())
        return handler()(parent, text, caption, style);
    return runMessageBox(parent, text, caption, style);
}

QString coreString(plat::UINT id)
{
    switch (id) {
    case 2019:
        return QStringLiteral("未入力です");
    case 2020:
        return QStringLiteral("設定が変更されましたが保存せずに終了しますか？");
    case 2021:
        return QStringLiteral("未設定です");
    case 2022:
        return QStringLiteral("スタッフが選択されていません");
    case 2023:
        return QStringLiteral("未選択です");
    case 2024:
        return QStringLiteral("対象でも対象外でもないスタッフがいます");
    case 2025:
        return QStringLiteral("不明な勤務があります");
    case 2026:
        return QStringLiteral("不明なユニットです");
    case 2027:
        return QStringLiteral("不明なグループがあります");
    case 2028:
        return QStringLiteral("不明なスタッフです");
    default:
        return QString();
    }
}

// Codes below 0x20000000 get the system's text, the listed archive codes their own. An unknown
// code has no text, so the detail stands alone.
QString errorMessageText(DWORD code, const QString& detail)
{
    QString text;
    if (code < 0x20000000u)
        text = plat::errorText(code);
    else if (code == ARCERR_BADHEADER)
        text = QStringLiteral("ヘッダがありません。\nまたは、Dorvaneファイルではありません。");
    else if (code == ARCERR_FILEID)
        text = QStringLiteral("ファイルＩＤが違います。");
    else if (code == ARCERR_CORRUPT)
        text = QStringLiteral("データが壊れています。");
    else if (code == ARCERR_NOSECTION)
        text = QStringLiteral("病棟がありません。");
    text.truncate(kMessageCapacity - 1);
    if (!text.isEmpty() && !detail.isEmpty())
        text += u'\n' + detail;
    else if (text.isEmpty())
        text = detail;
    // Joining can exceed the limit again: 505 characters, a line break and a detail of 20 make 526
    // and are cut to 511, leaving 5 of the detail.
    text.truncate(kMessageCapacity - 1);
    return text;
}

// Only a sharing violation asks the user; Other tells the caller to handle the error itself.
InUse askWhenInUse(DWORD error, const QString& path)
{
    if (error != plat::ERROR_SHARING_VIOLATION)
        return InUse::Other;
    const QString text = QStringLiteral("ファイル「%1」は他のユーザーが使用中です。\n再試行しますか？")
                             .arg(plat::ShownPath(path));
    return messageBox(nullptr, text, kProductName, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY
               ? InUse::Retry
               : InUse::Cancel;
}

} // namespace svc

// TellOfMove is consulted only for ERROR_FILE_INVALID. A suppressed message returns IDOK, as if
// the user had confirmed it.
int ShowErrorMessage(DWORD code, const QString& detail)
{
    // Work nobody asked for stays quiet about a move the user was told of.
    if (code == plat::ERROR_FILE_INVALID && !plat::TellOfMove() && !svc::tellsEveryMove())
        return IDOK;
    return svc::messageBox(nullptr, svc::errorMessageText(code, detail), svc::kProductName,
                           MB_OK | MB_ICONEXCLAMATION);
}

int ServiceMessageBox(plat::HWND parent, const QString& text, plat::UINT style)
{
    return svc::messageBox(parent, text, svc::kProductName, style);
}

int ServiceMessageBoxId(plat::HWND parent, plat::UINT stringId, plat::UINT style)
{
    return ServiceMessageBox(parent, svc::coreString(stringId), style);
}

BOOL CheckOsVersion(int level)
{
    return level >= 1 && level <= 3 ? 1 : 0;
}

BOOL TrackMouse(plat::HWND window, DWORD flags)
{
    plat::TRACKMOUSEEVENT tme;
    tme.dwFlags = flags;
    tme.hwndTrack = window;
    tme.dwHoverTime = 0;
    return plat::TrackMouseEvent(&tme);
}
