/*
 * Tracks the text being composed through an input method and passes it between Qt and the focus
 * window. Contexts hold the open status, the conversion mode and the composition; a change to the
 * one the focus window uses goes on to Qt through syncInputMethod. News from Qt enters at
 * inputMethodChanged, which ends an outdated composition, routes committed text as characters and
 * then stores and announces the new composition. The file-wide pointer composing remembers which
 * context holds a composition, so that completeComposition can finish it even after the focus has
 * moved.
 */
#include "platform/windows/Ime.h"

#include "platform/controls/Edit.h"
#include "platform/windows/InputState.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <QGuiApplication>
#include <QInputMethod>

#include <cstring>

namespace plat {

struct InputContext
{
    bool open = false;
    DWORD conversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    DWORD sentence = IME_SMODE_AUTOMATIC;
    // The composition in progress and the window it is typed into.
    QString composition;
    std::vector<BYTE> attributes; // one per UTF-16 unit
    // Kept within 0 and the composition's length; a value equal to the length stands after the
    // last unit.
    int cursor = 0;
    HWND composer = nullptr;
};

using detail::live;

namespace {

InputContext& defaultContext()
{
    static InputContext c;
    return c;
}

// A context in use by the focus window: its changes reach Qt at once.
void contextChanged(HIMC context)
{
    if (context && ImmGetContext(GetFocus()) == context)
        detail::syncInputMethod();
}

} // namespace

HIMC ImmGetContext(HWND hwnd)
{
    Window* w = live(hwnd);
    if (!w)
        return nullptr;
    // The flag tells a window that was given null, and so has no context, from one that was never
    // given any and shares the default.
    return w->inputContextAssociated ? w->inputContext : &defaultContext();
}

BOOL ImmReleaseContext(HWND hwnd, HIMC)
{
    return live(hwnd) ? TRUE : FALSE;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC context)
{
    Window* w = live(hwnd);
    if (!w)
        return nullptr;
    // Must be read before the fields below are overwritten, or the caller would get the new
    // context back.
    HIMC old = ImmGetContext(hwnd);
    w->inputContext = context;
    // Associating the default context clears the flag, which returns the window to the shared
    // state.
    w->inputContextAssociated = context != &defaultContext();
    if (hwnd == GetFocus())
        detail::syncInputMethod();
    return old;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open)
{
    if (!context)
        return FALSE;
    context->open = open != FALSE;
    contextChanged(context);
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context)
{
    return context && context->open ? TRUE : FALSE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence)
{
    if (!context)
        return FALSE;
    context->conversion = conversion;
    context->sentence = sentence;
    contextChanged(context);
    return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence)
{
    if (!context)
        return FALSE;
    if (conversion)
        *conversion = context->conversion;
    if (sentence)
        *sentence = context->sentence;
    return TRUE;
}

LONG ImmGetCompositionString(HIMC context, DWORD index, void* buffer, DWORD bytes)
{
    if (!context)
        return -1;
    // Returns the full size even when less was copied: a composition of 3 units takes 6 bytes, so
    // a 4-byte buffer receives 2 units and the result is still 6. No terminator is added.
    const auto copy = [&](const void* from, std::size_t size) {
        if (buffer)
            std::memcpy(buffer, from, std::min<std::size_t>(size, bytes));
        return LONG(size);
    };
    switch (index) {
    case GCS_COMPSTR:
        return copy(context->composition.utf16(),
                    std::size_t(context->composition.size()) * sizeof(char16_t));
    case GCS_COMPATTR:
        return copy(context->attributes.data(), context->attributes.size());
    case GCS_CURSORPOS:
        return context->cursor;
    default:
        return -1;
    }
}

namespace {

// The context that holds a composition, if any.
HIMC composing = nullptr;

HWND composerOf(HIMC c)
{
    return detail::liveHandle(c->composer);
}

// Ends the composition in the window it was typed into; the context forgets it either way.
void endComposition(HIMC c)
{
    // The window is looked up before composer is cleared, and the message goes out last, so its
    // handler already finds an empty composition and may start another without having it wiped
    // here.
    HWND w = composerOf(c);
    c->composition.clear();
    c->attributes.clear();
    c->cursor = 0;
    c->composer = nullptr;
    if (composing == c)
        composing = nullptr;
    if (w)
        SendMessage(w, WM_IME_ENDCOMPOSITION, 0, 0);
}

} // namespace

namespace detail {

void inputMethodChanged(const QString& committed, const QString& composition, std::vector<BYTE> attributes,
                        int cursor)
{
    HWND focus = liveHandle(inputState().focus);
    HIMC c = ImmGetContext(focus);
    if (!c)
        return;
    // A composition ends when text was committed, when the new one is empty, or when the focus is
    // no longer on the window it was typed into. Otherwise the news is an update of the same
    // composition.
    if (!c->composition.isEmpty() &&
        (!committed.isEmpty() || composition.isEmpty() || composerOf(c) != focus))
        endComposition(c);
    // Comes after endComposition, so the window hears WM_IME_ENDCOMPOSITION before the committed
    // WM_CHARs.
    if (!committed.isEmpty())
        routeChars(committed);
    // The messages sent above may have moved the focus or changed its context, so both are checked
    // again before anything is stored.
    focus = liveHandle(inputState().focus);
    if (composition.isEmpty() || !focus || ImmGetContext(focus) != c)
        return;
    // Brings the list to one byte per unit: 2 attributes for 4 units gain two ATTR_INPUT, and
    // surplus ones are dropped.
    attributes.resize(std::size_t(composition.size()), ATTR_INPUT);
    // Has to be taken before the assignment below, which makes the composition non-empty.
    const bool starts = c->composition.isEmpty();
    c->composition = composition;
    c->attributes = std::move(attributes);
    c->cursor = std::clamp(cursor, 0, int(composition.size()));
    c->composer = focus;
    composing = c;
    if (starts)
        SendMessage(focus, WM_IME_STARTCOMPOSITION, 0, 0);
    // The start message's handler may have ended or replaced the composition; then this update is
    // outdated and is not sent. The text is known to be non-empty here, so back() is valid.
    if (composerOf(c) == focus && c->composition == composition)
        SendMessage(focus, WM_IME_COMPOSITION, composition.back().unicode(),
                    LPARAM(GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS));
}

void completeComposition()
{
    HIMC c = composing;
    if (!c)
        return;
    // The input method commits what it holds, which reaches the focus window as typed text. One
    // that does not answer at once has the text committed here and is told to forget it.
    QGuiApplication::inputMethod()->commit();
    // If the commit came back through inputMethodChanged, endComposition has already reset
    // composing and nothing is left to do.
    if (composing != c || c->composition.isEmpty())
        return;
    // Window and text are copied out because endComposition clears both in the context.
    HWND w = composerOf(c);
    const QString text = c->composition;
    endComposition(c);
    QGuiApplication::inputMethod()->reset();
    for (QChar ch : text) {
        if (!live(w))
            break;
        // Sent straight to the composing window, since routeChars would follow the current focus.
        // The check above ends the loop if handling a character destroyed the window.
        SendMessage(w, WM_CHAR, ch.unicode(), 1);
    }
}

void syncInputMethod()
{
    Window* focus = live(inputState().focus);
    if (!focus)
        return;
    // Qt's attribute and hints are set on the widget of the top-level window, on behalf of
    // whichever descendant has the focus.
    Window* root = live(GetAncestor(focus->handle, GA_ROOT));
    QWidget* widget = root ? root->widget.data() : nullptr;
    if (!widget)
        return;
    const HIMC c = ImmGetContext(focus->handle);
    Qt::InputMethodHints hints = Qt::ImhNone;
    // The closed status outranks the conversion mode, which is only looked at while the context is
    // open.
    if (c && !c->open)
        hints = Qt::ImhLatinOnly | Qt::ImhNoPredictiveText;
    else if (c && !(c->conversion & IME_CMODE_NATIVE))
        hints = Qt::ImhPreferLatin;
    if (className(focus->handle).compare(QStringView(WC_EDIT), Qt::CaseInsensitive) == 0) {
        // Passwords stay out of the input method's memory.
        if (focus->style & ES_PASSWORD)
            hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
        if (focus->style & ES_NUMBER)
            hints |= Qt::ImhDigitsOnly;
    }
    widget->setAttribute(Qt::WA_InputMethodEnabled, c != nullptr);
    widget->setInputMethodHints(hints);
    if (widget->hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

} // namespace detail

} // namespace plat
