/*
 * Creates edit controls, drives them by window messages and simulated keys, and builds the lists
 * of notifications to expect from them. The helpers are static and keep nothing between calls: the
 * window handle that make() returns carries the state from one to the next.
 */
#pragma once
// The fixture of the edit control's tests: fields on a logging parent and their messages.
#include "platform/system/Beep.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/windows/Input.h"
#include "platform/graphics/Paint.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace edittest {

using namespace plat;
using uitest::command;
using uitest::ParentSpy;
using uitest::Report;

constexpr int kId = 7;

class EditTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // make() needs the edit class registered. Focus, capture and beeps can outlast a test, so
        // they are cleared before the next.
        registerStandardControls();
        SetFocus(nullptr);
        ReleaseCapture();
        clearBeeps();
    }
    static HWND make(HWND parent, DWORD style, const char16_t* text = u"", int width = 200, int height = 24,
                     int id = kId)
    {
        // A child window's menu argument carries its control id; changes() expects kId, so fields
        // made with another id won't match it.
        return CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, text, WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                              height, parent, idAsMenu(UINT_PTR(id)), nullptr, nullptr);
    }
    static std::pair<int, int> sel(HWND e)
    {
        // If the message writes nothing, the result is {99, 99}, not a believable {0, 0}.
        DWORD from = 99, to = 99;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {int(from), int(to)};
    }
    static void setText(HWND e, const char16_t* text)
    {
        SendMessage(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    static void replaceSel(HWND e, const char16_t* text, bool undoable = true)
    {
        SendMessage(e, EM_REPLACESEL, undoable, reinterpret_cast<LPARAM>(text));
    }
    static void ctrl(UINT vk)
    {
        uitest::withKey(VK_CONTROL, [&] { uitest::pressKey(vk); });
    }
    static void shift(UINT vk, int times = 1)
    {
        // Shift is held around the whole loop, not pressed anew for each key.
        uitest::withKey(VK_SHIFT, [&] {
            for (int i = 0; i < times; ++i)
                uitest::pressKey(vk);
        });
    }
    static QImage shot(HWND e)
    {
        UpdateWindow(e);
        return uitest::renderToImage(e);
    }
    static std::vector<Report> changes(int n)
    {
        // Each change gives EN_UPDATE, then EN_CHANGE: n = 2 yields four reports, n = 0 none.
        std::vector<Report> r;
        for (int i = 0; i < n; ++i) {
            r.push_back(command(kId, EN_UPDATE));
            r.push_back(command(kId, EN_CHANGE));
        }
        return r;
    }
    static std::vector<Report> concat(std::vector<Report> a, const std::vector<Report>& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

} // namespace edittest
