// The Tools menu with the tool modules the program finds beside it: the common log tool listed
// with and without a ward, the ward's CSV tool only with one, in front of the fixed items, and
// an entry that runs its tool's dialog.
#include "RosterFixture.h"

#include "app/shell/Commands.h"
#include "core/interfaces/CoScheduleListener.h"
#include "testing/UiScript.h"

#include <QRegularExpression>

// A namespace of its own: the test files of an area compile together as one unit.
namespace toolsmenutest {

using namespace rostertest;
using namespace mesk5;

namespace {

class ToolsMenuTest : public RosterTest
{
  protected:
    HMENU toolsMenu() const
    {
        HMENU bar = frame()->menu();
        for (int i = 0; i < GetMenuItemCount(bar); ++i)
            if (menuString(bar, UINT(i), MF_BYPOSITION) == QStringLiteral("ツール(&T)"))
                return GetSubMenu(bar, i);
        return nullptr;
    }
    // Each item as "<id> <text>", separators as "-".
    QStringList items() const
    {
        HMENU menu = toolsMenu();
        QStringList out;
        for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
            if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR)
                out << QStringLiteral("-");
            else
                out << QStringLiteral("%1 %2").arg(GetMenuItemID(menu, i)).arg(menuString(menu, UINT(i), MF_BYPOSITION));
        }
        return out;
    }
};

// The event and stage of every line of the usage log, as "kind/stage".
QStringList loggedEvents(const QString& dataFolder)
{
    QStringList events;
    const QDir folder(dataFolder + QStringLiteral("/Log"));
    const QRegularExpression shape(QStringLiteral(R"(^[\d/: ]+,([ \d]\d),([ \d]\d),".*",".*"$)"));
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        for (const QString& line : text.mid(1).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const auto m = shape.match(line);
            events << (m.hasMatch() ? m.captured(1).trimmed() + u'/' + m.captured(2).trimmed() : line);
        }
    }
    return events;
}

struct OpenVeto : CoScheduleListener
{
    BOOL OnScheduleEvent(int kind, int stage, BOOL, std::intptr_t) override
    {
        return !(kind == SEV_OPEN && stage == SES_BEGIN);
    }
};

} // namespace

TEST_F(ToolsMenuTest, TheWardTheProgramStartsWithIsOpenedAsTheOpenCommandOpensIt)
{
    startWithWard();
    EXPECT_EQ(loggedEvents(dataFolder), (QStringList{QStringLiteral("2/1"), QStringLiteral("2/2")}))
        << "the usage log has the open's begin and end";

    frame()->runCommand(ID_FILE_CLOSE);
    OpenVeto veto;
    service()->AddListener(&veto, 0);
    EXPECT_FALSE(doc()->OpenStartupWard(wardId, today(), 0)) << "a listener may refuse the open";
    EXPECT_FALSE(service()->IsWardOpen());
    service()->RemoveListener(&veto);
}

TEST_F(ToolsMenuTest, TheCommonToolIsListedAlwaysAndTheWardsToolWithItsWard)
{
    startWithoutWard();
    const QString tidy = QStringLiteral("250 DLL整理(&Z)...");
    EXPECT_EQ(items(), (QStringList{QStringLiteral("166 ログ出力"), QStringLiteral("-"), tidy}));

    ASSERT_TRUE(doc()->OpenStartupWard(wardId, today(), 0));
    EXPECT_EQ(items(),
              (QStringList{QStringLiteral("166 ログ出力"), QStringLiteral("167 CSV出力"), QStringLiteral("-"), tidy}));
    EXPECT_EQ(doc()->m_arrTools.size(), 2u);
    EXPECT_TRUE(enabled(ID_TOOL_FIRST + 1));

    frame()->runCommand(ID_FILE_CLOSE);
    EXPECT_EQ(items(), (QStringList{QStringLiteral("166 ログ出力"), QStringLiteral("-"), tidy}));
    // Building again lists nothing twice.
    doc()->BuildToolsMenu();
    EXPECT_EQ(items().size(), 3);
}

TEST_F(ToolsMenuTest, AnEntryRunsItsToolsDialogAndAnEntryBeyondTheListDoesNothing)
{
    startWithWard();
    ASSERT_EQ(items().value(1), QStringLiteral("167 CSV出力"));
    uitest::ModalScript script;
    script.then([](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("標準CSV出力 - Version 1.0"));
        uitest::click(GetDlgItem(dlg, IDOK), 5, 5);
    });
    frame()->runCommand(ID_TOOL_FIRST + 1);
    EXPECT_EQ(script.dialogsSeen(), 1);
    frame()->runCommand(ID_TOOL_FIRST + 9);
    EXPECT_EQ(script.dialogsSeen(), 1);
}

} // namespace toolsmenutest
