#pragma once
// The information balloon ("Vantor Info"): one hidden control per dialog that shows input errors
// as speech balloons pointing at the faulty controls. The dialog clears it, adds one message per
// fault and shows them; the balloons go after five seconds, on a click, when the dialog loses
// the activation or when the dialog clears them, and they follow the dialog when it moves.
//
// The balloons are shown together, but never one on another: at the show the first message's
// balloon, then every other one that can stand inside the work area clear of the reported controls
// and of the balloons shown, in order. One that cannot waits until the focus moves into its
// control (then the balloons in its way step aside until their own turn) or until a balloon shown
// is clicked away and leaves it room (when none is left on the screen, the next in order comes in
// its place). A balloon stands above its control, or below it, to its right or to its left, its
// tip 20 pixels in (or at the middle of the side), when that is the first place inside the work
// area that covers no other reported control nor any other control of the dialog; else slid along
// a side to where it covers the fewest of the dialog's controls, inside the dialog where that
// covers no more. The five seconds count from the latest balloon shown.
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

#include <functional>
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

    // Another control of the dialog, which a balloon keeps clear of where it can.
    struct Neighbour
    {
        plat::RECT frame; // on the screen
        bool button;      // a push button
    };

    // The balloons of the messages added, in order.
    std::vector<plat::HWND> balloons() const;
    // The balloons of the messages shown, in order: those on the screen and those waiting for
    // their turn; a balloon clicked away is out no longer.
    std::vector<plat::HWND> balloonsOut() const;

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    struct Record
    {
        plat::HWND control; // null: the message has no control
        QString text;
        plat::HWND balloon;
        plat::SIZE textSize; // as measured for the balloon
        bool out;            // shown or waiting for its turn
    };

    void OnCreate();
    void OnDestroy();
    BOOL Add(plat::HWND control, plat::LPARAM text);
    BOOL Show();
    void Clear();
    void ParentMoved(const plat::WINDOWPOS* position);
    plat::POINT parentPosition() const;
    // The screen rectangle a record's balloon points at.
    plat::RECT targetOf(const Record& record) const;
    bool shown(std::size_t index) const;
    // The dialog's other visible controls, which a balloon for `control` keeps clear of where it can.
    std::vector<Neighbour> neighbours(plat::HWND control) const;
    // Where a balloon may stand: clear of the balloons shown too, or in their place.
    enum class Fit { BesideTheOthers, InItsPlace };
    // Places the record's balloon clear of the other records' controls and shows it; false when it
    // has to stand beside the others and finds no room.
    bool showRecord(std::size_t index, Fit fit);
    // Shows every balloon out and waiting that finds room beside those shown, in order.
    void showThoseThatFit();
    void balloonDismissed(std::size_t index);
    void focusMoving(plat::HWND gaining);
    static plat::LRESULT focusHook(int code, plat::WPARAM wParam, plat::LPARAM lParam);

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
    // The side of the balloon its pointer comes out of.
    enum class Pointer { Down, Up, Left, Right };

    // `dismissed` runs after a click has hidden the balloon.
    explicit CoInfoWnd(QString text, std::function<void()> dismissed = {})
        : m_text(std::move(text)), m_dismissed(std::move(dismissed))
    {
    }

    // Moves the balloon to `frame` (screen) with its pointer on the side given, the tip `tip`
    // pixels along that side from the balloon's left or top edge.
    void place(const plat::RECT& frame, Pointer pointer, int tip);

  protected:
    plat::LRESULT windowProc(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) override;

  private:
    void paint(plat::Dc& dc) override;
    void shape(int w, int h);

    QString m_text;
    std::function<void()> m_dismissed;
    Pointer m_pointer = Pointer::Down;
    int m_tip = 20;
};
