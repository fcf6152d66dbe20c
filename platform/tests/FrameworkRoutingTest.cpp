// Command routing between the view, its document, the frame and the application: for each
// command, which of them carries it out and what state its menu item or button gets, when several
// of them handle it.
#include "RegistryFixture.h"

#include "platform/framework/App.h"
#include "platform/framework/Document.h"
#include "platform/framework/Frame.h"
#include "platform/framework/View.h"
#include "platform/menus/Menu.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace frameworkroutingtest {

using namespace plat;

namespace {

enum Level { OfView, OfDocument, OfFrame, OfApp };
const char* const kLevelName[] = {"view", "document", "frame", "application"};

// An update handler at a level: it enables or disables the command, or only checks it.
enum class Update { Enable, Disable, CheckOnly };

struct Speaker
{
    Level level;
    Update update;
};

struct Case
{
    const char* what;
    UINT id;
    std::vector<Level> handlers;  // levels with a command handler
    std::vector<Speaker> updates; // levels with an update handler
    std::string ran;              // the level that carries the command out; empty: none
    bool enabled;
    bool checked;
};

const std::vector<Case> kCases{
    {"view, then document", 201, {OfView, OfDocument}, {}, "view", true, false},
    {"view, then frame", 202, {OfView, OfFrame}, {}, "view", true, false},
    {"document, then frame", 203, {OfDocument, OfFrame}, {}, "document", true, false},
    {"document, then application", 204, {OfDocument, OfApp}, {}, "document", true, false},
    {"frame, then application", 205, {OfFrame, OfApp}, {}, "frame", true, false},
    {"all four: the view", 206, {OfApp, OfFrame, OfDocument, OfView}, {}, "view", true, false},
    {"the application alone", 207, {OfApp}, {}, "application", true, false},
    {"nobody: disabled", 208, {}, {}, "", false, false},
    {"an update handler alone", 209, {}, {{OfFrame, Update::Enable}}, "", true, false},
    {"the frame disables its own", 210, {OfFrame, OfApp}, {{OfFrame, Update::Disable}}, "", false, false},
    {"the view's update first", 211, {OfDocument}, {{OfView, Update::Disable}}, "", false, false},
    {"the document's update first",
     212,
     {OfApp},
     {{OfDocument, Update::Disable}, {OfApp, Update::Enable}},
     "",
     false,
     false},
    {"a check alone enables", 213, {OfDocument}, {{OfDocument, Update::CheckOnly}}, "document", true, true},
    {"the application disables its own", 214, {OfApp}, {{OfApp, Update::Disable}}, "", false, false},
};

std::vector<std::string> ran;

void registerLevel(CmdTarget& target, Level level)
{
    for (const Case& c : kCases) {
        for (Level l : c.handlers)
            if (l == level)
                target.onCommand(c.id, [level] { ran.push_back(kLevelName[level]); });
        for (const Speaker& s : c.updates) {
            if (s.level != level)
                continue;
            const Update u = s.update;
            target.onUpdate(c.id, [u](CmdUI& ui) {
                if (u == Update::CheckOnly)
                    ui.setCheck(true);
                else
                    ui.enable(u == Update::Enable);
            });
        }
    }
}

class RoutedDoc : public Document
{
  public:
    RoutedDoc() { registerLevel(*this, OfDocument); }
};

class RoutedView : public View
{
  public:
    RoutedView() { registerLevel(*this, OfView); }
};

class RoutedFrame : public Frame
{
  public:
    RoutedFrame() { registerLevel(*this, OfFrame); }
};

class RoutedApp : public App
{
  public:
    RoutedApp() : App({"dorvane"}) { registerLevel(*this, OfApp); }
};

DocTemplate::Parts routedParts()
{
    DocTemplate::Parts p;
    p.document = [] { return std::make_unique<RoutedDoc>(); };
    p.frame = [] { return new RoutedFrame; };
    p.view = [] { return new RoutedView; };
    p.title = QStringLiteral("勤務表");
    return p;
}

} // namespace

class FrameworkRoutingTest : public regtest::RegistryTest
{
  protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        ran.clear();
        doc = templ.openDocument({40, 40, 440, 340});
        ASSERT_NE(doc, nullptr);
        frame = doc->firstView()->frame();
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        templ.closeAllDocuments();
        QCoreApplication::processEvents();
        RegistryTest::TearDown();
    }

    RoutedApp app;
    DocTemplate templ{routedParts()};
    Document* doc = nullptr;
    Frame* frame = nullptr;
};

TEST_F(FrameworkRoutingTest, TheFirstTargetAlongViewDocumentFrameApplicationDecidesStateAndRuns)
{
    for (const Case& c : kCases) {
        const CmdUI state = frame->commandState(c.id);
        EXPECT_EQ(state.enabled(), c.enabled) << c.what;
        EXPECT_EQ(state.checked(), c.checked) << c.what;

        ran.clear();
        EXPECT_EQ(frame->runCommand(c.id), !c.ran.empty()) << c.what;
        EXPECT_EQ(ran, c.ran.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran})
            << c.what;

        // A menu item or an accelerator reaches the frame as a command without a code; it takes
        // the same way and runs only what is enabled.
        ran.clear();
        SendMessage(frame->hwnd(), WM_COMMAND, MAKEWPARAM(WORD(c.id), 0), 0);
        EXPECT_EQ(ran, c.ran.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.ran})
            << c.what;
    }
}

TEST_F(FrameworkRoutingTest, AViewWithoutADocumentPassesCommandsToTheFrame)
{
    // The document goes while its view stays: its commands are no longer anyone's.
    View* view = doc->firstView();
    RoutedView* lone = new RoutedView;
    ASSERT_TRUE(lone->create(*frame, nullptr));
    frame->setView(lone);
    ran.clear();
    EXPECT_TRUE(frame->runCommand(203)); // document and frame: now the frame
    EXPECT_TRUE(frame->runCommand(201)); // view and document: still the view
    EXPECT_EQ(ran, (std::vector<std::string>{"frame", "view"}));
    EXPECT_TRUE(frame->commandState(212).enabled()) << "the application's own update handler decides";
    frame->setView(view);
    DestroyWindow(lone->hwnd());
}

TEST_F(FrameworkRoutingTest, AnUpdateHandlerRenamesTheMenuItemItSpeaksFor)
{
    bool twoLines = false;
    doc->onUpdate(301, [&](CmdUI& ui) {
        ui.enable(true);
        ui.setCheck(twoLines);
        ui.setText(twoLines ? QStringLiteral("１行表示へ") : QStringLiteral("２行表示へ"));
    });
    doc->onCommand(301, [] {});
    doc->onUpdate(302, [](CmdUI& ui) { ui.enable(false); });
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 301, u"行表示切替");
    AppendMenu(popup, MF_STRING, 302, u"そのまま");
    AppendMenu(popup, MF_STRING, 303, u"");
    struct Step
    {
        bool twoLines;
        const char16_t* text;
    };
    for (const Step& step :
         {Step{false, u"２行表示へ"}, Step{true, u"１行表示へ"}, Step{false, u"２行表示へ"}}) {
        twoLines = step.twoLines;
        SendMessage(frame->hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        EXPECT_EQ(menuString(popup, 301, MF_BYCOMMAND), QString::fromUtf16(step.text));
        EXPECT_EQ(GetMenuItemID(popup, 0), 301u) << "the item keeps its command and place";
        EXPECT_EQ((GetMenuState(popup, 301, MF_BYCOMMAND) & MF_CHECKED) != 0, step.twoLines);
        EXPECT_EQ(GetMenuState(popup, 301, MF_BYCOMMAND) & MF_GRAYED, 0u);
        // Items whose handlers say nothing of text keep theirs, an empty one included.
        EXPECT_EQ(menuString(popup, 302, MF_BYCOMMAND), QStringLiteral("そのまま"));
        EXPECT_NE(GetMenuState(popup, 302, MF_BYCOMMAND) & MF_GRAYED, 0u);
        EXPECT_EQ(menuString(popup, 303, MF_BYCOMMAND), QString());
    }
    EXPECT_EQ(frame->commandState(301).text(), QStringLiteral("２行表示へ"));
    EXPECT_FALSE(frame->commandState(302).text().has_value());
    DestroyMenu(popup);
}

} // namespace frameworkroutingtest
