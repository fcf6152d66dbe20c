/*
 * Registers window classes in the core library's instance and gives their windows an object. A
 * control window gets its object from bootstrapControl on the first message it sees; later
 * messages reach that function only when it serves as a base procedure, and go on to super. A
 * popup's object exists before its window: createPopup passes it through the creation parameter
 * and popupProc attaches it at WM_NCCREATE. The service pointer kept here is shared by the whole
 * module and is not owned.
 */
#include "core/controls/ControlClass.h"

#include "platform/controls/Button.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"

namespace ctl {

namespace {

CoScheduleInterface* g_service = nullptr;

} // namespace

plat::HINSTANCE coreInstance()
{
    // The function's own address identifies the module it was linked into, which need not be the
    // program's.
    return plat::moduleOf(reinterpret_cast<const void*>(&coreInstance));
}

CoScheduleInterface* controlService()
{
    return g_service;
}

void setControlService(CoScheduleInterface* service)
{
    g_service = service;
}

void forgetControlService(CoScheduleInterface* service)
{
    // The comparison protects a newer service: after setting A and then B, forgetting A leaves B
    // in place.
    if (g_service == service)
        g_service = nullptr;
}

BOOL registerControlClass(const ControlClassSpec& spec, WNDPROC proc, WNDPROC* super)
{
    const plat::HINSTANCE instance = coreInstance();
    plat::WNDCLASS existing;
    if (plat::GetClassInfo(instance, spec.name, &existing))
        plat::UnregisterClass(spec.name, instance);

    plat::WNDCLASS wc;
    wc.hbrBackground = spec.background >= 0 ? plat::GetSysColorBrush(spec.background) : nullptr;
    wc.cbWndExtra = spec.windowExtra;
    if (spec.systemBase) {
        plat::registerStandardControls();
        plat::WNDCLASS base;
        if (plat::GetClassInfo(nullptr, spec.systemBase, &base)) {
            // The whole description is replaced, so the background and extra bytes from the spec
            // count only for a class without a system base.
            wc = base;
            if (super)
                *super = base.lpfnWndProc;
        } else {
            wc.hbrBackground = plat::GetSysColorBrush(plat::COLOR_WINDOW);
            wc.cbWndExtra = 0;
            if (super)
                *super = nullptr;
        }
    }
    // Set after the base was copied, so these fields replace the base's; its style bits do not
    // carry over unless extraClassStyle names them.
    wc.style = plat::CS_GLOBALCLASS | spec.extraClassStyle;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hIcon = nullptr;
    wc.hCursor = plat::LoadCursor(nullptr, plat::IDC_ARROW);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = spec.name;
    return plat::RegisterClass(&wc) != 0 ? 1 : 0;
}

LRESULT bootstrapControl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                         std::unique_ptr<ControlObject> (*make)(), WNDPROC super)
{
    // A window that has its object already sees this procedure only as a base class's.
    if (plat::windowObject(hwnd))
        return super ? plat::CallWindowProc(super, hwnd, msg, wParam, lParam)
                     : plat::DefWindowProc(hwnd, msg, wParam, lParam);
    auto* object = static_cast<ControlObject*>(plat::attachObject(hwnd, make(), super));
    if (!object)
        return plat::DefWindowProc(hwnd, msg, wParam, lParam);
    const plat::DWORD oldStyle = plat::DWORD(plat::GetWindowLong(hwnd, plat::GWL_STYLE));
    const plat::DWORD oldExStyle = plat::DWORD(plat::GetWindowLong(hwnd, plat::GWL_EXSTYLE));
    plat::DWORD style = oldStyle, exStyle = oldExStyle;
    object->adjustStyles(style, exStyle);
    if (style != oldStyle)
        plat::SetWindowLong(hwnd, plat::GWL_STYLE, plat::LONG(style));
    if (exStyle != oldExStyle)
        plat::SetWindowLong(hwnd, plat::GWL_EXSTYLE, plat::LONG(exStyle));
    if (msg == plat::WM_NCCREATE || msg == plat::WM_CREATE) {
        // Base procedures that read the creation record see the styles the window has.
        if (auto* cs = reinterpret_cast<plat::CREATESTRUCT*>(lParam)) {
            cs->style = plat::LONG(style);
            cs->dwExStyle = exStyle;
        }
    }
    return plat::objectWindowProc(hwnd, msg, wParam, lParam);
}

namespace {

// The creation parameter of a popup: the object until its window takes it.
struct PopupSeed
{
    std::unique_ptr<plat::WindowObject> object;
};

} // namespace

LRESULT popupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Messages that come before WM_NCCREATE carry no creation record and take the default path.
    if (msg == plat::WM_NCCREATE && !plat::windowObject(hwnd)) {
        auto* cs = reinterpret_cast<const plat::CREATESTRUCT*>(lParam);
        auto* seed = cs ? static_cast<PopupSeed*>(cs->lpCreateParams) : nullptr;
        if (seed && seed->object && plat::attachObject(hwnd, std::move(seed->object)))
            return plat::objectWindowProc(hwnd, msg, wParam, lParam);
    }
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND createPopup(std::unique_ptr<plat::WindowObject> object, plat::DWORD exStyle, const char16_t* className,
                 const QString& text, plat::DWORD style, int x, int y, int width, int height, HWND owner)
{
    // The seed may live on the stack because WM_NCCREATE arrives while CreateWindowEx is still
    // running. If no window takes the object, the seed deletes it on return.
    PopupSeed seed{std::move(object)};
    return plat::CreateWindowEx(exStyle, className, reinterpret_cast<plat::LPCWSTR>(text.utf16()), style, x,
                                y, width, height, owner, nullptr, coreInstance(), &seed);
}

} // namespace ctl
