// Where the information balloon stands among a dialog's other controls: beside its control, over
// no other control where such a place exists (slid along a side, or outside the dialog), and,
// where every place covers something, over the fewest push buttons: OK and Cancel stay clear.
#include "core/controls/CoErrorInfo.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowObject.h"

#include <gtest/gtest.h>

#include <QString>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace balloonplacementtest {

using namespace plat;

namespace {

// Numbers of the control reported and of the information control. The neighbours in the table use
// 101 and up, IDOK, IDCANCEL and -1, so GetDlgItem finds the right window for both.
enum : int { kField = 100, kInfo = 200 };

constexpr DWORD kShown = WS_VISIBLE | WS_TABSTOP;

// TRUE for WM_INITDIALOG leaves the first focus to the dialog manager; FALSE leaves the other
// messages to the default handling.
INT_PTR plainProc(HWND, UINT msg, WPARAM, LPARAM)
{
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

// Balloon, controls and work area are compared in screen coordinates, since the balloon may stand
// outside the dialog.
RECT screenRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// One dialog of the table below: its size and items in dialog units, the note to show, and what is
// expected of the place. Either clearPlace is true and the balloon must avoid every visible
// neighbour, or it is false and `clear` names the buttons that must stay free.
struct Neighbourhood
{
    const char* what;
    short cx, cy;                  // the dialog's size
    std::vector<DialogItem> items; // kField is the control reported
    const char16_t* text;
    bool clearPlace;        // a place over no other control exists
    std::vector<int> clear; // where none does: the buttons it stays clear of
};

// Controls as the dialogs that showed the fault lay them out.
const Neighbourhood kNeighbourhoods[] = {
    {"祝日の設定: the name field under the add and delete buttons",
     300,
     241,
     {{WC_EDIT, u"", 101, 7, 7, 286, 108, kShown | WS_BORDER | ES_MULTILINE},
      {WC_BUTTON, u"追加(&A)", 102, 7, 120, 50, 14, kShown | BS_PUSHBUTTON},
      {WC_BUTTON, u"削除(&D)", 103, 62, 120, 50, 14, kShown | BS_PUSHBUTTON},
      {WC_STATIC, u"説明(&S)：", -1, 7, 145, 44, 8, WS_VISIBLE},
      {WC_EDIT, u"", kField, 54, 142, 150, 14, kShown | WS_BORDER},
      {WC_BUTTON, u"使用する", 104, 214, 144, 80, 10, kShown | BS_AUTOCHECKBOX},
      {WC_BUTTON, u"日で指定する", 105, 7, 162, 76, 10, kShown | BS_AUTORADIOBUTTON},
      {WC_BUTTON, u"曜日で指定する", 106, 88, 162, 84, 10, kShown | BS_AUTORADIOBUTTON},
      {WC_BUTTON, u"OK", IDOK, 133, 220, 50, 14, kShown | BS_DEFPUSHBUTTON}},
     u"未入力です",
     true,
     {}},
    {"勤務間隔: the first duty list under its label and the name",
     330,
     324,
     {{WC_EDIT, u"", 101, 7, 7, 316, 14, kShown | WS_BORDER | ES_READONLY},
      {WC_STATIC, u"勤務(&D):", -1, 7, 27, 60, 8, WS_VISIBLE},
      {WC_EDIT, u"", kField, 7, 37, 80, 56, kShown | WS_BORDER | ES_MULTILINE},
      {WC_STATIC, u"から", -1, 90, 61, 22, 8, WS_VISIBLE},
      {WC_EDIT, u"", 102, 113, 37, 80, 56, kShown | WS_BORDER | ES_MULTILINE},
      {WC_STATIC, u"までは", -1, 196, 61, 34, 8, WS_VISIBLE},
      {WC_BUTTON, u"表示", 103, 273, 37, 50, 14, kShown | BS_PUSHBUTTON},
      {WC_STATIC, u"日数(N):", -1, 7, 102, 42, 8, WS_VISIBLE},
      {WC_EDIT, u"", 104, 51, 100, 20, 12, kShown | WS_BORDER},
      {WC_BUTTON, u"OK", IDOK, 163, 303, 50, 14, kShown | BS_DEFPUSHBUTTON}},
     u"未選択です",
     true,
     {}},
    {"a count under its group's caption, a label on its left and a box below",
     200,
     120,
     {{WC_BUTTON, u"条件違反を許容する", 101, 7, 20, 180, 50, WS_VISIBLE | BS_GROUPBOX},
      {WC_STATIC, u"全体で(&T)", -1, 14, 36, 40, 8, WS_VISIBLE},
      {WC_EDIT, u"", kField, 56, 34, 30, 12, kShown | WS_BORDER},
      {WC_BUTTON, u"許容回数内でも違反評価ポイントをつける", 102, 14, 52, 160, 10, kShown | BS_AUTOCHECKBOX}},
     u"未入力です",
     true,
     {}},
    {"a long note at a field between a crowded row above and the dialog's buttons below",
     330,
     238,
     {{WC_EDIT, u"", 101, 7, 37, 200, 150, kShown | WS_BORDER | ES_MULTILINE},
      {WC_STATIC, u"注1", 102, 214, 185, 40, 8, WS_VISIBLE},
      {WC_STATIC, u"注2", 103, 260, 185, 40, 8, WS_VISIBLE},
      {WC_STATIC, u"レベル(&L):", -1, 120, 196, 44, 8, WS_VISIBLE},
      {WC_EDIT, u"", kField, 166, 195, 64, 12, kShown | WS_BORDER},
      {WC_BUTTON, u"高度な設定(&H)...", 104, 253, 195, 70, 12, kShown | BS_PUSHBUTTON},
      {WC_BUTTON, u"OK", IDOK, 163, 217, 50, 14, kShown | BS_DEFPUSHBUTTON},
      {WC_BUTTON, u"キャンセル", IDCANCEL, 218, 217, 50, 14, kShown | BS_PUSHBUTTON}},
     u"年休は自動スケジュールでは割り当てない勤務です。\n"
     u"「絶対！」の希望は、勤務表に固定入力で入れておかないと自動スケジュールを始められません。",
     false,
     {IDOK, IDCANCEL, 104}},
};

// GoogleTest finds this by the argument's namespace and prints the description of a failing case
// instead of its raw bytes.
std::ostream& operator<<(std::ostream& os, const Neighbourhood& n)
{
    return os << n.what;
}

// Builds the dialog of the current case anew for each test, adds the information control to it and
// moves it to the middle of the work area.
class BalloonPlacementTest : public ::testing::TestWithParam<Neighbourhood>
{
  protected:
    // The window class must exist before SetUp creates a dialog with an item of kInfoClass, and
    // registering it once serves the whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterInfoClasses()); }
    void SetUp() override
    {
        const Neighbourhood& n = GetParam();
        // A copy, because the parameter is const and the information control is appended to it.
        items = n.items;
        // No size and no WS_VISIBLE: the control itself takes no room, and the neighbour check in
        // the test passes over it.
        items.push_back({kInfoClass, u"", kInfo, 0, 0, 0, 0, 0});
        const DialogTemplate form{0,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  n.cx,
                                  n.cy,
                                  u"入力",
                                  u"MS UI Gothic",
                                  9,
                                  items};
        dialog = CreateDialogIndirectParam(nullptr, &form, nullptr, plainProc, 0);
        // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so the body
        // can use the dialog without testing it again.
        ASSERT_NE(dialog, nullptr);
        // In the middle of the work area, as a dialog opens over its owner.
        RECT work{};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        const RECT d = screenRect(dialog);
        // Centres the dialog and keeps its size: a dialog 600 wide in a work area from 0 to 1920
        // goes to x = 660.
        SetWindowPos(dialog, nullptr, (work.left + work.right - rectWidth(d)) / 2,
                     (work.top + work.bottom - rectHeight(d)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetActiveWindow(dialog);
    }
    void TearDown() override
    {
        // The handle is null when creation failed, and the window may already be gone; both are
        // passed over.
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }

    std::vector<DialogItem> items;
    HWND dialog = nullptr;
};

} // namespace

// Reports one note at the field, shows it, and checks the balloon's rectangle in four steps:
// within the work area, touching its control, clear of the named buttons, and, where a clear place
// exists, clear of every visible neighbour.
TEST_P(BalloonPlacementTest, TheBalloonStandsAtItsControlOverNoOtherWhereItCan)
{
    const Neighbourhood& n = GetParam();
    HWND info = GetDlgItem(dialog, kInfo), field = GetDlgItem(dialog, kField);
    // EIM_ADD takes the control in wParam and the text in lParam; EIM_SHOW must then return 1 and
    // leave exactly one balloon.
    SendMessage(info, EIM_ADD, WPARAM(field), reinterpret_cast<LPARAM>(n.text));
    ASSERT_EQ(SendMessage(info, EIM_SHOW), 1);
    const std::vector<HWND> out = windowObjectOf<CoErrorInfo>(info)->balloons();
    ASSERT_EQ(out.size(), 1u);
    ASSERT_TRUE(IsWindowVisible(out[0]));
    const RECT b = screenRect(out[0]), f = screenRect(field);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(b.left >= work.left && b.top >= work.top && b.right <= work.right && b.bottom <= work.bottom)
        << "off the work area";
    // Flush with a side of its control, alongside it.
    const bool aboveOrBelow = b.bottom == f.top || b.top == f.bottom;
    const bool beside = b.right == f.left || b.left == f.right;
    EXPECT_TRUE((aboveOrBelow && b.left < f.right && b.right > f.left) ||
                (beside && b.top < f.bottom && b.bottom > f.top))
        << "not at its control";
    for (const int id : n.clear) {
        RECT common{}, c = screenRect(GetDlgItem(dialog, id));
        // IntersectRect is false for rectangles that merely touch, so a balloon flush against a
        // button still counts as clear of it.
        EXPECT_FALSE(IntersectRect(&common, &b, &c))
            << "over 「" << windowText(GetDlgItem(dialog, id)).toStdString() << "」";
    }
    if (n.clearPlace) {
        EnumChildWindows(dialog, [&](HWND control) {
            RECT common{}, c = screenRect(control);
            // Of a group box its caption, on its top edge.
            if ((GetWindowLong(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
                className(control) == QString::fromUtf16(WC_BUTTON)) {
                // Eight dialog units converted to pixels for this dialog's font. The rest of a
                // group box may be covered: in the third case the field lies inside the box, so a
                // place clear of the whole box would hardly be at its control.
                RECT line{0, 0, 0, 8};
                MapDialogRect(dialog, &line);
                c.bottom = c.top + line.bottom;
            }
            // Leaves out the field itself, hidden controls and those without width, such as the
            // information control.
            if (control != field && IsWindowVisible(control) && rectWidth(c) > 0) {
                EXPECT_FALSE(IntersectRect(&common, &b, &c))
                    << "over 「" << windowText(control).toStdString() << "」";
            }
            // TRUE goes on to the next child; FALSE would end the enumeration and leave the rest
            // unchecked.
            return TRUE;
        });
    }
}

// Cases are named by index, because test names may hold only letters, digits and underscores, and
// the descriptions have spaces and Japanese text.
INSTANTIATE_TEST_SUITE_P(Dialogs, BalloonPlacementTest, ::testing::ValuesIn(kNeighbourhoods),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace balloonplacementtest
