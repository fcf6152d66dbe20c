// A close asked of the main window while a ward opens, at the start and through the open
// command: the opening ends first, then the window closes as its caption's close button closes
// it, keeping the ward, the month and the windows' places for the next start.
#include "RosterFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/roster/Options.h"
#include "app/shell/Commands.h"
#include "core/interfaces/CoScheduleListener.h"
#include "core/service/SettingsDialogs.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <QCoreApplication>

// A namespace of its own: the test files of an area compile together as one unit.
namespace closewhileopeningtest {

using namespace rostertest;
using mesk5test::copyFolder;
using mesk5test::kKey;

namespace {

// Asks the main window to close, as the desktop asks it, once at a stage of a ward's opening,
// and lets the nested loop that runs there (a question) handle the request.
class CloseAsker : public CoScheduleListener
{
  public:
    explicit CloseAsker(int stage) : m_stage(stage) {}
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        CMesk5App* app = CMesk5App::instance();
        const HWND main = app ? app->mainFrameWindow() : nullptr;
        if (kind != SEV_OPEN || stage != m_stage || asked || !main)
            return 1;
        asked = true;
        PostMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
        QCoreApplication::processEvents();
        closedAtOnce = !IsWindow(main);
        return 1;
    }
    bool asked = false;
    bool closedAtOnce = false;

  private:
    int m_stage;
};

// The ward and month the open command chooses, in place of its dialog.
svc::SettingsDialog choose(int ward, PackedDate date)
{
    return [ward, date](svc::SettingsDialogData& data) {
        data.openSectionId = ward;
        data.openDate = date;
        return INT_PTR(IDOK);
    };
}

bool placementKept()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    BYTE buffer[256];
    DWORD type = 0, size = sizeof buffer;
    const LONG rc = RegQueryValueEx(key, CMainFrame::kPlacementValue, nullptr, &type, buffer, &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && type == REG_BINARY;
}

void forgetPlacement()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValue(key, CMainFrame::kPlacementValue);
    RegCloseKey(key);
}

RECT windowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

TEST_F(RosterTest, ACloseAskedWhileAWardOpensClosesOnceTheWardIsOpenAndKeepsWhatANormalCloseKeeps)
{
    enum class Path { Start, OpenCommand };
    const struct
    {
        const char* what;
        Path path;
        int stage;
    } cases[] = {
        {"at the start, as the opening begins", Path::Start, SES_BEGIN},
        {"at the start, as the ward's files are read", Path::Start, SES_END},
        {"through the open command, as the opening begins", Path::OpenCommand, SES_BEGIN},
        {"through the open command, as the ward's files are read", Path::OpenCommand, SES_END},
    };
    const PackedDate march = CoDate(2027, 3, 17).Pack();
    CoScheduleInterface* service = GetScheduleInterface();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseAsker asker(c.stage);
        if (c.path == Path::Start) {
            writeKey(dataFolder, DWORD(wardId), DWORD(march));
            forgetPlacement();
            service->AddListener(&asker, 0);
            ASSERT_TRUE(start());
        } else {
            writeKey(dataFolder, 0, 0);
            forgetPlacement();
            ASSERT_TRUE(start());
            service->AddListener(&asker, 0);
            svc::SettingsDialogOverride open(12, choose(wardId, march));
            ASSERT_TRUE(app->mainFrame()->runCommand(mesk5::ID_FILE_OPEN));
        }
        service->RemoveListener(&asker);
        ASSERT_TRUE(asker.asked);
        EXPECT_FALSE(asker.closedAtOnce) << "the window closed while the ward was still opening";
        CMainFrame* frame = app->mainFrame();
        ASSERT_NE(frame, nullptr) << "the window closed before the opening ended";
        const HWND main = frame->hwnd();
        ASSERT_TRUE(service->IsWardOpen());
        const QString title = monthTitle(wardName, service->GetBeginDate());
        EXPECT_EQ(caption(), title);
        const HWND palette = app->m_pDutyList->hwnd();
        ASSERT_TRUE(IsWindowVisible(palette));
        const RECT paletteAtClose = windowRect(palette);

        // The close asked comes again from the queue once the opening has ended.
        for (int turn = 0; turn < 50 && IsWindow(main); ++turn)
            QCoreApplication::processEvents();
        EXPECT_FALSE(IsWindow(main)) << "the close asked while the ward opened never came";
        finish();
        EXPECT_EQ(readDword(u"OpenSection"), DWORD(wardId));
        EXPECT_TRUE(placementKept());

        // The next start opens the same ward and month, with the palette's place as it was kept.
        ASSERT_TRUE(start());
        EXPECT_EQ(caption(), title);
        ASSERT_NE(app->m_pRosterDoc, nullptr);
        const Options* kept = app->m_pRosterDoc->m_pOptions;
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->DutyView, 1);
        EXPECT_EQ(kept->DutyXPos, paletteAtClose.left);
        EXPECT_EQ(kept->DutyYPos, paletteAtClose.top);
        EXPECT_EQ(kept->DutyWidth, rectWidth(paletteAtClose));
        EXPECT_EQ(kept->DutyHeight, rectHeight(paletteAtClose));
        finish();
        // Each case begins from the default data's options.
        ASSERT_TRUE(QDir(dataFolder).removeRecursively());
        ASSERT_TRUE(copyFolder(
            QStringLiteral(VANTOR_SETUP_FOLDER) + QStringLiteral("/DefaultData/３交代/Data"), dataFolder));
        // A data folder put in the old one's place is worked in only once it is named again.
        ASSERT_TRUE(service->SetDataFolder(dataFolder));
    }
}

} // namespace

} // namespace closewhileopeningtest
