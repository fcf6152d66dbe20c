#pragma once
// Message-filter hooks and the translators that see key messages before their window does
// (dialog navigation, open menus).
#include "platform/windows/Window.h"

#include <functional>

namespace plat {

struct MSG
{
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};

constexpr int WH_MSGFILTER = -1;
constexpr int WH_SYSMSGFILTER = 6;
constexpr int WH_CBT = 5;
constexpr int HCBT_SETFOCUS = 9; // wParam: the window gaining the focus, lParam: the one losing it
constexpr int MSGF_DIALOGBOX = 0;
constexpr int MSGF_MENU = 2;

struct Hook;
using HHOOK = Hook*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// The newest hook of a kind is called first; it passes on with CallNextHookEx.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Runs the computer-based-training hooks; non-zero from one of them cancels the action.
LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam);
// Runs the system then the thread message filters; TRUE when one of them consumed the message.
BOOL CallMsgFilter(MSG* msg, int code);

// Sees each key message before it is dispatched; true consumes it. The newest runs first.
using MessageTranslator = std::function<bool(MSG&)>;
class TranslatorScope
{
  public:
    explicit TranslatorScope(MessageTranslator t);
    ~TranslatorScope();
    TranslatorScope(const TranslatorScope&) = delete;
    TranslatorScope& operator=(const TranslatorScope&) = delete;

  private:
    quint64 id_;
};

namespace detail {
bool translateMessage(MSG& msg);
} // namespace detail

} // namespace plat
