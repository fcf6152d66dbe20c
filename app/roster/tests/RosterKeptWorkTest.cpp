// The ward's folder restored from a copy, the old one removed, while the user types: Ctrl+S,
// 一時保存 and the saves behind 開く's and the close's question each say that the folder opened is
// gone and offer a new temporary save in the copy; the work goes there, the box says so, and the
// command goes on (開く opens its dialog, the close closes).
#include "RosterFixture.h"

#include "app/shell/Commands.h"
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "core/service/SettingsDialogs.h"
#include "platform/dialogs/MessageBox.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"
#include "testing/UiScript.h"

#include <QDir>
#include <QFileInfo>

// A namespace of its own: the test files of an area compile together as one unit.
namespace rosterkeptworktest {

using namespace rostertest;
using namespace mesk5;

namespace {

void answer(uitest::ModalScript& script, int button)
{
    script.pressKey(button == IDYES ? UINT('Y') : button == IDNO ? UINT('N') : VK_RETURN);
}

} // namespace

TEST_F(RosterTest, AWardRestoredFromACopyKeepsWhatWasTypedAtEverySave)
{
    startWithWard();
    CoSections* sections = nullptr;
    ASSERT_TRUE(service()->GetSections(&sections));
    const QString wardFolder =
        dataFolder + u'/' + static_cast<CoSection*>(sections->GetByID(wardId))->GetFolder();
    ASSERT_TRUE(vtest::shareWithOtherUser(dataFolder));
    ASSERT_TRUE(vtest::plantCopyAsOtherUser(wardFolder));
    // The administrator removes the old folder.
    ASSERT_TRUE(QDir(wardFolder + QStringLiteral(".moved")).removeRecursively());
    const QString copy = QFileInfo(wardFolder).canonicalFilePath();
    const auto copyBefore = vtest::filesBelow(wardFolder);
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    const QString temp =
        QString::asprintf("Temp/%04d%02d%02d_", int(begin.Year), int(begin.Month), int(begin.Day));
    const auto kept = [&](int number) {
        return QStringLiteral("入力した内容を、病棟のフォルダ「%1」に一時保存「%2%3.xml」として保存しました。"
                              "「開く」の「一時ファイル>>」から開けます。")
            .arg(copy, temp)
            .arg(number);
    };
    changeOneCell();

    for (const UINT command : {UINT(ID_FILE_SAVE), UINT(ID_TEMPORARY_SAVE)}) {
        SCOPED_TRACE(command);
        uitest::ModalScript script;
        answer(script, IDNO);
        frame()->runCommand(command);
        ASSERT_EQ(script.messageBoxes().size(), 1u);
        EXPECT_EQ(script.messageBoxes()[0].type & 0xF, MB_YESNO);
        EXPECT_TRUE(script.messageBoxes()[0].text.contains(
            QStringLiteral(
                "開いたときの病棟のフォルダはもうありません。\n\n入力した内容を、病棟のフォルダ「%1」"
                "に新しい一時保存として保存しますか？")
                .arg(copy)))
            << script.messageBoxes()[0].text.toStdString();
        EXPECT_TRUE(doc()->IsModified());
    }
    EXPECT_EQ(vtest::filesBelow(wardFolder), copyBefore) << "declined: nothing written";

    int opens = 0;
    const svc::SettingsDialogOverride open(12, [&opens](svc::SettingsDialogData&) {
        ++opens;
        return INT_PTR(IDCANCEL);
    });
    {
        uitest::ModalScript script;
        answer(script, IDYES); // 保存しますか？
        answer(script, IDYES); // a new temporary save in the copy
        answer(script, IDOK);  // kept there
        frame()->runCommand(ID_FILE_OPEN);
        ASSERT_EQ(script.messageBoxes().size(), 3u);
        EXPECT_EQ(script.messageBoxes()[2].text, kept(1));
    }
    EXPECT_EQ(opens, 1) << "the open dialog opened";
    EXPECT_FALSE(doc()->IsModified());

    changeOneCell();
    {
        uitest::ModalScript script;
        answer(script, IDYES);
        answer(script, IDYES);
        answer(script, IDOK);
        frame()->runCommand(ID_FILE_CLOSE);
        ASSERT_EQ(script.messageBoxes().size(), 3u);
        EXPECT_EQ(script.messageBoxes()[2].text, kept(2));
    }
    EXPECT_FALSE(service()->IsWardOpen()) << "closed";
    auto now = vtest::filesBelow(wardFolder);
    for (int number : {1, 2})
        EXPECT_EQ(now.erase(temp + QString::number(number) + QStringLiteral(".xml")), 1u);
    // The temporary saves' folder is all that may be made in a ward's folder.
    if (!copyBefore.count(QStringLiteral("Temp"))) {
        EXPECT_EQ(now.erase(QStringLiteral("Temp")), 1u);
    }
    for (auto& [name, bytes] : now)
        if (name.endsWith(QStringLiteral(".LCK")))
            bytes.clear();
    auto before = copyBefore;
    for (auto& [name, bytes] : before)
        if (name.endsWith(QStringLiteral(".LCK")))
            bytes.clear();
    EXPECT_EQ(now, before) << "the copy's own files as they were";
}

} // namespace rosterkeptworktest
