// The sheet's design page: the colours and fonts of the ward's roster, picked one by one or as a
// named design of the common list, and saved under a name.
#include "app/roster/Mesk5Doc.h"
#include "app/roster/OptionSheet.h"
#include "app/roster/Options.h"
#include "app/roster/SaveDesignDlg.h"

#include "core/controls/ControlReports.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Ime.h"

#include <algorithm>
#include <array>

using namespace plat;

namespace {

// Shows the roster's colours and fonts in controls and writes a changed one straight into the
// options' ColorSet. The table kColorFields ties control ids to colour roles, and the layout,
// load, writeBack and notify all run over it. A single change ends in leaveDesign, which drops the
// named design and calls for a preview; choosing a design copies it into the set and loads the
// controls again. Saving reads the controls back first and then refills the design list.
enum : int {
    IDD_COLOR = 107,
    IDC_DESIGN = 1075,
    IDC_TEXTFONT = 1031,
    IDC_NUMBERFONT = 1033,
    IDC_TEXTFONTDLG = 1034,
    IDC_NUMBERFONTDLG = 1035,
    IDC_SAVE = 262,
};

struct ColourField
{
    int id;
    ColorSet::Role role;
    const char16_t* label;
};

// The order fixes the place on the page, seven to a column. The 21 entries fill three columns; a
// 22nd would start at x = 7 + 120 * 3 = 367 on a page 370 wide.
const ColourField kColorFields[] = {
    {1005, ColorSet::Text, u"文字"},
    {1006, ColorSet::Back, u"背景"},
    {1007, ColorSet::Sunday, u"日曜"},
    {1008, ColorSet::Saturday, u"土曜"},
    {1009, ColorSet::Cross, u"マウス"},
    {1010, ColorSet::Select, u"選択"},
    {1011, ColorSet::Line, u"区切線"},
    {253, ColorSet::VertLine, u"内側の縦線"},
    {254, ColorSet::HorzLine, u"内側の横線"},
    {1012, ColorSet::SumLine, u"太線の色"},
    {260, ColorSet::TwoVertLine, u"２行時の縦線"},
    {261, ColorSet::TwoHorzLine, u"２行時の横線"},
    {256, ColorSet::TwoLine, u"２行の間の線"},
    {257, ColorSet::FourWeekLine, u"４週区切り"},
    {1014, ColorSet::RangeBack, u"範囲の背景"},
    {1015, ColorSet::RangeWindow, u"範囲"},
    {1016, ColorSet::Blank, u"いない所"},
    {1017, ColorSet::Nowhere, u"外側"},
    {1018, ColorSet::SumMove, u"幅変更"},
    {258, ColorSet::PlanBack, u"未定勤務・予定"},
    {259, ColorSet::ActualBack, u"未定勤務・実績"},
};
constexpr int kFieldCount = int(std::size(kColorFields));

// Three columns of seven colour fields, then the design and the two fonts.
constexpr std::array<DialogItem, 2 * kFieldCount + 10> makeItems()
{
    std::array<DialogItem, 2 * kFieldCount + 10> items{};
    for (int i = 0; i < kFieldCount; ++i) {
        // Wide enough for "デフォルト色" in the fields that offer it.
        const short x = short(7 + 120 * (i / 7)), y = short(7 + 16 * (i % 7));
        // Entry 9 lands in column 1, row 2: x = 7 + 120 = 127 and y = 7 + 32 = 39. Its label and
        // field take the slots 18 and 19, and the label sits 3 units lower.
        items[std::size_t(2 * i)] = {WC_STATIC, kColorFields[i].label, -1, x, short(y + 3), 58, 8, kDlgLabel};
        items[std::size_t(2 * i + 1)] = {kColorClassName, u"", kColorFields[i].id, short(x + 60), y, 56, 14,
                                         kDlgTab};
    }
    // The rest follows the field pairs; the 10 in the array's size must match the number of items
    // appended here.
    std::size_t n = 2 * kFieldCount;
    items[n++] = {WC_STATIC, u"デザイン", -1, 7, 128, 38, 8, kDlgLabel};
    items[n++] = {WC_COMBOBOX, u"", IDC_DESIGN, 47, 126, 150, 120, kDlgDropList};
    items[n++] = {WC_STATIC, u"文字", -1, 7, 146, 38, 8, kDlgLabel};
    // Unsorted: each lists the face its font is drawn with first.
    items[n++] = {WC_COMBOBOX, u"", IDC_TEXTFONT, 47, 144, 150, 120, kDlgDropList};
    items[n++] = {WC_BUTTON, u"...", IDC_TEXTFONTDLG, 200, 144, 14, 14, kDlgTab | BS_PUSHBUTTON};
    items[n++] = {WC_STATIC, u"数字", -1, 7, 164, 38, 8, kDlgLabel};
    items[n++] = {WC_COMBOBOX, u"", IDC_NUMBERFONT, 47, 162, 150, 120, kDlgDropList};
    items[n++] = {WC_BUTTON, u"...", IDC_NUMBERFONTDLG, 200, 162, 14, 14, kDlgTab | BS_PUSHBUTTON};
    items[n++] = {WC_BUTTON, u"デザインに名前をつけて保存...", IDC_SAVE, 7, 182, 130,
                  14,        kDlgTab | BS_PUSHBUTTON};
    items[n++] = {WC_STATIC, u"", -1, 0, 0, 0, 0, 0};
    return items;
}
const auto kColorItems = makeItems();

const DialogTemplate kColorPage{
    IDD_COLOR,  WS_CHILD | WS_CAPTION | DS_SETFONT, 0, 0, 0, 370, 203, u"デザイン", u"MS UI Gothic", 12,
    kColorItems};

QString faceOf(const LogFont& font)
{
    return QString::fromUtf16(font.lfFaceName);
}

void setFace(LogFont& font, const QString& face)
{
    // Zeroing the whole array and copying at most LF_FACESIZE - 1 characters leaves a terminator,
    // which faceOf needs to find the end. A longer name is cut.
    std::fill(std::begin(font.lfFaceName), std::end(font.lfFaceName), u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()),
                std::min<qsizetype>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
}

// The font dialog shows no colour: the roster's colours come from this page.
UINT_PTR fontHook(HWND dlg, UINT msg, WPARAM, LPARAM lParam)
{
    // The dialog passes its CHOOSEFONT with WM_INITDIALOG, and lCustData in it carries the title.
    // cmb4 and stc4 are the colour list and its label. Returning 0 leaves the message to the
    // dialog's own handling.
    if (msg == WM_INITDIALOG) {
        for (int id : {cmb4, stc4})
            ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
        const auto* cf = reinterpret_cast<const CHOOSEFONT*>(lParam);
        SetWindowText(dlg, reinterpret_cast<LPCWSTR>(cf->lCustData));
    }
    return 0;
}

// The set is edited in place: a change by the user is in options() at once, before any writeBack.
// Handlers that refill controls themselves set m_initialising around that.
class ColorPage : public CoOptionPage
{
  public:
    explicit ColorPage(CoOptionSheet& sheet) : CoOptionPage(sheet, IDD_COLOR, kColorPage) {}

    // The design list comes last and takes its choice from ColorSetName. designChosen calls this
    // again after copying a design.
    void load() override
    {
        const ColorSet& set = *options().GetColorSet();
        for (const ColourField& f : kColorFields)
            SendDlgItemMessage(m_hwnd, f.id, CLRM_SETCOLOR, WPARAM(set.GetColor(f.role)), 0);
        LogFont text, number;
        set.GetTextFont(&text);
        set.GetNumberFont(&number);
        showFace(IDC_TEXTFONT, faceOf(text));
        showFace(IDC_NUMBERFONT, faceOf(number));
        fillDesigns();
    }
    // Fonts aren't read back, because faceChosen and fontDialog have already stored them and the
    // combos hold nothing but a face. Without a chosen design the name becomes empty.
    void writeBack() override
    {
        ColorSet& set = *options().GetColorSet();
        for (const ColourField& f : kColorFields)
            set.SetColor(f.role, DWORD(SendDlgItemMessage(m_hwnd, f.id, CLRM_GETCOLOR, 0, 0)));
        options().ColorSetName = designText();
    }

  protected:
    void setUp() override
    {
        // With no input context, keys typed in the combos don't go through the input method's
        // conversion.
        for (int id : {IDC_TEXTFONT, IDC_NUMBERFONT})
            ImmAssociateContext(item(id), nullptr);
        ImmAssociateContext(item(IDC_DESIGN), nullptr);
        // Each "..." sits at the right end of its combo as a square of the combo's height.
        for (auto [combo, button] :
             {std::pair{IDC_TEXTFONT, IDC_TEXTFONTDLG}, {IDC_NUMBERFONT, IDC_NUMBERFONTDLG}}) {
            RECT r{};
            GetWindowRect(item(combo), &r);
            // GetWindowRect gives screen coordinates, while SetWindowPos wants those of the page.
            POINT p{r.right, r.top};
            ScreenToClient(m_hwnd, &p);
            // Square, unless its dots would not fit.
            const int side = int(r.bottom - r.top);
            WindowDc window(item(button));
            Dc& dc = *window.dc();
            // The dots are measured in the button's own font. With a combo 20 high and dots 9 wide
            // the width is max(20, 9 + 8) = 20; dots 16 wide would make it 24.
            if (const auto* font = reinterpret_cast<HFONT>(SendMessage(item(button), WM_GETFONT)))
                dc.selectFont(*font);
            const int width = std::max(side, int(dc.textExtent(QStringLiteral("...")).cx) + 8);
            SetWindowPos(item(button), nullptr, p.x + 2, p.y, width, side, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    void command(int id, int code) override
    {
        switch (id) {
        case IDC_DESIGN:
            if (code == CBN_SELCHANGE)
                designChosen();
            return;
        case IDC_TEXTFONT:
        case IDC_NUMBERFONT:
            if (code == CBN_SELCHANGE)
                faceChosen(id);
            return;
        case IDC_TEXTFONTDLG:
        case IDC_NUMBERFONTDLG:
            if (code == BN_CLICKED)
                fontDialog(id == IDC_TEXTFONTDLG);
            return;
        case IDC_SAVE:
            if (code == BN_CLICKED)
                saveAs();
            return;
        default:
            return;
        }
    }
    LRESULT notify(NMHDR* h) override
    {
        if (h->code != CTLN_CHANGED)
            return 0;
        for (const ColourField& f : kColorFields)
            if (UINT_PTR(f.id) == h->idFrom) {
                // The colour has to be in the set before leaveDesign, because that calls preview.
                options().GetColorSet()->SetColor(f.role, DWORD(SendMessage(h->hwndFrom, CLRM_GETCOLOR)));
                leaveDesign();
            }
        return 0;
    }

  private:
    HWND item(int id) const { return GetDlgItem(m_hwnd, id); }
    QString designText() const
    {
        HWND combo = item(IDC_DESIGN);
        const LRESULT at = SendMessage(combo, CB_GETCURSEL);
        if (at < 0)
            return QString();
        // One more than the length, for the terminating zero that CB_GETLBTEXT writes.
        std::vector<char16_t> text(std::size_t(SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(at))) + 1);
        SendMessage(combo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text.data()));
        return QString::fromUtf16(text.data());
    }
    void fillDesigns()
    {
        HWND combo = item(IDC_DESIGN);
        SendMessage(combo, CB_RESETCONTENT);
        const ColorSets* designs = options().m_pColorSets;
        for (int i = 0; designs && i < designs->GetCount(); ++i) {
            const QString name = static_cast<const ColorSet*>(designs->GetItem(i))->GetName();
            const LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.utf16()));
            // The entry keeps its index in the design list, since its place in the combo need not
            // be the same; designChosen reads it back.
            SendMessage(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
        }
        const QString& name = options().ColorSetName;
        // Cleared first, so that nothing is chosen when the name is empty or not found.
        SendMessage(combo, CB_SETCURSEL, WPARAM(-1));
        if (!name.isEmpty())
            SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.utf16()));
    }
    // The installed faces, the one the font is drawn with first and chosen (none for no face).
    void showFace(int id, const QString& face) const
    {
        HWND combo = item(id);
        SendMessage(combo, CB_RESETCONTENT);
        for (const QString& listed : screenFontFacesFor(face))
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(listed.utf16()));
        SendMessage(combo, CB_SETCURSEL, WPARAM(face.isEmpty() ? -1 : 0));
    }
    // A change of one colour or font: the design no longer is the named one.
    void leaveDesign()
    {
        // With no entry chosen designText is empty, so the next writeBack stores an empty design
        // name.
        SendMessage(item(IDC_DESIGN), CB_SETCURSEL, WPARAM(-1));
        modified();
        preview();
    }
    void designChosen()
    {
        HWND combo = item(IDC_DESIGN);
        const LRESULT at = SendMessage(combo, CB_GETCURSEL);
        const ColorSets* designs = options().m_pColorSets;
        if (at < 0 || !designs)
            return;
        const int index = int(SendMessage(combo, CB_GETITEMDATA, WPARAM(at)));
        const auto* design = static_cast<const ColorSet*>(designs->GetItem(index));
        if (!design)
            return;
        // The design is copied into the options' own set, so later changes on this page go there
        // and not into the common list.
        options().GetColorSet()->CopyFrom(design);
        options().GetColorSet()->SetModified(1);
        // Must be set before load: fillDesigns chooses the combo entry by this name, and with the
        // old one the choice would jump back.
        options().ColorSetName = design->GetName();
        modified();
        m_initialising = true;
        load();
        m_initialising = false;
        preview();
    }
    void faceChosen(int id)
    {
        HWND combo = item(id);
        const LRESULT at = SendMessage(combo, CB_GETCURSEL);
        if (at < 0)
            return;
        std::vector<char16_t> text(std::size_t(SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(at))) + 1);
        SendMessage(combo, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(text.data()));
        ColorSet& set = *options().GetColorSet();
        LogFont font;
        // The stored font is fetched first and just its face replaced, so size and weight stay.
        if (id == IDC_TEXTFONT) {
            set.GetTextFont(&font);
            setFace(font, QString::fromUtf16(text.data()));
            set.SetTextFont(font);
        } else {
            set.GetNumberFont(&font);
            setFace(font, QString::fromUtf16(text.data()));
            set.SetNumberFont(font);
        }
        leaveDesign();
    }
    void fontDialog(bool text)
    {
        ColorSet& set = *options().GetColorSet();
        // The dialog works on this copy, so cancelling leaves the set as it was.
        LogFont font;
        text ? set.GetTextFont(&font) : set.GetNumberFont(&font);
        static const char16_t kTextTitle[] = u"文字のフォント";
        static const char16_t kNumberTitle[] = u"数字のフォント";
        CHOOSEFONT cf;
        cf.hwndOwner = m_hwnd;
        cf.lpLogFont = &font;
        // CF_INITTOLOGFONTSTRUCT opens the dialog on the current font, and CF_ENABLEHOOK is needed
        // for fontHook to be called.
        cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
        cf.lpfnHook = fontHook;
        cf.lCustData = reinterpret_cast<LPARAM>(text ? kTextTitle : kNumberTitle);
        if (!ChooseFont(&cf))
            return;
        text ? set.SetTextFont(font) : set.SetNumberFont(font);
        m_initialising = true;
        // The list is built again because it has to begin with the face now in use.
        showFace(text ? IDC_TEXTFONT : IDC_NUMBERFONT, faceOf(font));
        m_initialising = false;
        leaveDesign();
    }
    void saveAs()
    {
        // Brings the options up to date with the controls before saveDesign gets them.
        writeBack();
        const QString before = designText();
        saveDesign(service(), m_hwnd, m_sheet.m_pDocument, &options());
        m_initialising = true;
        fillDesigns();
        m_initialising = false;
        // Saving can leave another design chosen in the refilled list, which counts as a change;
        // if the choice is the same as before, nothing is marked.
        if (designText() != before)
            modified();
    }
};

} // namespace

// The way in from outside, as the class itself is hidden in the unnamed namespace.
std::unique_ptr<CoOptionPage> makeColorPage(CoOptionSheet& sheet)
{
    return std::make_unique<ColorPage>(sheet);
}
