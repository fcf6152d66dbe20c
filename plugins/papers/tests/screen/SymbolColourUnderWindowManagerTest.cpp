// A print symbol's colours picked in the settings with real X clicks under a window manager: the
// colour stays with its duty when another duty is chosen and after OK, the settings show it again
// and the sheet prints the duty's cell in it. Runs on a virtual X display with openbox.
#include "core/controls/CoColorComboBox.h"
#include "core/controls/ControlRegistry.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowObject.h"
#include "plugins/papers/tarvik/SettingsSheet.h"
#include "plugins/papers/tests/SheetFixture.h"
#include "testing/RealInput.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plat;
using namespace sheettest;
using realinput::clickAt;
using realinput::waitFor;
using S = CoPaperSymbol;

namespace {

constexpr int kDay = 3, kNight = 4;
constexpr int kSymbolPage = 5;

QPoint onScreen(HWND w, POINT client)
{
    ClientToScreen(w, &client);
    return QPoint(client.x, client.y);
}

QPoint middleOf(HWND w, const RECT& r)
{
    return onScreen(w, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

HWND shownPage(HWND sheet)
{
    return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND));
}

class SymbolColourUnderWindowManager : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        ctl::registerSharedControls(&ward);
        ctl::setControlService(&ward);
        ward.duty(kDay, u"日勤", u"日").duty(kNight, u"夜勤", u"夜");
        ward.staff(10, u"山田").staff(11, u"佐藤");
        ward.plan(ward.periodDay(0), 10, kDay);
    }
    void TearDown() override
    {
        setModalHook(nullptr);
        realinput::settle(100);
        ctl::setControlService(nullptr);
    }

    // Runs the paper's settings with `body` on its symbol page, once the sheet is on the screen.
    // What the settings answered: 1 taken with OK, 0 cancelled.
    int onSymbolPage(const std::function<void(HWND sheet, HWND page)>& body)
    {
        bool ran = false;
        // The hook's own captures die with it: the step holds what it needs by value.
        setModalHook([&ran, &body](HWND sheet) {
            if (ran)
                return;
            ran = true;
            QTimer::singleShot(0, [&body, sheet] {
                if (!waitFor([&] { return realinput::shown(sheet); })) {
                    ADD_FAILURE() << "the settings did not show";
                    PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
                RECT r{};
                SendMessage(tab, TCM_GETITEMRECT, WPARAM(kSymbolPage), reinterpret_cast<LPARAM>(&r));
                clickAt(middleOf(tab, r));
                if (!waitFor([&] {
                        return SendMessage(sheet, PSM_INDEXTOHWND, WPARAM(kSymbolPage)) ==
                               reinterpret_cast<LRESULT>(shownPage(sheet));
                    })) {
                    ADD_FAILURE() << "the symbol page did not show";
                    PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
                    return;
                }
                body(sheet, shownPage(sheet));
                // A step that failed half-way still ends the sheet.
                if (IsWindow(sheet) && !dialogEnded(sheet))
                    PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
            });
        });
        int answer = -1;
        realinput::inLoop([&] { answer = paper->EditSettings(); });
        setModalHook(nullptr);
        EXPECT_TRUE(ran);
        return answer;
    }
    // Chooses the duty's row of the grid with a click.
    static void chooseDuty(HWND page, const QString& name)
    {
        HWND grid = GetDlgItem(page, S::IDC_GRID);
        for (int row = 0; row < int(SendMessage(grid, GRM_GETROWCOUNT)); ++row) {
            const auto* symbol =
                reinterpret_cast<const CoPrtSymbol*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(row)));
            if (!symbol || symbol->Name != name)
                continue;
            RECT cell{};
            SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(row, 0), reinterpret_cast<LPARAM>(&cell));
            clickAt(middleOf(grid, cell));
            EXPECT_TRUE(waitFor([&] { return int(SendMessage(grid, GRM_GETCURROW)) == row; }))
                << "the click did not choose " << name.toStdString();
            return;
        }
        ADD_FAILURE() << name.toStdString() << " is not listed";
    }
    // Opens the colour box's palette with a click on its ▼ and clicks the cell: the colour.
    static COLORREF pick(HWND page, int box, color::Cell cell)
    {
        HWND control = GetDlgItem(page, box);
        auto* object = windowObjectOf<color::CoColorComboBox>(control);
        if (!object)
            return 0;
        RECT client{};
        GetClientRect(control, &client);
        clickAt(onScreen(control, {client.right - 6, client.bottom / 2}));
        if (!waitFor([&] { return SendMessage(control, CLRM_ISPOPUPVISIBLE, 0, 0) != 0; })) {
            ADD_FAILURE() << "the palette did not open";
            return 0;
        }
        HWND palette = object->paletteWindow();
        EXPECT_TRUE(waitFor([&] { return realinput::shown(palette); }));
        const COLORREF wanted = color::paletteColor(cell);
        clickAt(middleOf(palette, windowObjectOf<color::CoColorList>(palette)->cellRect(cell)));
        EXPECT_TRUE(waitFor([&] {
            return COLORREF(SendMessage(control, CLRM_GETCOLOR, 0, 0)) == wanted &&
                   !SendMessage(control, CLRM_ISPOPUPVISIBLE, 0, 0);
        })) << "the click did not pick the colour";
        return wanted;
    }

    SheetWard ward;
    PaperPtr paper = sheet(ward);
};

TEST_F(SymbolColourUnderWindowManager, APickedColourStaysWithItsDutyAndPrints)
{
    COLORREF back = 0, text = 0;
    const int taken = onSymbolPage([&](HWND sheet, HWND page) {
        chooseDuty(page, QStringLiteral("日勤"));
        back = pick(page, S::IDC_BACKCOLOR, {2, 1});
        text = pick(page, S::IDC_TEXTCOLOR, {5, 3});
        // Away to another duty and back: the box shows what was picked for this one.
        chooseDuty(page, QStringLiteral("夜勤"));
        EXPECT_EQ(COLORREF(SendMessage(GetDlgItem(page, S::IDC_BACKCOLOR), CLRM_GETCOLOR, 0, 0)),
                  COLORREF(0xFFFFFF));
        chooseDuty(page, QStringLiteral("日勤"));
        EXPECT_EQ(COLORREF(SendMessage(GetDlgItem(page, S::IDC_BACKCOLOR), CLRM_GETCOLOR, 0, 0)), back);
        EXPECT_EQ(COLORREF(SendMessage(GetDlgItem(page, S::IDC_TEXTCOLOR), CLRM_GETCOLOR, 0, 0)), text);
        RECT ok{};
        GetWindowRect(GetDlgItem(sheet, IDOK), &ok);
        clickAt(QPoint((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2));
        EXPECT_TRUE(waitFor([&] { return dialogEnded(sheet); })) << "OK did not end the settings";
    });
    EXPECT_EQ(taken, 1);
    ASSERT_NE(back, COLORREF(0xFFFFFF)) << "a colour other than the blank cell's";
    const auto* kept = static_cast<const CoPrtSymbol*>(paper->symbols().GetByID(kDay));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->m_rgbBack, back);
    EXPECT_EQ(kept->m_rgbText, text);

    // The settings open again with the colours.
    const int looked = onSymbolPage([&](HWND sheet, HWND page) {
        chooseDuty(page, QStringLiteral("日勤"));
        EXPECT_EQ(COLORREF(SendMessage(GetDlgItem(page, S::IDC_BACKCOLOR), CLRM_GETCOLOR, 0, 0)), back);
        PostMessage(sheet, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(waitFor([&] { return dialogEnded(sheet); }));
    });
    EXPECT_EQ(looked, 0) << "cancelled settings save nothing";

    // The planned 日勤 of 山田's first day prints on the picked background.
    SheetContext context;
    ASSERT_TRUE(paper->PreparePrinting(&context));
    const QImage page = drawPage(*paper, context, 1);
    const tarvik::SheetLayout& l = paper->layout();
    const QPoint cell(l.dayLeft(0) + l.dayPitch() / 2 + 2 - l.dayWidth / 3,
                      (l.lineTop(1) + l.symbolInset + l.lineMiddle(1)) / 2);
    EXPECT_EQ(page.pixel(cell), qRgb(GetRValue(back), GetGValue(back), GetBValue(back)));
}

} // namespace
