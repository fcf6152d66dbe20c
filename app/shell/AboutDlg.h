#pragma once
// The About box: the program's icon, name and version and a notice; a double click on the
// small picture at its bottom left with Ctrl held down replaces the notice by scrolling credits.
#include "platform/graphics/Gdi.h"
#include "platform/windows/Window.h"

#include <QString>
#include <QStringList>

namespace mesk5 {
enum : int {
    IDD_ABOUTBOX = 100,
    IDC_ABOUT_ICON = 128,
    IDC_NOTICE = 1026,
    IDC_CREDITS = 1070,
    IDC_TRIGGER = 1089,
};
}

// The credits: white lines on black moving up by `speed` pixels every 75 ms, starting again
// from the bottom once the last line has left the top.
class CoCreditsWnd
{
  public:
    static constexpr char16_t kClassName[] = u"CoCreditsWnd";
    static void registerClass();

    // The scroller of window `hwnd` (of class CoCreditsWnd), null for another window.
    static CoCreditsWnd* fromWindow(plat::HWND hwnd);
    // Reads the client size, renders a first frame and starts the timer.
    void attach();
    void AddLine(const QString& text);
    void setSpeed(int pixels) { m_speed = pixels; }
    int speed() const { return m_speed; }
    int offset() const { return m_offset; }
    int lineCount() const { return int(m_lines.size()); }
    // One step: draws the lines at the offset into the back buffer, then moves them up.
    void renderFrame();

  private:
    static plat::LRESULT proc(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    explicit CoCreditsWnd(plat::HWND hwnd);
    void paint();

    plat::HWND m_hwnd;
    int m_speed = 2;
    int m_offset = 0;
    plat::Font m_font;
    QStringList m_lines;
    plat::Bitmap m_back;
    plat::RECT m_client{};
};

class CoAboutDlg
{
  public:
    CoAboutDlg() = default;
    // Modal; answers the button that closed it.
    plat::INT_PTR DoModal(plat::HWND owner);
    // The notice the box shows.
    static QString noticeText();

  private:
    static plat::INT_PTR proc(plat::HWND dialog, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
};
