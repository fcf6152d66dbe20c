/*
 * Shows the about box, whose notice can give way to scrolling credits. DoModal registers the
 * scroller's class and runs the dialog; WM_INITDIALOG then fills in the texts and attaches the
 * scroller, which is still hidden and has no lines. From then on a timer draws each frame into a
 * back bitmap, and painting only copies that bitmap to the window. A double-click on the trigger
 * with Ctrl held supplies the lines and swaps the notice for the scroller. The scroller object
 * belongs to its window, from WM_CREATE to WM_NCDESTROY.
 */
#include "app/shell/AboutDlg.h"

#include "app/shell/Pictures.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/LogFont.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace plat;
using namespace mesk5;

namespace {

constexpr UINT_PTR kAboutTimer = 1;
// Milliseconds between frames: about 13 frames a second, so a speed of 1 moves the credits some 13
// pixels a second.
constexpr UINT kAboutTick = 75;

// The notice and the credits share one rectangle, so just one of them may be visible at a time;
// the credits start without WS_VISIBLE. The trigger needs SS_NOTIFY, or the static control would
// send no STN_DBLCLK.
const DialogItem kAboutItems[] = {
    {WC_STATIC, u"", IDC_ABOUT_ICON, 10, 10, 21, 20, WS_VISIBLE | SS_ICON},
    {WC_STATIC, u"Dorvane", -1, 40, 10, 150, 9, WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
    {WC_STATIC, u"", 1001, 40, 21, 150, 9, WS_VISIBLE | SS_LEFT | SS_NOPREFIX},
    {WC_EDIT, u"", IDC_NOTICE, 40, 36, 180, 56,
     WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {CoCreditsWnd::kClassName, u"", IDC_CREDITS, 40, 36, 180, 56, WS_BORDER},
    {WC_STATIC, u"", IDC_TRIGGER, 10, 86, 4, 6, WS_VISIBLE | SS_ICON | SS_NOTIFY},
    {WC_BUTTON, u"OK", IDOK, 170, 98, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
};
const DialogTemplate kAboutTemplate{IDD_ABOUTBOX,
                                    DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_VISIBLE |
                                        WS_CAPTION | WS_SYSMENU,
                                    0,
                                    0,
                                    0,
                                    230,
                                    118,
                                    u"バージョン情報 Dorvane",
                                    u"MS UI Gothic",
                                    9,
                                    kAboutItems};

const char16_t* const kCredits[] = {
    u"Dorvane", u"勤務表作成システム", u"", u"企画・設計", u"病棟の勤務表を作るすべての方へ",     u"",
    u"開発",    u"Dorvane 開発チーム", u"", u"協力",       u"試用に協力してくださった病棟の皆様",
};

Icon iconOf(const Bitmap& bitmap)
{
    return Icon(bitmap.image());
}

} // namespace

// Credits scroller ----------------------------------------------------------------------------

void CoCreditsWnd::registerClass()
{
    WNDCLASS wc;
    wc.lpfnWndProc = proc;
    // Room for the object's pointer, kept at offset 0 of the window's extra bytes; proc and
    // fromWindow both read it there.
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(kClassName);
    RegisterClass(&wc);
}

CoCreditsWnd::CoCreditsWnd(HWND hwnd) : m_hwnd(hwnd)
{
    LogFont lf;
    lf.lfHeight = 18;
    lf.lfWeight = 400;
    const char16_t face[] = u"MS UI Gothic";
    // The end of the array lies past its closing zero, so the copied face name is terminated.
    std::copy(std::begin(face), std::end(face), lf.lfFaceName);
    m_font = Font(lf);
}

// The class is checked before the extra bytes are read, since another class may keep something
// else at offset 0. The result is also null when the window holds no object.
CoCreditsWnd* CoCreditsWnd::fromWindow(HWND hwnd)
{
    if (!IsWindow(hwnd) || className(hwnd).compare(QString::fromUtf16(kClassName), Qt::CaseInsensitive) != 0)
        return nullptr;
    return reinterpret_cast<CoCreditsWnd*>(GetWindowLongPtr(hwnd, 0));
}

// The bitmap must exist before the timed frame, because renderFrame returns at once without one
// and the measurement would mean nothing. The speed is scaled by that frame's time against 50 ms:
// at speed 2, a frame of 100 ms gives 4, while one of 20 ms gives 0, raised to 1.
void CoCreditsWnd::attach()
{
    GetClientRect(m_hwnd, &m_client);
    m_back = Bitmap(std::max<LONG>(1, m_client.right), std::max<LONG>(1, m_client.bottom));
    m_offset = m_client.bottom;
    QElapsedTimer clock;
    clock.start();
    renderFrame();
    // A slow machine moves further per tick so the credits keep their pace; never less than a pixel.
    m_speed = std::max(1, int(m_speed * clock.elapsed() / 50));
    SetTimer(m_hwnd, kAboutTimer, kAboutTick);
}

void CoCreditsWnd::AddLine(const QString& text)
{
    m_lines.append(text);
}

// Draws at the current offset and then moves it up for the next frame.
void CoCreditsWnd::renderFrame()
{
    if (m_back.isNull())
        return;
    Dc dc;
    dc.selectBitmap(m_back);
    dc.fillRect(RECT{0, 0, m_back.width(), m_back.height()}, RGB(0, 0, 0));
    dc.selectFont(m_font);
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(RGB(255, 255, 255));
    const int lineHeight = dc.textMetrics().tmHeight;
    int y = m_offset;
    for (const QString& line : m_lines) {
        // A line shows only while its top is inside the bitmap, so it vanishes when its top
        // reaches 0 instead of sliding out.
        if (y > 0 && y < m_back.height()) {
            RECT r{0, y, m_back.width(), y + lineHeight};
            dc.drawText(line, &r, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        y += lineHeight;
    }
    // The credits start again from the bottom once the last line's top has reached 0. With 22
    // lines of 18 pixels the last top is the offset plus 378, so that happens at an offset of -378
    // or less.
    const int lastTop = m_offset + (int(m_lines.size()) - 1) * lineHeight;
    if (!m_lines.isEmpty() && lastTop <= 0)
        m_offset = m_client.bottom;
    m_offset -= m_speed;
}

void CoCreditsWnd::paint()
{
    PaintDc pdc(m_hwnd);
    if (m_back.isNull())
        return;
    Dc source;
    source.selectBitmap(m_back);
    pdc.dc()->bitBlt(0, 0, m_back.width(), m_back.height(), &source, 0, 0, SRCCOPY);
}

LRESULT CoCreditsWnd::proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_CREATE has stored the object, hence the tests of
    // self below.
    auto* self = reinterpret_cast<CoCreditsWnd*>(GetWindowLongPtr(hwnd, 0));
    switch (msg) {
    case WM_CREATE:
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new CoCreditsWnd(hwnd)));
        return 0;
    case WM_TIMER:
        if (self && wParam == kAboutTimer) {
            self->renderFrame();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_PAINT:
        if (self) {
            self->paint();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // The bitmap covers the client area, so erasing first would only make it flicker.
        return TRUE;
    // The new bitmap has no credits on it until the next tick draws them. A side of zero is raised
    // to 1 so that there is still a bitmap to draw on.
    case WM_SIZE:
        if (self) {
            GetClientRect(hwnd, &self->m_client);
            self->m_back =
                Bitmap(std::max<LONG>(1, self->m_client.right), std::max<LONG>(1, self->m_client.bottom));
        }
        return 0;
    case WM_NCDESTROY:
        KillTimer(hwnd, kAboutTimer);
        delete self;
        // Cleared so that a later message finds null, not the deleted object.
        SetWindowLongPtr(hwnd, 0, 0);
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// About box -----------------------------------------------------------------------------------

QString CoAboutDlg::noticeText()
{
    return QStringLiteral(
        "Dorvane は病棟の勤務表を作り、保存し、条件に合っているか調べるためのプログラムです。\r\n"
        "データはデータフォルダに保存されます。大切なデータは定期的に別の場所へ複製してください。");
}

INT_PTR CoAboutDlg::DoModal(HWND owner)
{
    // The class has to exist before the dialog is created, as the template names it for one of its
    // controls.
    CoCreditsWnd::registerClass();
    return DialogBoxIndirectParam(nullptr, &kAboutTemplate, owner, proc, 0);
}

INT_PTR CoAboutDlg::proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Static because the controls are given the icons' addresses, which must outlast this
        // message; the pictures are also drawn just once.
        static const Icon program = iconOf(drawProgramIcon(32));
        // The trigger is a hidden place to double-click: its picture is clear.
        static const Icon trigger = [] {
            QImage clear(8, 8, QImage::Format_ARGB32);
            clear.fill(Qt::transparent);
            return Icon(clear);
        }();
        SendMessage(GetDlgItem(dialog, IDC_ABOUT_ICON), STM_SETICON, reinterpret_cast<WPARAM>(&program), 0);
        SendMessage(GetDlgItem(dialog, IDC_TRIGGER), STM_SETICON, reinterpret_cast<WPARAM>(&trigger), 0);
        const QString version = QStringLiteral("Version %1").arg(programVersion());
        SetWindowText(GetDlgItem(dialog, 1001), reinterpret_cast<LPCWSTR>(version.utf16()));
        const QString notice = noticeText();
        SetWindowText(GetDlgItem(dialog, IDC_NOTICE), reinterpret_cast<LPCWSTR>(notice.utf16()));
        ShowWindow(GetDlgItem(dialog, IDC_CREDITS), SW_HIDE);
        if (CoCreditsWnd* credits = CoCreditsWnd::fromWindow(GetDlgItem(dialog, IDC_CREDITS)))
            credits->attach();
        // On OK, so that the notice is read, not selected.
        SetFocus(GetDlgItem(dialog, IDOK));
        // FALSE keeps the focus set above; TRUE would let the dialog manager move it to the first
        // tab stop, the notice.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_TRIGGER && HIWORD(wParam) == STN_DBLCLK) {
            CoCreditsWnd* credits = CoCreditsWnd::fromWindow(GetDlgItem(dialog, IDC_CREDITS));
            // Lines already present mean the credits are out, and a second double-click would
            // append them all again.
            if (!credits || !(GetKeyState(VK_CONTROL) & 0x8000) || credits->lineCount() > 0)
                return TRUE;
            ShowWindow(GetDlgItem(dialog, IDC_NOTICE), SW_HIDE);
            credits->setSpeed(1);
            for (const char16_t* line : kCredits) {
                credits->AddLine(QString::fromUtf16(line));
                // A blank line follows each entry, so the 11 entries become 22 lines.
                credits->AddLine(QString());
            }
            ShowWindow(GetDlgItem(dialog, IDC_CREDITS), SW_SHOW);
            return TRUE;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // The button's id becomes DoModal's result; Esc and the caption's close box arrive
            // here as IDCANCEL.
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}
