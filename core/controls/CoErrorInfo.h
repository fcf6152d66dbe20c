#pragma once
// The information balloon ("Vantor Info"): one hidden control per dialog that shows input errors
// as speech balloons pointing at the faulty controls. The dialog clears it, adds one message per
// fault and shows them; the balloons go after five seconds, on a click, when the dialog loses
// the activation or when the dialog clears them, and they follow the dialog when it moves.
//
// Messages (result):
//   EIM_ADD (control or 0, text, core string id below 0x10000 or null) -> 1. A message without
//     a control stands on the top edge of the reporter's parent's client area, its tip 20
//     pixels in from the client area's left edge.
//   EIM_CLEAR -> 1.
//   EIM_SHOW -> 1 when a message was added, else 0 (nothing shown, no beep, no timer).
//   EIM_PARENTMOVED (0, WINDOWPOS* of the top-level window) -> 1.
// The reporter watches its top-level window's activation and moves through one subclass per
// top-level window, shared by every reporter in that window (pages of one sheet).
#include "core/controls/ControlClass.h"
#include "core/interfaces/CoErrorInfoProtocol.h"

#include <QString>

#include <vector>

inline constexpr const char16_t* kInfoWndClass = u"Vantor InfoWnd";

// Registers "Vantor Info", then its balloon class "Vantor InfoWnd"; the balloon class's result
// (0 when the first failed).
BOOL RegisterInfoClasses();

class CoErrorInfo : public ctl::ControlObject
{
  public:
    CoErrorInfo() = default;
    ~CoErrorInfo() override;

    // The balloons of the messages added, in order.
    std::vector<plat::HWND> balloons() const;

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    struct Record
    {
        plat::HWND control; // null: the message has no control
        QString text;
        plat::HWND balloon;
    };

    void OnCreate();
    void OnDestroy();
    BOOL Add(plat::HWND control, plat::LPARAM text);
    BOOL Show();
    void Clear();
    void ParentMoved(const plat::WINDOWPOS* position);
    plat::POINT parentPosition() const;

    // records
    std::vector<Record> m_records;
    // the reporter's parent on the screen, as last seen by a show or a move
    plat::POINT m_parentPos{};
    plat::HWND m_topLevel = nullptr; // the subclassed window; null when there is none
};

// The balloon: a top-most popup that never takes the activation and hides when clicked.
class CoInfoWnd : public plat::WindowObject
{
  public:
    explicit CoInfoWnd(QString text) : m_text(std::move(text)) {}

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    void paint(plat::Dc& dc) override;

    QString m_text;
};
