// The drop-downs of the shared controls under a real window manager, with real X clicks: a click
// in the open list or palette chooses, the window keeps its active caption and the keyboard, and
// the drop-down opens again. Runs on a virtual X display with openbox.
#include "core/controls/CoColorComboBox.h"
#include "core/controls/CoGroupList.h"
#include "core/controls/ControlClass.h"
#include "core/model/CoGroup.h"
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/tests/screen/ScreenCompare.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "testing/FakeWard.h"
#include "testing/RealInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace plat;
using realinput::clickAt;
using realinput::hasKeyboard;
using realinput::inLoop;
using realinput::waitFor;

namespace {

constexpr int kControlId = 61;

// Whether the dialog's caption was last drawn active.
bool g_captionActive = false;

INT_PTR hostProc(HWND, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg == WM_NCACTIVATE)
        g_captionActive = wParam != 0;
    return msg == WM_INITDIALOG ? TRUE : FALSE;
}

QPoint onScreen(HWND w, POINT client)
{
    ClientToScreen(w, &client);
    return QPoint(client.x, client.y);
}

class ControlsUnderWindowManager : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!realinput::available())
            GTEST_SKIP() << "needs an X display, xdotool and xprop";
        ward.groupSet(30, u"資格", {{1, u"看護師"}, {2, u"准看護師"}})
            .groupSet(32, u"経験", {{21, u"新人"}, {22, u"中堅"}, {23, u"ベテラン"}});
        ctl::setControlService(&ward);
        ASSERT_TRUE(RegisterGroupListClasses());
        ASSERT_TRUE(RegisterColorClasses());
    }
    void TearDown() override
    {
        if (IsWindow(main))
            DestroyWindow(main);
        setModalHook(nullptr);
        realinput::settle(100);
        ctl::setControlService(nullptr);
    }
    // Runs `body` with the control of `className` in a modal dialog that has the keyboard, over the
    // main window when there is one.
    void inDialog(const char16_t* className, short height,
                  const std::function<void(HWND dlg, HWND control)>& body)
    {
        const DialogItem items[] = {
            {className, u"", kControlId, 10, 10, 120, height, WS_VISIBLE | WS_TABSTOP},
            {WC_BUTTON, u"OK", IDOK, 150, 10, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
        };
        const DialogTemplate tmpl{1,       DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                  0,       60,
                                  60,      220,
                                  140,     u"グループ人数",
                                  nullptr, 0,
                                  items};
        setModalHook([&](HWND dlg) {
            QTimer::singleShot(0, [&, dlg] {
                HWND control = GetDlgItem(dlg, kControlId);
                SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(&font), TRUE);
                if (waitFor([&] { return hasKeyboard(dlg); }))
                    body(dlg, control);
                else
                    ADD_FAILURE() << "the dialog did not get the keyboard";
                EndDialog(dlg, IDOK);
            });
        });
        inLoop([&] { DialogBoxIndirectParam(nullptr, &tmpl, main, hostProc, 0); });
        setModalHook(nullptr);
    }
    // The dialog kept its active caption and the keyboard.
    static bool keepsTheKeys(HWND dlg)
    {
        return waitFor([&] { return GetActiveWindow() == dlg && g_captionActive && hasKeyboard(dlg); });
    }

    // A main window the dialogs open over, maximised as its caption's own button does it: filling
    // the screen, which the window manager lifts above every window it does not own.
    void overMaximisedMain()
    {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
        wc.lpszClassName = u"MaximisedMain";
        RegisterClass(&wc);
        main = CreateWindowEx(0, u"MaximisedMain", u"勤務表", WS_OVERLAPPEDWINDOW, 40, 40, 600, 400, nullptr,
                              nullptr, nullptr, nullptr);
        ShowWindow(main, SW_MAXIMIZE);
        SetActiveWindow(main);
        ASSERT_TRUE(waitFor([&] { return IsZoomed(main) && hasKeyboard(main); }));
    }
    // Whether the screen shows the drop-down above the main window.
    bool showsAboveMain(HWND dropDown) const
    {
        QImage shot;
        return waitFor([&] {
            return realinput::stackedAbove(dropDown, main) && screentest::compare(dropDown, {}, &shot).good();
        });
    }

    HWND main = nullptr;
    vtest::FakeWard ward;
    Font font{makeLogFont(QStringLiteral("ＭＳ Ｐゴシック"), 12)};
};

// Pointing at a set until its items open and clicking one of them, twice over: the second time
// shows that the list still opens.
TEST_F(ControlsUnderWindowManager, ClickInTheGroupListChoosesTheItemAndTheListOpensAgain)
{
    inDialog(kGroupListClassName, 60, [&](HWND dlg, HWND list) {
        auto* object = windowObjectOf<grp::CoGroupListBox>(list);
        ASSERT_TRUE(object);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            SendMessage(list, GLBM_SETGROUPSET, 0, 0);
            const int rh = object->rowHeight();
            RECT client;
            GetClientRect(list, &client);
            clickAt(onScreen(list, {client.right - 6, rh / 2})); // the header's ▼
            ASSERT_TRUE(waitFor([&] { return object->dropped(); })) << "the list did not open";
            auto* drop = windowObjectOf<grp::CoGroupComboList>(object->dropDown());
            const auto entryOf = [&](const QString& name) {
                const auto& e = drop->entries();
                const auto at = std::find_if(e.begin(), e.end(), [&](const auto& x) {
                    return (x.item  ? x.item->GetFullName()
                            : x.set ? x.set->GetFullName()
                                    : QString()) == name;
                });
                return at == e.end() ? -1 : int(at - e.begin());
            };
            const auto entryPoint = [&](int index) {
                return onScreen(object->dropDown(), {30, (index - drop->top()) * rh + rh / 2});
            };
            realinput::moveTo(entryPoint(entryOf(QStringLiteral("経験"))));
            ASSERT_TRUE(waitFor([&] { return entryOf(QStringLiteral("新人")) >= 0; }))
                << "the set did not open its items";
            clickAt(entryPoint(entryOf(QStringLiteral("新人"))));
            EXPECT_TRUE(waitFor([&] {
                return SendMessage(list, GLBM_GETGROUPSET, 0, 0) == 32 &&
                       SendMessage(list, GLBM_GETITEMCOUNT, 0, 0) == 1 &&
                       SendMessage(list, GLBM_GETITEM, 0, 0) == 21 && !object->dropped();
            })) << "the click did not choose the item";
            EXPECT_TRUE(keepsTheKeys(dlg)) << "the dialog lost its active caption or the keyboard";
        }
    });
}

// A colour chosen with a click or with the keys, and after either the palette opens again at the
// next click.
TEST_F(ControlsUnderWindowManager, ColourChosenByClickOrKeysAndThePaletteOpensAgain)
{
    inDialog(kColorClassName, 14, [&](HWND dlg, HWND box) {
        auto* object = windowObjectOf<color::CoColorComboBox>(box);
        ASSERT_TRUE(object);
        const struct
        {
            bool keys;
            color::Cell cell;
        } ways[] = {{false, {2, 1}}, {true, {}}, {false, {5, 3}}};
        for (const auto& way : ways) {
            SCOPED_TRACE(way.keys ? "keys" : "click");
            RECT client;
            GetClientRect(box, &client);
            clickAt(onScreen(box, {client.right - 6, client.bottom / 2})); // the ▼
            ASSERT_TRUE(waitFor([&] { return SendMessage(box, CLRM_ISPOPUPVISIBLE, 0, 0) != 0; }))
                << "the palette did not open";
            HWND palette = object->paletteWindow();
            auto* list = windowObjectOf<color::CoColorList>(palette);
            COLORREF wanted = 0;
            if (way.keys) {
                realinput::xdotool({"key", "Right"});
                ASSERT_TRUE(waitFor([&] { return list->hot().valid(); }));
                wanted = color::paletteColor(list->hot());
                realinput::xdotool({"key", "Return"});
            } else {
                const RECT r = list->cellRect(way.cell);
                wanted = color::paletteColor(way.cell);
                clickAt(onScreen(palette, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
            }
            EXPECT_TRUE(waitFor([&] {
                return COLORREF(SendMessage(box, CLRM_GETCOLOR, 0, 0)) == wanted &&
                       !SendMessage(box, CLRM_ISPOPUPVISIBLE, 0, 0);
            })) << "the colour was not chosen";
            EXPECT_TRUE(keepsTheKeys(dlg)) << "the dialog lost its active caption or the keyboard";
        }
    });
}

} // namespace

namespace {

// Over a main window that fills the screen the group list's drop-down and the colour palette
// show above it, as they do over a window of the usual size.
TEST_F(ControlsUnderWindowManager, DropDownsShowAboveAMainWindowThatFillsTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(overMaximisedMain());
    inDialog(kGroupListClassName, 60, [&](HWND, HWND list) {
        auto* object = windowObjectOf<grp::CoGroupListBox>(list);
        ASSERT_TRUE(object);
        SendMessage(list, GLBM_SETGROUPSET, 0, 0);
        RECT client;
        GetClientRect(list, &client);
        clickAt(onScreen(list, {client.right - 6, object->rowHeight() / 2})); // the header's ▼
        ASSERT_TRUE(waitFor([&] { return object->dropped(); })) << "the list did not open";
        EXPECT_TRUE(showsAboveMain(object->dropDown())) << "the group list opened beneath the main window";
        realinput::xdotool({"key", "Escape"});
    });
    inDialog(kColorClassName, 14, [&](HWND, HWND box) {
        auto* object = windowObjectOf<color::CoColorComboBox>(box);
        ASSERT_TRUE(object);
        RECT client;
        GetClientRect(box, &client);
        clickAt(onScreen(box, {client.right - 6, client.bottom / 2})); // the ▼
        ASSERT_TRUE(waitFor([&] { return SendMessage(box, CLRM_ISPOPUPVISIBLE, 0, 0) != 0; }))
            << "the palette did not open";
        EXPECT_TRUE(showsAboveMain(object->paletteWindow())) << "the palette opened beneath the main window";
        realinput::xdotool({"key", "Escape"});
    });
}

} // namespace
