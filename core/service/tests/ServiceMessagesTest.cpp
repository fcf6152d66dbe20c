/*
 * Checks the messages the service shows and two small library functions, the system version check
 * and mouse tracking. Message texts are tested at two levels: a recorder catches the message
 * before a box appears and supplies the answer, and without a recorder a script works the real
 * modal box. The mouse test counts leave messages in a window of its own.
 */
#include "core/controls/CoMsgBoxDlg.h"
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoArchive.h"
#include "core/service/tests/ServiceFixture.h"
#include "platform/windows/Input.h"
#include "platform/windows/Messages.h"
#include "platform/system/SysError.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowClass.h"
#include "platform/windows/WindowStyles.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

// A namespace of its own: the test files of an area compile together as one unit.
namespace servicemessagestest {

namespace {

struct ErrorCase
{
    DWORD code;
    QString detail;
    QString text;
};

TEST(ServiceMessagesTest, ErrorTextsOfTheSystemAndTheDataFiles)
{
    // The system's own wording is fetched rather than written out, so the expected texts hold
    // whatever language it comes in. It must not be empty, or the comparison would prove little.
    const QString notFound = plat::errorText(plat::ERROR_FILE_NOT_FOUND);
    ASSERT_FALSE(notFound.isEmpty());
    // Text and detail are joined by a line break only if both exist. A code without a text shows
    // the detail alone, and with no detail either an empty message is still shown.
    const std::vector<ErrorCase> cases = {
        {plat::ERROR_FILE_NOT_FOUND, QStringLiteral("Open失敗"), notFound + QStringLiteral("\nOpen失敗")},
        {plat::ERROR_SHARING_VIOLATION, QString(), plat::errorText(plat::ERROR_SHARING_VIOLATION)},
        {ARCERR_BADHEADER, QString(),
         QStringLiteral("ヘッダがありません。\nまたは、Dorvaneファイルではありません。")},
        {ARCERR_FILEID, QStringLiteral("Open失敗"), QStringLiteral("ファイルＩＤが違います。\nOpen失敗")},
        {ARCERR_CORRUPT, QString(), QStringLiteral("データが壊れています。")},
        {ARCERR_NOSECTION, QString(), QStringLiteral("病棟がありません。")},
        {0x20000000, QStringLiteral("詳細"), QStringLiteral("詳細")},
        {0xE0000005, QString(), QString()},
    };
    for (const ErrorCase& c : cases) {
        // A new recorder for each case, so exactly one message is expected every time.
        vtest::MessageRecorder messages;
        ShowErrorMessage(c.code, c.detail);
        ASSERT_EQ(messages.shown.size(), 1u) << std::hex << c.code;
        EXPECT_EQ(messages.shown[0].text, c.text) << std::hex << c.code;
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Dorvane"));
        EXPECT_EQ(messages.shown[0].style, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(messages.shown[0].parent, nullptr);
    }
}

TEST(ServiceMessagesTest, ALongDetailIsCutAtTheBuffer)
{
    const QString text = svc::errorMessageText(plat::ERROR_ACCESS_DENIED, QString(2000, u'x'));
    // The limit covers the whole message, so the system text and line break stay and the detail of
    // 2000 characters loses its end.
    EXPECT_EQ(text.size(), 511);
    EXPECT_TRUE(text.startsWith(plat::errorText(plat::ERROR_ACCESS_DENIED) + u'\n'));
}

TEST(ServiceMessagesTest, CoreStringsByIdAndThePressedButton)
{
    vtest::MessageRecorder messages;
    // The recorder returns this as the pressed button, and the caller must get it back unchanged.
    messages.answer = IDYES;
    EXPECT_EQ(ServiceMessageBoxId(nullptr, 2020, MB_YESNO), IDYES);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    EXPECT_EQ(messages.shown[0].style, plat::UINT(MB_YESNO));
}

TEST(ServiceMessagesTest, WithoutAHandlerTheSystemMessageBoxAsks)
{
    struct Case
    {
        plat::UINT style;
        plat::UINT key;
        int answer;
    };
    // Escape gives OK where that is the only button and Cancel where there is one. N and Y press
    // the buttons by their letters, and Return takes the first button, Retry.
    const Case cases[] = {{MB_OK, plat::VK_ESCAPE, IDOK},
                          {MB_OKCANCEL, plat::VK_ESCAPE, IDCANCEL},
                          {MB_YESNO, 'N', IDNO},
                          {MB_YESNOCANCEL, 'Y', IDYES},
                          {MB_RETRYCANCEL, plat::VK_RETURN, IDRETRY}};
    for (const Case& c : cases) {
        uitest::ModalScript script;
        // The key is set up beforehand, because the call below doesn't return until the box is
        // closed.
        script.pressKey(c.key);
        EXPECT_EQ(ServiceMessageBox(nullptr, QStringLiteral("続けますか？"), c.style | MB_ICONQUESTION),
                  c.answer)
            << c.style;
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("続けますか？"));
        EXPECT_EQ(script.messageBoxes()[0].caption, QStringLiteral("Dorvane"));
        EXPECT_EQ(script.messageBoxes()[0].type, c.style | MB_ICONQUESTION);
    }
    uitest::ModalScript script;
    script.clickButton(IDC_MSGBOX_FIRST); // the box's own OK button
    EXPECT_EQ(ShowErrorMessage(ARCERR_CORRUPT), IDOK);
    ASSERT_EQ(script.messageBoxes().size(), 1u);
    EXPECT_EQ(script.messageBoxes()[0].text, QStringLiteral("データが壊れています。"));
    EXPECT_EQ(script.messageBoxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

TEST(ServiceLibraryFunctions, CheckOsVersionKnowsThreeLevels)
{
    // Levels 1 to 3 are accepted; the values on either side, 0 and 4, and a negative one give 0.
    const std::pair<int, BOOL> cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {-1, 0}};
    for (const auto& [level, expected] : cases)
        EXPECT_EQ(CheckOsVersion(level), expected) << level;
}

namespace {
// Global because a window procedure is a plain function and has no test object to count in.
int g_leaves = 0;
plat::LRESULT countLeaves(plat::HWND hwnd, plat::UINT msg, plat::WPARAM wp, plat::LPARAM lp)
{
    if (msg == plat::WM_MOUSELEAVE)
        ++g_leaves;
    return plat::DefWindowProc(hwnd, msg, wp, lp);
}
} // namespace

TEST(ServiceLibraryFunctions, TrackMouseArmsOneLeaveReport)
{
    plat::WNDCLASS wc;
    wc.lpfnWndProc = countLeaves;
    wc.lpszClassName = u"Service Track Test";
    plat::RegisterClass(&wc);
    plat::HWND hwnd = plat::CreateWindowEx(0, u"Service Track Test", u"", plat::WS_POPUP | plat::WS_VISIBLE,
                                           0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // Set back to zero so that a repeated run in the same process doesn't start with the old
    // count.
    g_leaves = 0;
    uitest::mouseMove(hwnd, 10, 10);
    uitest::mouseExit();
    EXPECT_EQ(g_leaves, 0); // never armed

    uitest::mouseMove(hwnd, 10, 10);
    // One call is good for one leave. The first exit is counted and uses it up; the second, after
    // another move but no new call, is not, so the count stays at 1.
    EXPECT_TRUE(TrackMouse(hwnd, plat::TME_LEAVE));
    uitest::mouseExit();
    uitest::mouseMove(hwnd, 12, 10);
    uitest::mouseExit();
    EXPECT_EQ(g_leaves, 1);
    plat::DestroyWindow(hwnd);
}

} // namespace servicemessagestest
