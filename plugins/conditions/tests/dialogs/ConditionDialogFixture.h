#pragma once
// What the condition dialog tests share: a ward held in memory that notes the help it is asked
// for and answers questions as the test chooses, with the shared controls asking it; a modal run
// driven by a script; and the picture and label checks of the core library's dialog tests.
#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "core/dialogs/tests/DialogFixture.h"
#include "core/interfaces/CoConditionControlsProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "testing/FakeWard.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <tuple>
#include <vector>

namespace ctest {

using namespace plat;

// A ward in memory that keeps the help requests.
class HelpWard : public vtest::FakeWard
{
  public:
    using FakeWard::FakeWard;
    LRESULT ShowHelp(int kind, int control, int context) override
    {
        helps.emplace_back(kind, control, context);
        return 1;
    }
    std::vector<std::tuple<int, int, int>> helps;
};

// What a user does and sees in a dialog.
inline void clickItem(HWND dialog, int id)
{
    uitest::click(GetDlgItem(dialog, id), 4, 4);
}
inline bool enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}
inline bool shown(HWND dialog, int id)
{
    return IsWindowVisible(GetDlgItem(dialog, id)) != 0;
}
inline QString textOf(HWND dialog, int id)
{
    return windowText(GetDlgItem(dialog, id));
}
inline bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
// Replaces a field's text as the user would: focus, select all, type.
inline void typeInto(HWND dialog, int id, const QString& text)
{
    HWND field = GetDlgItem(dialog, id);
    SetFocus(field);
    SendMessage(field, EM_SETSEL, 0, -1);
    if (text.isEmpty())
        uitest::pressKey(VK_DELETE);
    else
        uitest::typeText(text);
}
// A duty strip's duties replaced as a pick in its drop-down does, with the report the pick sends.
inline void pickDuties(HWND dialog, int id, std::initializer_list<int> duties)
{
    HWND strip = GetDlgItem(dialog, id);
    SendMessage(strip, DLM_RESETLIST);
    for (const int d : duties)
        SendMessage(strip, DLM_ADDDUTY, WPARAM(d));
    NMHDR report{strip, UINT_PTR(id), CTLN_CHANGED};
    SendMessage(dialog, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&report));
}
// The balloons an information control shows, as one text.
inline QString balloonsText(HWND dialog, int infoId)
{
    QStringList texts;
    for (const QString& text : dtest::balloonTexts(dialog, infoId))
        texts << text;
    return texts.join(u'|');
}
// The dialog as the user sees it, kept as an artefact.
inline QImage picture(HWND dialog, const QString& name)
{
    const QImage shot = uitest::screenImage(dialog);
    dtest::keepPicture(shot, name);
    return shot;
}
inline COLORREF pixel(const QImage& shot, HWND dialog, int id, POINT p)
{
    return dtest::pixelOf(shot, dialog, GetDlgItem(dialog, id), p);
}

class ConditionDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testClock();
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
    }
    void TearDown() override { ctl::setControlService(nullptr); }

    // Runs a dialog whose steps do what the user does, the last closing it; answers its result.
    template <class Run> INT_PTR run(Run&& open, std::initializer_list<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (const uitest::Step& step : steps)
            script.then(step);
        const INT_PTR result = open();
        EXPECT_EQ(script.pending(), 0u);
        return result;
    }

    HelpWard ward;
};

} // namespace ctest
