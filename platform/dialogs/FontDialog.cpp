/*
 * Runs a modal font chooser in which three edit fields, each with a list below it, describe the
 * font. ChooseFont checks the caller's record, keeps a FontState on its stack and gives the dialog
 * runner two lambdas: one fills the controls, the other passes WM_COMMAND to fontCommand. Typing
 * in a field searches its list, choosing in a list rewrites its field, and both end in
 * updateSample, which reads the controls afresh and sends font and colour to the sample window.
 * acceptFont alone writes the caller's record, after its checks have passed, so Cancel writes
 * nothing to it.
 */
#include "platform/dialogs/FontDialog.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/Resources.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowObject.h"

#include <cmath>
#include <optional>

namespace plat {

namespace {

constexpr int kFontNoId = -1;
// No sort style here: the style list has to keep the order of kStyles, since chosenStyle uses the
// selected index to look up that array.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
constexpr DWORD kFontField = WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;

// Positions are in dialog units. Order matters: Tab follows it, and a label's access key goes to
// the control after it, so each label stands just before its field. The combo box's height of 100
// includes its dropped list.
const DialogItem kFontItems[] = {
    {WC_STATIC, u"フォント名(&F):", stc1, 7, 7, 98, 9, WS_VISIBLE},
    {WC_EDIT, nullptr, edt1, 7, 17, 98, 12, kFontField, WS_EX_CLIENTEDGE},
    {WC_LISTBOX, nullptr, lst1, 7, 29, 98, 68, kList, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"スタイル(&Y):", stc2, 111, 7, 62, 9, WS_VISIBLE},
    {WC_EDIT, nullptr, edt2, 111, 17, 62, 12, kFontField, WS_EX_CLIENTEDGE},
    {WC_LISTBOX, nullptr, lst2, 111, 29, 62, 68, kList, WS_EX_CLIENTEDGE},
    {WC_STATIC, u"サイズ(&S):", stc3, 179, 7, 36, 9, WS_VISIBLE},
    {WC_EDIT, nullptr, edt3, 179, 17, 36, 12, kFontField, WS_EX_CLIENTEDGE},
    {WC_LISTBOX, nullptr, lst3, 179, 29, 36, 68, kList, WS_EX_CLIENTEDGE},
    {WC_BUTTON, u"OK", IDOK, 222, 17, 44, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 222, 34, 44, 14, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, u"ヘルプ(&H)", pshHelp, 222, 51, 44, 14, WS_VISIBLE | WS_TABSTOP},
    {WC_BUTTON, u"文字飾り", grp1, 7, 102, 98, 74, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"取り消し線(&K)", chx1, 13, 114, 86, 10,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"下線(&U)", chx2, 13, 128, 86, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_STATIC, u"色(&C):", stc4, 13, 144, 86, 9, WS_VISIBLE},
    {WC_COMBOBOX, nullptr, cmb4, 13, 155, 86, 100, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {WC_BUTTON, u"サンプル", grp2, 111, 102, 155, 52, WS_VISIBLE | BS_GROUPBOX},
    {kFontSampleClass, nullptr, stc5, 117, 114, 143, 34, WS_VISIBLE},
};

// The buttons on the right end at 222 + 44 = 266, so a width of 273 leaves the same margin of 7 as
// on the left.
const DialogTemplate kFontTemplate{0,
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                                       DS_CENTER,
                                   0,
                                   0,
                                   0,
                                   273,
                                   182,
                                   u"フォント",
                                   u"MS UI Gothic",
                                   9,
                                   kFontItems};

// The position in kStyles carries meaning: 2 for bold plus 1 for italic is the index
// initFontDialog computes, so reordering or inserting entries breaks it.
struct Style
{
    const char16_t* name;
    LONG weight;
    bool italic;
};
constexpr Style kStyles[] = {{u"標準", FW_NORMAL, false},
                             {u"斜体", FW_NORMAL, true},
                             {u"太字", FW_BOLD, false},
                             {u"太字 斜体", FW_BOLD, true}};

// Sizes offered in the list, in points; the field also takes others, such as 10.5.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The upper bound in points when the caller sets no limits.
constexpr int kLargestSize = 1638;

struct NamedColor
{
    const char16_t* name;
    unsigned rgb;
};
constexpr NamedColor kFontColors[] = {
    {u"黒", 0x000000},   {u"栗色", 0x800000}, {u"緑", 0x008000},   {u"オリーブ", 0x808000},
    {u"紺", 0x000080},   {u"紫", 0x800080},   {u"青緑", 0x008080}, {u"灰色", 0x808080},
    {u"銀色", 0xC0C0C0}, {u"赤", 0xFF0000},   {u"黄緑", 0x00FF00}, {u"黄", 0xFFFF00},
    {u"青", 0x0000FF},   {u"赤紫", 0xFF00FF}, {u"水色", 0x00FFFF}, {u"白", 0xFFFFFF},
};

// A COLORREF keeps red in its lowest byte, while the table writes it in the highest: 0x800000
// becomes RGB(0x80, 0, 0), which is 0x000080.
COLORREF colorOf(unsigned rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The sample text in the font chosen.
class FontSample : public WindowObject
{
  protected:
    LRESULT windowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        switch (msg) {
        case FSM_SETFONT:
            // The LogFont is turned into a Font of the window's own during the message, so the
            // sender may pass a local, as updateSample does. A null pointer keeps the previous
            // font.
            if (const auto* lf = reinterpret_cast<const LogFont*>(lParam))
                font_ = Font(*lf);
            // No erase is requested, because paint fills the whole client area itself.
            InvalidateRect(hwnd(), nullptr, FALSE);
            return TRUE;
        case FSM_SETCOLOR:
            color_ = COLORREF(wParam);
            InvalidateRect(hwnd(), nullptr, FALSE);
            return TRUE;
        default:
            return selfDrawnDefault(msg, wParam, lParam);
        }
    }
    void paint(Dc& dc) override
    {
        RECT r;
        GetClientRect(hwnd(), &r);
        dc.fillRect(r, GetSysColor(COLOR_3DFACE));
        dc.selectFont(font_);
        dc.setBkMode(TRANSPARENT);
        dc.setTextColor(color_);
        dc.drawText(QStringLiteral("Aaあぁアァ亜宇"), &r,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

  private:
    Font font_;
    COLORREF color_ = 0;
};

// Lives on ChooseFont's stack while the dialog runs; cf is the caller's record and is not owned.
struct FontState
{
    CHOOSEFONT* cf = nullptr;
    bool updating = false;  // fields being written by the dialog itself
    int sampleTenths = 100; // the sample's size while the size field holds no number
};

LPARAM itemText(const char16_t* s)
{
    return reinterpret_cast<LPARAM>(s);
}

// The flag is up during the write so that an EN_CHANGE it raises is dropped by fontFieldChanged,
// instead of starting a search of the list.
void setFontField(HWND dlg, FontState& s, int id, const QString& value)
{
    s.updating = true;
    SetDlgItemText(dlg, id, reinterpret_cast<LPCWSTR>(value.utf16()));
    s.updating = false;
}

QString listText(HWND dlg, int list, int index)
{
    const LRESULT n = SendDlgItemMessage(dlg, list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (n < 0)
        return QString();
    // One character more than the length, as LB_GETTEXT also writes the terminating zero.
    std::u16string buffer(std::size_t(n) + 1, u'\0');
    SendDlgItemMessage(dlg, list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buffer.data()));
    return QString::fromUtf16(buffer.c_str());
}

// Tenths of a point typed into the size field; nothing when it is not a positive number.
std::optional<int> typedSize(HWND dlg)
{
    bool ok = false;
    const double points = windowText(GetDlgItem(dlg, edt3)).trimmed().toDouble(&ok);
    // The form !(points > 0) also turns away NaN, and the upper bound keeps the product by ten
    // within int. Typing 10.5 gives 105.
    if (!ok || !(points > 0) || points > 100000)
        return std::nullopt;
    return int(std::lround(points * 10));
}

// With no style selected, as after typing one that matches none, index 0 stands in, so the result
// is a valid index into kStyles.
int chosenStyle(HWND dlg)
{
    const LRESULT i = SendDlgItemMessage(dlg, lst2, LB_GETCURSEL, 0, 0);
    return i >= 0 && i < LRESULT(std::size(kStyles)) ? int(i) : 0;
}

bool effects(const FontState& s)
{
    return s.cf->Flags & CF_EFFECTS;
}

COLORREF chosenColor(HWND dlg, const FontState& s)
{
    // The colour is read from the item's data, so the entry added for a caller's own colour works
    // like the named ones. With nothing selected the caller's colour stands.
    const LRESULT i = SendDlgItemMessage(dlg, cmb4, CB_GETCURSEL, 0, 0);
    return i < 0 ? s.cf->rgbColors : COLORREF(SendDlgItemMessage(dlg, cmb4, CB_GETITEMDATA, WPARAM(i), 0));
}

// The font the fields describe, over the caller's.
LogFont chosenFont(HWND dlg, const FontState& s, int tenths)
{
    // Starting from the caller's font keeps the fields not set below; without effects that
    // includes strike-out and underline.
    LogFont lf = (s.cf->Flags & CF_INITTOLOGFONTSTRUCT) ? *s.cf->lpLogFont : LogFont{};
    const QString face = windowText(GetDlgItem(dlg, edt1)).trimmed();
    // The zero fill and the limit of LF_FACESIZE - 1 together guarantee a terminator; a longer
    // name is cut.
    std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
    std::copy_n(face.utf16(), std::min<int>(int(face.size()), LF_FACESIZE - 1), lf.lfFaceName);
    // A negative height is the character height without internal leading. At 96 pixels to 72
    // points, 90 tenths give 90 * 96 / 720 = 12, stored as -12.
    lf.lfHeight = -LONG(std::lround(tenths * 96.0 / 720.0));
    // Zero lets the width follow the height; the caller's old width would distort the face at a
    // new size.
    lf.lfWidth = 0;
    const Style& style = kStyles[chosenStyle(dlg)];
    lf.lfWeight = style.weight;
    lf.lfItalic = style.italic ? 1 : 0;
    if (effects(s)) {
        lf.lfStrikeOut = IsDlgButtonChecked(dlg, chx1) == BST_CHECKED ? 1 : 0;
        lf.lfUnderline = IsDlgButtonChecked(dlg, chx2) == BST_CHECKED ? 1 : 0;
    }
    return lf;
}

void updateSample(HWND dlg, FontState& s)
{
    // While the size field is empty or holds no valid number, the last valid size stays in use.
    // The field's own text is left alone.
    if (const auto t = typedSize(dlg))
        s.sampleTenths = *t;
    const LogFont lf = chosenFont(dlg, s, s.sampleTenths);
    SendDlgItemMessage(dlg, stc5, FSM_SETFONT, 0, reinterpret_cast<LPARAM>(&lf));
    SendDlgItemMessage(dlg, stc5, FSM_SETCOLOR, effects(s) ? chosenColor(dlg, s) : 0, 0);
}

// The size in whole points a stored font has, 0 when it names none.
int pointsOf(const LogFont& lf)
{
    // Reverses the height made in chosenFont: -12 gives 12 * 72 / 96 = 9. Rounding recovers whole
    // points: 10 points are stored as -13, and 9.75 rounds back to 10.
    if (lf.lfHeight < 0)
        return int(std::lround(-lf.lfHeight * 72.0 / 96.0));
    if (lf.lfHeight > 0) {
        // A positive height counts the whole cell, so the font is made and measured to take off
        // the internal leading. A cell of 16 with a leading of 4 leaves 12, which is 9 points.
        const Font font(lf);
        const TEXTMETRIC& tm = font.metrics();
        return int(std::lround((tm.tmHeight - tm.tmInternalLeading) * 72.0 / 96.0));
    }
    return 0;
}

// The stored font's face as the lists name it: the installed face that draws it.
QString shownFace(const LogFont& lf)
{
    // The search for the zero stops at the end of the array, so a name that fills it without a
    // terminator is read no further.
    const QString face = QString::fromUtf16(
        lf.lfFaceName, int(std::find(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0') -
                           std::begin(lf.lfFaceName)));
    return face.isEmpty() ? face : drawnFace(face);
}

void fillLists(HWND dlg, const FontState& s, const LogFont& lf)
{
    for (const QString& face : screenFontFacesFor(shownFace(lf)))
        SendDlgItemMessage(dlg, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(face.utf16()));
    for (const Style& style : kStyles)
        SendDlgItemMessage(dlg, lst2, LB_ADDSTRING, 0, itemText(style.name));
    // Sizes outside the caller's range are left out, so a row's index need not match kSizes; the
    // size is taken from the text instead.
    const bool limit = s.cf->Flags & CF_LIMITSIZE;
    for (int size : kSizes) {
        if (limit && (size < s.cf->nSizeMin || size > s.cf->nSizeMax))
            continue;
        const QString t = QString::number(size);
        SendDlgItemMessage(dlg, lst3, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.utf16()));
    }
    for (const NamedColor& c : kFontColors) {
        // CB_ADDSTRING returns the item's index, which ties the colour to its name wherever the
        // combo box put it.
        const LRESULT i = SendDlgItemMessage(dlg, cmb4, CB_ADDSTRING, 0, itemText(c.name));
        SendDlgItemMessage(dlg, cmb4, CB_SETITEMDATA, WPARAM(i), LPARAM(colorOf(c.rgb)));
    }
}

void selectInList(HWND dlg, int list, const QString& value, bool exact)
{
    // Faces are found by prefix while they are typed; an exact search keeps a typed 1 from
    // selecting 10 in the sizes.
    const UINT find = exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
    const LRESULT i = value.isEmpty() ? LB_ERR
                                      : SendDlgItemMessage(dlg, list, find, WPARAM(-1),
                                                           reinterpret_cast<LPARAM>(value.utf16()));
    // A failed search gives -1, which clears the selection, so the list doesn't keep an item that
    // contradicts the field.
    SendDlgItemMessage(dlg, list, LB_SETCURSEL, WPARAM(i), 0);
    if (i >= 0)
        SendDlgItemMessage(dlg, list, LB_SETTOPINDEX, WPARAM(i), 0);
}

void initFontDialog(HWND dlg, FontState& s)
{
    const CHOOSEFONT& cf = *s.cf;
    const bool init = cf.Flags & CF_INITTOLOGFONTSTRUCT;
    const LogFont lf = init ? *cf.lpLogFont : LogFont{};
    // The lists must be filled before the selections below, which search them.
    fillLists(dlg, s, lf);
    const QString face = shownFace(lf);
    setFontField(dlg, s, edt1, face);
    selectInList(dlg, lst1, face, true);
    // Weights from 600 up count as bold. Weight 700 with italic gives 2 + 1 = 3, the last entry of
    // kStyles.
    const int style = (lf.lfWeight >= 600 ? 2 : 0) + (lf.lfItalic ? 1 : 0);
    SendDlgItemMessage(dlg, lst2, LB_SETCURSEL, WPARAM(style), 0);
    setFontField(dlg, s, edt2, QString::fromUtf16(kStyles[style].name));
    // Without a stored size the field stays empty and the sample uses the 100 tenths in
    // sampleTenths. A size not listed, such as 13, fills the field and leaves the list unselected.
    if (const int points = init ? pointsOf(lf) : 0; points > 0) {
        setFontField(dlg, s, edt3, QString::number(points));
        selectInList(dlg, lst3, QString::number(points), true);
    }
    if (effects(s)) {
        CheckDlgButton(dlg, chx1, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, chx2, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        LRESULT at = -1;
        const LRESULT n = SendDlgItemMessage(dlg, cmb4, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n && at < 0; ++i)
            if (COLORREF(SendDlgItemMessage(dlg, cmb4, CB_GETITEMDATA, WPARAM(i), 0)) ==
                (cf.rgbColors & 0xFFFFFF))
                at = i;
        // A colour outside the table gets an entry of its own, so OK without touching the combo
        // box returns the same colour.
        if (at < 0) {
            at = SendDlgItemMessage(dlg, cmb4, CB_ADDSTRING, 0, itemText(u"カスタム"));
            SendDlgItemMessage(dlg, cmb4, CB_SETITEMDATA, WPARAM(at), LPARAM(cf.rgbColors & 0xFFFFFF));
        }
        SendDlgItemMessage(dlg, cmb4, CB_SETCURSEL, WPARAM(at), 0);
    } else {
        // A caller's template may leave controls out, hence the null checks here and for the help
        // button.
        for (int id : {grp1, chx1, chx2, stc4, cmb4})
            if (HWND c = GetDlgItem(dlg, id))
                ShowWindow(c, SW_HIDE);
    }
    if (!(cf.Flags & CF_SHOWHELP))
        if (HWND help = GetDlgItem(dlg, pshHelp))
            ShowWindow(help, SW_HIDE);
    // Comes last, since it reads the controls set above.
    updateSample(dlg, s);
}

// The result is false in every case, so acceptFont can return the call directly. The field gets
// the focus with its whole text selected, ready to be typed over.
bool refuseFontField(HWND dlg, int field, const QString& message)
{
    messageBox(dlg, message, QStringLiteral("フォント"), MB_OK | MB_ICONEXCLAMATION);
    if (HWND f = GetDlgItem(dlg, field)) {
        SetFocus(f);
        SendMessage(f, EM_SETSEL, 0, -1);
    }
    return false;
}

// OK: checks what was typed, then answers the caller.
bool acceptFont(HWND dlg, FontState& s)
{
    CHOOSEFONT& cf = *s.cf;
    const QString face = windowText(GetDlgItem(dlg, edt1)).trimmed();
    if (face.isEmpty())
        return refuseFontField(dlg, edt1, QStringLiteral("フォント名を指定してください。"));
    const bool known = SendDlgItemMessage(dlg, lst1, LB_FINDSTRINGEXACT, WPARAM(-1),
                                          reinterpret_cast<LPARAM>(face.utf16())) >= 0;
    // Without CF_FORCEFONTEXIST an unlisted name is accepted and stored as typed.
    if (!known && (cf.Flags & CF_FORCEFONTEXIST))
        return refuseFontField(
            dlg, edt1,
            QStringLiteral("このフォント名のフォントはありません。\nフォントの一覧から選んでください。"));
    const auto tenths = typedSize(dlg);
    if (!tenths)
        return refuseFontField(dlg, edt3, QStringLiteral("サイズは数値で指定してください。"));
    const bool limit = cf.Flags & CF_LIMITSIZE;
    const int low = limit ? cf.nSizeMin : 1, high = limit ? cf.nSizeMax : kLargestSize;
    // Compared in tenths so that fractions count: for a range of 8 to 12, 12 points are 120 and
    // pass, while 12.5 are 125 and are refused.
    if (*tenths < low * 10 || *tenths > high * 10)
        return refuseFontField(
            dlg, edt3,
            QStringLiteral("サイズは %1 から %2 ポイントの範囲で指定してください。").arg(low).arg(high));
    *cf.lpLogFont = chosenFont(dlg, s, *tenths);
    cf.iPointSize = *tenths;
    const Style& style = kStyles[chosenStyle(dlg)];
    // Regular is set when neither bold nor italic is: 標準 gives 0x2400, 太字 斜体 gives 0x2300.
    cf.nFontType = WORD(SCREEN_FONTTYPE | (style.weight >= FW_BOLD ? BOLD_FONTTYPE : 0) |
                        (style.italic ? ITALIC_FONTTYPE : 0) |
                        (style.weight < FW_BOLD && !style.italic ? REGULAR_FONTTYPE : 0));
    if (effects(s))
        cf.rgbColors = chosenColor(dlg, s);
    return true;
}

void fontFieldChanged(HWND dlg, FontState& s, int field)
{
    // The dialog's own writes stop here; their callers set the list selection and refresh the
    // sample themselves.
    if (s.updating)
        return;
    const QString typed = windowText(GetDlgItem(dlg, field)).trimmed();
    // A face is found as it is typed; a style and a size only when whole.
    selectInList(dlg, field == edt1 ? lst1 : field == edt2 ? lst2 : lst3, typed, field != edt1);
    updateSample(dlg, s);
}

// The field is written under the updating flag, so the sample isn't refreshed by that write and
// has to be refreshed here.
void listChanged(HWND dlg, FontState& s, int list)
{
    const LRESULT i = SendDlgItemMessage(dlg, list, LB_GETCURSEL, 0, 0);
    if (i >= 0)
        setFontField(dlg, s, list == lst1 ? edt1 : list == lst2 ? edt2 : edt3, listText(dlg, list, int(i)));
    updateSample(dlg, s);
}

INT_PTR fontCommand(HWND dlg, FontState& s, int id, WORD code)
{
    switch (id) {
    case IDOK:
        // When the input is refused the dialog stays open, with the faulty field focused.
        if (acceptFont(dlg, s))
            EndDialog(dlg, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    case edt1:
    case edt2:
    case edt3:
        if (code == EN_CHANGE)
            fontFieldChanged(dlg, s, id);
        return TRUE;
    case lst1:
    case lst2:
    case lst3:
        if (code == LBN_SELCHANGE)
            listChanged(dlg, s, id);
        return TRUE;
    case chx1:
    case chx2:
    case cmb4:
        // The notification code isn't checked: an extra refresh just reads the controls again.
        updateSample(dlg, s);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL ChooseFont(CHOOSEFONT* cf)
{
    // Cleared first, so that after FALSE an error left by an earlier call isn't taken for one of
    // this call.
    detail::setCommDlgError(0);
    if (!cf || cf->lStructSize != sizeof(CHOOSEFONT)) {
        detail::setCommDlgError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    if (!cf->lpLogFont) {
        detail::setCommDlgError(CDERR_INITIALIZATION);
        return FALSE;
    }
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        detail::setCommDlgError(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    const DialogTemplate* t = detail::commonTemplate(cf->Flags & CF_ENABLETEMPLATE, cf->hInstance,
                                                     cf->lpTemplateName, &kFontTemplate);
    if (!t)
        return FALSE;
    // The static local registers the sample's class once, on the first call that gets this far,
    // before a dialog containing it is made.
    static const bool registered = registerObjectClass<FontSample>(kFontSampleClass, 0) != 0;
    (void)registered;
    FontState s;
    s.cf = cf;
    detail::HookedDialog d;
    d.hook = (cf->Flags & CF_ENABLEHOOK) ? cf->lpfnHook : nullptr;
    d.record = reinterpret_cast<LPARAM>(cf);
    // Both lambdas refer to s on this stack frame, which holds because the dialog has ended when
    // runHookedDialog returns.
    d.init = [&s](HWND dlg) { initFontDialog(dlg, s); };
    d.handle = [&s](HWND dlg, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
        return msg == WM_COMMAND ? fontCommand(dlg, s, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    };
    const INT_PTR r = detail::runHookedDialog(cf->hInstance, t, cf->hwndOwner, d);
    return r == IDOK ? TRUE : FALSE;
}

} // namespace plat
