/*
 * Answers modal dialogs and popup menus from queues of steps that a test fills beforehand. Each
 * constructor installs a hook that captures the object, so the script has to exist before the
 * dialog or menu opens. then() and its shorthands append steps, and the hook runs the front one
 * for each opening. An opening with no step left, a step that leaves its window open and steps
 * left over at destruction all become test failures.
 */
#include "testing/UiScript.h"

#include "platform/dialogs/Dialog.h"
#include "platform/windows/Input.h"
#include "platform/menus/Menu.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

namespace uitest {

using namespace plat;

ModalScript::ModalScript()
{
    setModalHook([this](HWND dlg) {
        ++seen_;
        const MessageBoxParams* box = messageBoxParams(dlg);
        if (box)
            boxes_.push_back(*box);
        if (steps_.empty()) {
            ADD_FAILURE() << "a modal dialog opened that the script does not expect"
                          << (box ? ": a message box saying " + box->text.toStdString() : std::string());
            EndDialog(dlg, -1);
            return;
        }
        // The step leaves the queue before it runs, so a dialog opened from inside it takes the
        // following step.
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(dlg);
        if (IsWindow(dlg) && !dialogEnded(dlg)) {
            ADD_FAILURE() << "the scripted step left its dialog open";
            EndDialog(dlg, -1);
        }
    });
}

ModalScript::~ModalScript()
{
    // The hook holds this object's address, so it goes before the members do.
    setModalHook(nullptr);
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted dialog step(s) never ran";
}

ModalScript& ModalScript::then(Step step)
{
    steps_.push_back(std::move(step));
    return *this;
}

ModalScript& ModalScript::clickButton(int id)
{
    return then([id](HWND dlg) {
        HWND b = GetDlgItem(dlg, id);
        // A failed ASSERT returns from this lambda only; the hook then finds the dialog still open
        // and ends it.
        ASSERT_TRUE(b) << "no button " << id;
        RECT r;
        GetClientRect(b, &r);
        click(b, r.right / 2, r.bottom / 2);
    });
}

ModalScript& ModalScript::pressKey(UINT vk)
{
    return then([vk](HWND) { uitest::pressKey(vk); });
}

MenuScript::MenuScript()
{
    setMenuHook([this](HMENU menu, HWND window) {
        ++seen_;
        if (steps_.empty()) {
            ADD_FAILURE() << "a menu opened that the script does not expect";
            EndMenu();
            return;
        }
        MenuStep step = std::move(steps_.front());
        steps_.pop_front();
        step(menu, window);
        if (openMenuWindow() == window) {
            ADD_FAILURE() << "the scripted step left its menu open";
            EndMenu();
        }
    });
}

MenuScript::~MenuScript()
{
    setMenuHook(nullptr);
    EXPECT_TRUE(steps_.empty()) << steps_.size() << " scripted menu step(s) never ran";
}

MenuScript& MenuScript::then(MenuStep step)
{
    steps_.push_back(std::move(step));
    return *this;
}

MenuScript& MenuScript::clickItem(int position)
{
    return then([position](HMENU menu, HWND window) {
        RECT r;
        ASSERT_TRUE(GetMenuItemRect(window, menu, UINT(position), &r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // GetMenuItemRect gives screen coordinates, while mouseMove and click take client ones.
        ScreenToClient(window, &p);
        mouseMove(window, p.x, p.y);
        click(window, p.x, p.y);
    });
}

MenuScript& MenuScript::cancel()
{
    return then([](HMENU, HWND) { pressKey(VK_ESCAPE); });
}

} // namespace uitest
