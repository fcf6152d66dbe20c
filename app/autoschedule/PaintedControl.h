#pragma once
// What the progress graph and the level labels share: a window class whose windows each hold one
// object of the control, made with the window and deleted with it, that paints itself on WM_PAINT
// and into the device context given with WM_PRINT and reports nothing to its parent. The control
// names its class in kClassName, offers paint(Dc&) and a constructor from its window.
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"

#include <QString>

template <class Control> class PaintedControl
{
  public:
    static void registerClass()
    {
        plat::WNDCLASS wc;
        wc.lpfnWndProc = proc;
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = reinterpret_cast<plat::LPCWSTR>(Control::kClassName);
        plat::RegisterClass(&wc);
    }
    // The control of window `hwnd`, null for a window of another class.
    static Control* fromWindow(plat::HWND hwnd)
    {
        if (!plat::IsWindow(hwnd) ||
            plat::className(hwnd).compare(QString::fromUtf16(Control::kClassName), Qt::CaseInsensitive) != 0)
            return nullptr;
        return reinterpret_cast<Control*>(plat::GetWindowLongPtr(hwnd, 0));
    }

  private:
    static plat::LRESULT proc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam)
    {
        auto* self = reinterpret_cast<Control*>(plat::GetWindowLongPtr(hwnd, 0));
        switch (msg) {
        case plat::WM_NCCREATE:
            plat::SetWindowLongPtr(hwnd, 0, reinterpret_cast<plat::LONG_PTR>(new Control(hwnd)));
            break;
        case plat::WM_PAINT:
            if (self) {
                plat::PaintDc pdc(hwnd);
                self->paint(*pdc.dc());
                return 0;
            }
            break;
        case plat::WM_PRINT:
        case plat::WM_PRINTCLIENT:
            if (self && wParam) {
                self->paint(*reinterpret_cast<plat::HDC>(wParam));
                return 0;
            }
            break;
        case plat::WM_ERASEBKGND:
            return 1;
        case plat::WM_NCDESTROY:
            delete self;
            plat::SetWindowLongPtr(hwnd, 0, 0);
            break;
        default:
            break;
        }
        return plat::DefWindowProc(hwnd, msg, wParam, lParam);
    }
};
