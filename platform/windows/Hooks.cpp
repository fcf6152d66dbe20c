/*
 * Keeps two process-wide lists, hooks and message translators, and runs their entries newest
 * first. Installing a hook puts it at the front; callFrom finds the first one of the wanted kind,
 * and CallNextHookEx resumes the search just behind the calling hook. Translators are appended
 * under an id that their TranslatorScope uses to remove them, and translateMessage stops at the
 * first that returns true.
 */
#include "platform/windows/Hooks.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

struct Hook
{
    int kind;
    HOOKPROC proc;
};

namespace {

// Never destroyed: libraries unhook from their own exit handlers, which may run after this file's.
std::vector<std::unique_ptr<Hook>>& hooks() // newest first
{
    static auto* h = new std::vector<std::unique_ptr<Hook>>;
    return *h;
}

// Calls one hook at most, so older ones run only if it passes the call on. Nothing of the list is
// read after the call, so a hook may add or remove hooks.
LRESULT callFrom(std::size_t start, int kind, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hs = hooks();
    for (std::size_t i = start; i < hs.size(); ++i)
        if (hs[i]->kind == kind)
            return hs[i]->proc(code, wParam, lParam);
    return 0;
}

struct Translator
{
    // Identifies the entry for removal, as std::function objects cannot be compared with each
    // other.
    quint64 id;
    MessageTranslator fn;
};

std::vector<Translator>& translators() // oldest first
{
    static auto* t = new std::vector<Translator>;
    return *t;
}

} // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (!proc || (idHook != WH_MSGFILTER && idHook != WH_SYSMSGFILTER && idHook != WH_CBT))
        return nullptr;
    auto& hs = hooks();
    // Each Hook has its own allocation, so its handle stays valid when the vector shifts or grows.
    hs.insert(hs.begin(), std::make_unique<Hook>(Hook{idHook, proc}));
    return hs.front().get();
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hs = hooks();
    auto it = std::find_if(hs.begin(), hs.end(), [&](const auto& h) { return h.get() == hook; });
    if (it == hs.end())
        return FALSE;
    hs.erase(it);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hs = hooks();
    auto it = std::find_if(hs.begin(), hs.end(), [&](const auto& h) { return h.get() == hook; });
    if (it == hs.end())
        return 0;
    return callFrom(std::size_t(it - hs.begin()) + 1, (*it)->kind, code, wParam, lParam);
}

LRESULT CallCbtHooks(int code, WPARAM wParam, LPARAM lParam)
{
    return callFrom(0, WH_CBT, code, wParam, lParam);
}

BOOL CallMsgFilter(MSG* msg, int code)
{
    if (!msg)
        return FALSE;
    // A non-zero answer here keeps the message from the WH_MSGFILTER hooks.
    if (callFrom(0, WH_SYSMSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)))
        return TRUE;
    return callFrom(0, WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

TranslatorScope::TranslatorScope(MessageTranslator t)
{
    static quint64 next = 0;
    id_ = ++next;
    translators().push_back({id_, std::move(t)});
}

TranslatorScope::~TranslatorScope()
{
    auto& ts = translators();
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Translator& t) { return t.id == id_; }),
             ts.end());
}

namespace detail {

bool translateMessage(MSG& msg)
{
    // A copy, since a translator may open or close scopes of its own.
    const std::vector<Translator> ts = translators();
    for (auto it = ts.rbegin(); it != ts.rend(); ++it)
        if (it->fn(msg))
            return true;
    return false;
}

} // namespace detail

} // namespace plat
