/*
 * Builds and runs modal message boxes, and tells other code what a box that is up shows.
 * messageBox collects text, buttons and default button in a Box on its stack, makes a template
 * whose controls have no size yet, and runs it with boxProc. On WM_INITDIALOG boxProc stores the
 * Box pointer in the dialog and calls layout, which measures the text and places the controls.
 * messageBoxParams finds that pointer again through boxOf, or else looks in the map that
 * setMessageBoxParams fills.
 */
#include "platform/dialogs/MessageBox.h"

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/EditLayout.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageText.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <map>
#include <vector>

namespace plat {

namespace {

struct BoxButton
{
    int id;
    const char16_t* text;
};

// The buttons of each box type, left to right, labelled as the Japanese platform labels them.
std::vector<BoxButton> buttonsOf(UINT type)
{
    constexpr BoxButton ok{IDOK, u"OK"}, cancel{IDCANCEL, u"キャンセル"}, yes{IDYES, u"はい(&Y)"},
        no{IDNO, u"いいえ(&N)"}, retry{IDRETRY, u"再試行(&R)"}, abort{IDABORT, u"中止(&A)"},
        ignore{IDIGNORE, u"無視(&I)"};
    // The order counts, as the MB_DEFBUTTON values pick by position. An unlisted type falls back
    // to OK alone, so there is at least one button.
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    default:
        return {ok};
    }
}

// Zero means no icon: messageBox then adds no icon control and layout reserves no room for one.
UINT iconIdOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return 0;
    }
}

// Lives on messageBox's stack and is reached by pointer from the dialog, so that pointer is valid
// only while the modal call runs.
struct Box
{
    MessageBoxParams params;
    HWND owner = nullptr;
    std::vector<BoxButton> buttons;
    int defaultIndex = 0;
};

constexpr int kMargin = 11;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonGap = 6;
constexpr int kButtonPadding = 16;

// Declared ahead because boxProc calls boxOf, which compares against boxProc's address.
Box* boxOf(HWND dlg);

// Sizes the box to its text and buttons and centres it on its owner, inside the work area.
void layout(HWND dlg, const Box& box)
{
    Dc dc;
    // The dialog's font must be selected before measuring, or the widths wouldn't match what the
    // controls draw.
    if (auto font = reinterpret_cast<HFONT>(SendMessage(dlg, WM_GETFONT)))
        dc.selectFont(*font);
    const RECT work = MessageBoxWorkArea(box.owner);
    // The text's field shows it in the lines it reads best in, no wider than the box may be, and
    // spaces them by the face's line spacing.
    const QStringList lines = MessageBoxLines(box.params.text, dc.font(), MessageBoxTextWidth(work));
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, dc.font().textWidth(line));
    const QString shown = lines.join(QStringLiteral("\r\n"));
    SetWindowText(GetDlgItem(dlg, kMessageBoxTextId), reinterpret_cast<LPCWSTR>(shown.utf16()));
    const RECT text{0, 0, widest, int(lines.size()) * lineSpacing(dc.font())};
    const bool icon = iconIdOf(box.params.type) != 0;
    // With an icon the text starts at 11 + 32 + 12 = 55. A text lower than the icon is centred on
    // it: at 12 pixels high its top is 11 + (32 - 12) / 2 = 21.
    const int textLeft = kMargin + (icon ? kIconSize + kIconGap : 0);
    const int textTop =
        kMargin + (icon && rectHeight(text) < kIconSize ? (kIconSize - rectHeight(text)) / 2 : 0);
    const int contentHeight = std::max(rectHeight(text), icon ? kIconSize : 0);

    // The buttons are at least 50 by 14 dialog units and share the width of the widest label. The
    // & is removed before measuring, since it marks the access key and isn't drawn.
    RECT unit{0, 0, 50, 14};
    MapDialogRect(dlg, &unit);
    int buttonWidth = unit.right;
    for (const BoxButton& b : box.buttons)
        buttonWidth = std::max(buttonWidth,
                               dc.font().textWidth(QString::fromUtf16(b.text).remove(u'&')) + kButtonPadding);
    const int n = int(box.buttons.size());
    // Three buttons of 75 pixels take 3 * 75 + 2 * 6 = 237, so the client area is at least 237 +
    // 22 = 259 wide, however short the text.
    const int row = n * buttonWidth + (n - 1) * kButtonGap;
    const int clientWidth = std::max(textLeft + rectWidth(text) + kMargin, row + 2 * kMargin);
    const int buttonTop = kMargin + contentHeight + kMargin;
    const int clientHeight = buttonTop + unit.bottom + kMargin;

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLong(dlg, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLong(dlg, GWL_EXSTYLE)));
    RECT ref = work;
    if (box.owner && IsWindowVisible(box.owner) && !(GetWindowLong(box.owner, GWL_STYLE) & WS_MINIMIZE))
        GetWindowRect(box.owner, &ref);
    const int w = rectWidth(frame), h = rectHeight(frame);
    int x = ref.left + (rectWidth(ref) - w) / 2;
    int y = ref.top + (rectHeight(ref) - h) / 2;
    // The left and top limits apply last, so a box larger than the work area keeps its top left
    // corner in view. In a work area from 0 to 1920, a box 400 wide aimed at 1700 moves to 1520.
    x = std::max(std::min(x, int(work.right) - w), int(work.left));
    y = std::max(std::min(y, int(work.bottom) - h), int(work.top));
    SetWindowPos(dlg, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);

    if (HWND i = GetDlgItem(dlg, kMessageBoxIconId))
        SetWindowPos(i, nullptr, kMargin, kMargin, kIconSize, kIconSize, SWP_NOZORDER | SWP_NOACTIVATE);
    // The field keeps a pixel of its own inside its rectangle.
    SetWindowPos(GetDlgItem(dlg, kMessageBoxTextId), nullptr, textLeft - 1, textTop - 1, rectWidth(text) + 2,
                 rectHeight(text) + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    int bx = (clientWidth - row) / 2;
    for (const BoxButton& b : box.buttons) {
        SetWindowPos(GetDlgItem(dlg, b.id), nullptr, bx, buttonTop, buttonWidth, unit.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        bx += buttonWidth + kButtonGap;
    }
}

INT_PTR boxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        const Box& box = *reinterpret_cast<const Box*>(lParam);
        if (const UINT icon = iconIdOf(box.params.type))
            SendDlgItemMessage(dlg, kMessageBoxIconId, STM_SETICON,
                               reinterpret_cast<WPARAM>(LoadIcon(nullptr, MAKEINTRESOURCE(icon))), 0);
        layout(dlg, box);
        MessageBeep(box.params.type & MB_ICONMASK);
        const int def = box.buttons[std::size_t(box.defaultIndex)].id;
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, def)), TRUE);
        // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose
        // the control itself.
        return FALSE;
    }
    case WM_COMMAND: {
        const Box* box = boxOf(dlg);
        // Esc and the close box send IDCANCEL with a zero high word, which equals BN_CLICKED, so
        // they pass this test.
        if (!box || HIWORD(wParam) != BN_CLICKED)
            return FALSE;
        const int id = LOWORD(wParam);
        for (const BoxButton& b : box->buttons)
            if (b.id == id) {
                EndDialog(dlg, id);
                return TRUE;
            }
        // Esc or the close box on a box without Cancel: only a lone OK may answer.
        if (id == IDCANCEL && box->buttons.size() == 1 && box->buttons[0].id == IDOK)
            EndDialog(dlg, IDOK);
        // IDCANCEL on a box such as Yes/No also ends here: it counts as handled and the box stays
        // open.
        return TRUE;
    }
    default:
        return FALSE;
    }
}

Box* boxOf(HWND dlg)
{
    // In a window with another dialog procedure DWLP_USER may hold something else, so it is read
    // only after this check.
    if (!IsWindow(dlg) || GetWindowLongPtr(dlg, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&boxProc))
        return nullptr;
    return reinterpret_cast<Box*>(GetWindowLongPtr(dlg, DWLP_USER));
}

} // namespace

RECT MessageBoxWorkArea(HWND owner)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    RECT r{};
    if (owner && IsWindowVisible(owner) && !(GetWindowLong(owner, GWL_STYLE) & WS_MINIMIZE) &&
        GetWindowRect(owner, &r)) {
        // screenAt gives null when the owner's centre lies on no screen; the primary screen then
        // stays.
        if (QScreen* under =
                QGuiApplication::screenAt(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2)))
            screen = under;
    }
    if (!screen) {
        SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
        return r;
    }
    const QRect area = screen->availableGeometry();
    // QRect's right and bottom are the last pixels inside, while RECT's edges lie one beyond: a
    // width of 1920 from 0 gives 1919 + 1 = 1920.
    return RECT{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
}

int MessageBoxTextWidth(const RECT& work)
{
    // Five eighths of the width, such as 1200 of 1920 pixels, but at least 100.
    return std::max(100, rectWidth(work) * 5 / 8);
}

int messageBox(HWND owner, const QString& text, const QString& caption, UINT type)
{
    Box box;
    // Only a null caption gets the default title; an empty one stays empty.
    box.params = MessageBoxParams{text, caption.isNull() ? QStringLiteral("エラー") : caption, type};
    // The top-level window is used for placing, so a control passed as owner centres the box on
    // its whole window.
    box.owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    box.buttons = buttonsOf(type);
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the last button, such as 2 on a
    // Yes/No box, falls back to 0.
    const int wanted = int((type & MB_DEFMASK) >> 8);
    box.defaultIndex = wanted < int(box.buttons.size()) ? wanted : 0;

    // The controls start with zero size because layout places them once the dialog's font is
    // known; it also fills in the text.
    std::vector<DialogItem> items;
    if (iconIdOf(type))
        items.push_back({WC_STATIC, nullptr, kMessageBoxIconId, 0, 0, 0, 0, WS_VISIBLE | SS_ICON});
    items.push_back({WC_EDIT, nullptr, kMessageBoxTextId, 0, 0, 0, 0,
                     WS_VISIBLE | WS_GROUP | ES_MULTILINE | ES_READONLY});
    for (std::size_t i = 0; i < box.buttons.size(); ++i)
        items.push_back({WC_BUTTON, box.buttons[i].text, box.buttons[i].id, 0, 0, 0, 0,
                         WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                             (int(i) == box.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)});
    // The caption is passed as a pointer into box.params, which therefore must not change before
    // the dialog returns.
    const DialogTemplate tmpl{0,
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                              WS_EX_DLGMODALFRAME,
                              0,
                              0,
                              100,
                              50,
                              reinterpret_cast<LPCWSTR>(box.params.caption.utf16()),
                              nullptr,
                              0,
                              items};
    const INT_PTR r = DialogBoxIndirectParam(nullptr, &tmpl, owner, boxProc, reinterpret_cast<LPARAM>(&box));
    return r > 0 ? int(r) : 0;
}

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // A null caption is passed on as a null string, so that messageBox puts in its default.
    return messageBox(owner, text ? QString::fromUtf16(text) : QString(""),
                      caption ? QString::fromUtf16(caption) : QString(), type);
}

namespace {

// The map borrows its pointers: the registering code must keep the params alive until it withdraws
// them with null.
std::map<HWND, const MessageBoxParams*>& otherBoxes()
{
    static std::map<HWND, const MessageBoxParams*> boxes;
    return boxes;
}

} // namespace

const MessageBoxParams* messageBoxParams(HWND dialog)
{
    if (const Box* box = boxOf(dialog))
        return &box->params;
    const auto it = otherBoxes().find(dialog);
    // IsWindow keeps an entry from answering after its window has been destroyed.
    return it != otherBoxes().end() && IsWindow(dialog) ? it->second : nullptr;
}

void setMessageBoxParams(HWND dialog, const MessageBoxParams* params)
{
    if (params)
        otherBoxes()[dialog] = params;
    else
        otherBoxes().erase(dialog);
}

} // namespace plat
