#pragma once
// What every shared control has in common: its class registered in the core library's instance
// as a global class, and the bootstrap that turns a window of the class into a control object on
// its first message. The object is the window's from then on and goes after WM_NCDESTROY.
//
// A control is a ctl::ControlObject served through ControlClass<T>; a class built on a system
// class ("ComboBox", "Static") forwards what it leaves to that class's procedure.
#include "core/model/CoTypes.h"
#include "platform/windows/WindowObject.h"

#include <QString>

#include <memory>

class CoScheduleInterface;

namespace ctl {

using plat::HWND;
using plat::LPARAM;
using plat::LRESULT;
using plat::UINT;
using plat::WNDPROC;
using plat::WPARAM;

// The core library's module: the instance every shared class is registered in.
plat::HINSTANCE coreInstance();

// The service the controls ask (markup drawing, state pictures): the one whose start-up
// registered them; null before that and after it is gone.
CoScheduleInterface* controlService();
void setControlService(CoScheduleInterface* service);
// Forgets the service when it is the one the controls ask.
void forgetControlService(CoScheduleInterface* service);

struct ControlClassSpec
{
    const char16_t* name;
    const char16_t* systemBase = nullptr; // null: a class with a procedure of its own
    int background = -1;                  // system colour index of the background; -1: none
    int windowExtra = 0;
    UINT extraClassStyle = 0; // beside CS_GLOBALCLASS
};

// Removes a stale registration of the name, then registers the class with `proc`. A class built
// on a system class takes that class's description and keeps its procedure in `super` (a system
// class that cannot be described gives the window background and no extra bytes). Returns
// whether the class was registered.
BOOL registerControlClass(const ControlClassSpec& spec, WNDPROC proc, WNDPROC* super);

class ControlObject : public plat::WindowObject
{
  public:
    // The bootstrap's changes to the window's styles, made before the first message goes on.
    virtual void adjustStyles(plat::DWORD& style, plat::DWORD& exStyle) {}

  protected:
    using plat::WindowObject::defaultProc;
};

// The bootstrap: makes the object, attaches it with `super` (null: the default procedure),
// adjusts the styles and passes the message on to the object.
LRESULT bootstrapControl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                         std::unique_ptr<ControlObject> (*make)(), WNDPROC super);

template <class T> struct ControlClass
{
    static inline WNDPROC super = nullptr;

    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        return bootstrapControl(
            hwnd, msg, wParam, lParam,
            []() -> std::unique_ptr<ControlObject> { return std::make_unique<T>(); }, super);
    }
    static BOOL registerClass(const ControlClassSpec& spec)
    {
        return registerControlClass(spec, &proc, &super);
    }
};

// The procedure of the popup classes the controls create themselves: the object handed in as the
// creation parameter takes the window over from its first message. Use createPopup.
LRESULT popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Creates a window of a popup class served by `object`; null (and the object gone) on failure.
HWND createPopup(std::unique_ptr<plat::WindowObject> object, plat::DWORD exStyle, const char16_t* className,
                 const QString& text, plat::DWORD style, int x, int y, int width, int height, HWND owner);

} // namespace ctl
