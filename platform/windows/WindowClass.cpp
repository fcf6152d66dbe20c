/*
 * Keeps one process-wide table of window classes, which registration fills, unregistration trims
 * and lookups read, each going through the same case-folded key. An entry is a shared, read-only
 * copy of the caller's record, so whoever holds the pointer keeps that class's data after its name
 * is replaced or erased.
 */
#include "platform/windows/WindowClass.h"

#include "platform/system/SysError.h"

#include <map>

namespace plat {

namespace {

struct Registry
{
    std::map<QString, std::shared_ptr<const WindowClassInfo>> classes;
    WORD nextAtom = 0xC000;
};

Registry& registry()
{
    static Registry r;
    return r;
}

QString key(const QString& name)
{
    return name.toCaseFolded();
}

} // namespace

WORD RegisterClass(const WNDCLASS* wc)
{
    // An empty name counts as missing, and extra bytes must lie within 0 to 40000; a refusal
    // leaves the table untouched.
    if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 ||
        wc->cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto info = std::make_shared<WindowClassInfo>();
    info->name = QString::fromUtf16(wc->lpszClassName);
    info->style = wc->style;
    info->proc = wc->lpfnWndProc;
    info->windowExtra = wc->cbWndExtra;
    info->instance = wc->hInstance;
    info->icon = wc->hIcon;
    info->cursor = wc->hCursor;
    if (wc->hbrBackground) {
        info->hasBackground = true;
        info->background = *wc->hbrBackground;
    }
    Registry& r = registry();
    // "Button" and "BUTTON" fold to one key, so the second registration takes the first one's
    // place.
    r.classes[key(info->name)] = std::move(info);
    // Numbers run from 0xC000 to 0xFFFE, after which each call returns 0xC000: a sign of success,
    // not a unique key.
    return r.nextAtom == 0xFFFF ? WORD(0xC000) : r.nextAtom++;
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE)
{
    if (!className)
        return FALSE;
    if (registry().classes.erase(key(QString::fromUtf16(className))) == 0) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

std::shared_ptr<const WindowClassInfo> findWindowClass(const QString& name)
{
    auto& classes = registry().classes;
    auto it = classes.find(key(name));
    return it == classes.end() ? nullptr : it->second;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, WNDCLASS* wc)
{
    if (!className || !wc)
        return FALSE;
    auto info = findWindowClass(QString::fromUtf16(className));
    if (!info) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = info->style;
    wc->lpfnWndProc = info->proc;
    wc->cbClsExtra = 0;
    wc->cbWndExtra = info->windowExtra;
    wc->hInstance = info->instance;
    wc->hIcon = info->icon;
    wc->hCursor = info->cursor;
    wc->hbrBackground = info->hasBackground ? &info->background : nullptr;
    wc->lpszMenuName = nullptr;
    // The caller's own pointer goes back, so its case may differ from the registered spelling.
    wc->lpszClassName = className;
    return TRUE;
}

} // namespace plat
