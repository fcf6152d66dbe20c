/*
 * Maps each window to an input context and turns the focus window's context into Qt input method
 * settings. Setters write to the context first and then, if the focus window uses it, run
 * syncInputMethod, which looks the context up again and sets the hints on the root window's
 * widget. The default context is one static object, so opening it through one window opens it for
 * each window that has no association of its own.
 */
#include "platform/Ime.h"

#include "platform/Edit.h"
#include "platform/InputState.h"
#include "platform/WindowImpl.h"
#include "platform/WindowWidget.h"

#include <QGuiApplication>
#include <QInputMethod>

namespace plat {

struct InputContext
{
    bool open = false;
    DWORD conversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    DWORD sentence = IME_SMODE_AUTOMATIC;
};

using detail::live;

namespace {

InputContext& defaultContext()
{
    static InputContext c;
    return c;
}

// A context in use by the focus window: its changes reach Qt at once.
void changed(HIMC context)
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
    // Read before the fields change. The result may be the default context, and passing that back
    // in later clears the association flag, so save and restore works.
    HIMC old = ImmGetContext(hwnd);
    w->inputContext = context;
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
    changed(context);
    return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context)
{
    // A null context reads as closed.
    return context && context->open ? TRUE : FALSE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence)
{
    if (!context)
        return FALSE;
    context->conversion = conversion;
    context->sentence = sentence;
    changed(context);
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

namespace detail {

void syncInputMethod()
{
    // Nothing is pushed without a live focus window.
    Window* focus = live(inputState().focus);
    if (!focus)
        return;
    // Child windows use their root's widget, so a focus change between siblings must replace the
    // earlier hints.
    Window* root = static_cast<Window*>(GetAncestor(focus, GA_ROOT));
    QWidget* widget = root ? root->widget.data() : nullptr;
    if (!widget)
        return;
    const HIMC c = ImmGetContext(focus);
    Qt::InputMethodHints hints = Qt::ImhNone;
    // Closed wins over the conversion mode: a fresh context has the native bit set but still gets
    // latin only.
    if (c && !c->open)
        hints = Qt::ImhLatinOnly | Qt::ImhNoPredictiveText;
    else if (c && !(c->conversion & IME_CMODE_NATIVE))
        hints = Qt::ImhPreferLatin;
    if (className(focus).compare(QStringView(WC_EDIT), Qt::CaseInsensitive) == 0) {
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
