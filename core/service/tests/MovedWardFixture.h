#pragma once
// A ward open with a duty typed in it (the nurse's duty 9 on 4 February 2004), its folders shared
// with another user who may rename, copy, move or take away the ward's folder or the data folder
// while the user works, and what the tests read back: the duties a folder holds, as another
// program of its own reads them, and the boxes the user was shown.
#include "core/model/CoDate.h"
#include "core/service/tests/WardFixture.h"
#include "testing/FileFaults.h"
#include "testing/FolderFiles.h"
#include "testing/OtherUser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vtest {

inline const PackedDate kMovedWardDate = packed(2004, 2, 10);

inline bool renamePath(const QString& from, const QString& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

class MovedWardTest : public NurseWardTest
{
  protected:
    void SetUp() override
    {
        NurseWardTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(openSaveAndShareWard(false));
        // The share's top folder is the group's too: its members may rename the data folder.
        ASSERT_TRUE(shareWithOtherUser(outside.path()));
        // The user's own folders, made by the program as they are needed.
        const char* data = std::getenv("XDG_DATA_HOME");
        m_dataHome = data ? std::optional<QByteArray>(data) : std::nullopt;
        ::setenv("XDG_DATA_HOME", QFile::encodeName(ownDataHome()).constData(), 1);
        ASSERT_EQ(service->OpenWard(ward, kMovedWardDate, QString(), 0), 1);
        setDuty(day(2004, 2, 4), 9);
        messages.shown.clear();
    }
    void TearDown() override
    {
        if (m_dataHome)
            ::setenv("XDG_DATA_HOME", m_dataHome->constData(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        NurseWardTest::TearDown();
    }

    QString wardFolder() const { return wardPath(QString()).chopped(1); }
    QString ownDataHome() const { return outside.filePath(QStringLiteral("own")); }
    // Where the user's own folder keeps the ward's work that no folder of the share could take.
    QString ownKept() const { return ownDataHome() + QStringLiteral("/Dorvane/保存できなかった入力/ward"); }

    static QString movedText(const QString& calledAs, const QString& path)
    {
        return QStringLiteral(
                   "%1「%2」は、開いたときのフォルダではなくなりました（名前が変えられたか、別のフォ"
                   "ルダに置き換えられました）。元に戻されるか、病棟を開き直すまで、そこには何も保"
                   "存しません。")
            .arg(calledAs, path);
    }
    static QString offerText(const QString& where, const QString& what = QStringLiteral("保存"))
    {
        return QStringLiteral(
                   "\n\n開いたときの病棟のフォルダは、いま「%1」にあります。\n入力した内容を、このフォル"
                   "ダに%2しますか？")
            .arg(where, what);
    }
    static QString keptText(const QString& where)
    {
        return QStringLiteral("入力した内容を、開いたときの病棟のフォルダ「%1」に保存しました。").arg(where);
    }
    static QString goneText() { return QStringLiteral("開いたときの病棟のフォルダはもうありません。"); }
    static QString outOfReachText(const QString& where)
    {
        return QStringLiteral("開いたときの病棟のフォルダは「%1」に移され、あなたはそこを開けません。")
            .arg(where);
    }
    static QString offerNewSavesText(const QString& ward)
    {
        return QStringLiteral("入力した内容を、病棟のフォルダ「%1」に新しい一時保存として保存しますか？"
                              "そこにある保存は置き換えません。")
            .arg(ward);
    }
    static QString keptNewSavesText(const QString& ward, const QString& names)
    {
        return QStringLiteral("入力した内容を、病棟のフォルダ「%1」に一時保存%2として保存しました。"
                              "「開く」の「一時ファイル>>」から開けます。")
            .arg(ward, names);
    }
    static QString offerOwnText(const QString& own)
    {
        return QStringLiteral("入力した内容を、あなたのフォルダ「%1」に一時保存の形で保存しますか？")
            .arg(own);
    }
    static QString keptOwnText(const QString& own, const QString& names)
    {
        return QStringLiteral("入力した内容を、あなたのフォルダ「%1」に一時保存%2として保存しました。\n"
                              "「Temp」の中のファイルを病棟のフォルダの「Temp」に移すと、"
                              "「開く」の「一時ファイル>>」から開けます。")
            .arg(own, names);
    }

    // Another user's program on the share opens the ward, sets duty 5 on 5 February and saves it;
    // 0 when it got the ward for writing and saved, else the step that failed.
    int otherProgramSaves() const
    {
        const QString folder = dataFolder;
        const int wardId = ward, nurseId = nurse;
        return ChildProcess([=] {
                   svc::setMessageBoxHandler([](plat::HWND, const QString&, const QString&, plat::UINT) {
                       return IDNO; // no reference mode: the ward for writing, or nothing
                   });
                   auto* other = new svc::ScheduleService; // the child ends with it
                   if (!other->SetDataFolder(folder) ||
                       !other->OpenWard(wardId, kMovedWardDate, QString(), 0))
                       return 1;
                   if (other->IsReadOnly())
                       return 2;
                   CoRosterCell* cell = other->GetCell(other->GetDayIndex(packed(2004, 2, 5)),
                                                       other->GetStaffPosition(nurseId));
                   if (!cell || !cell->SetDuty(5))
                       return 3;
                   return other->SaveWard(QString(), QString(), 1, 0) ? 0 : 4;
               })
            .result();
    }

    // The nurse's duties on 4 and 5 February in the roster that folder holds (or in its temporary
    // save tempFile), as a program of its own reads them: in the data folder that holds it, or with
    // that folder at the ward's name; -1 each when it cannot.
    std::pair<int, int> dutiesIn(const QString& folder, const QString& tempFile = QString()) const
    {
        const QFileInfo at(folder);
        const bool inDataFolder = at.fileName() == QStringLiteral("ward") &&
                                  QFileInfo(at.absolutePath() + QStringLiteral("/common")).isDir();
        const QString name = wardFolder(), aside = wardFolder() + ".aside";
        const bool swap = !inDataFolder && folder != name;
        const bool nameTaken = QFileInfo::exists(name) || QFileInfo(name).isSymLink();
        if (swap && ((nameTaken && !renamePath(name, aside)) || !renamePath(folder, name)))
            return {-1, -1};
        const QString data = inDataFolder ? at.absolutePath() : dataFolder;
        const int wardId = ward, nurseId = nurse;
        const int read =
            ChildProcess([=] {
                svc::setMessageBoxHandler(
                    [](plat::HWND, const QString&, const QString&, plat::UINT) { return IDOK; });
                auto* reader = new svc::ScheduleService;
                if (!reader->SetDataFolder(data) || !reader->OpenWard(wardId, kMovedWardDate, tempFile, 1))
                    return -1;
                const int position = reader->GetStaffPosition(nurseId);
                return reader->GetCellDuty(reader->GetDayIndex(packed(2004, 2, 4)), position) * 100 +
                       reader->GetCellDuty(reader->GetDayIndex(packed(2004, 2, 5)), position);
            }).result();
        if (swap && (!renamePath(name, folder) || (nameTaken && !renamePath(aside, name))))
            return {-1, -1};
        return read < 0 ? std::pair{-1, -1} : std::pair{read / 100, read % 100};
    }

    // Each message shown, with whether it asked Yes or No.
    std::vector<std::pair<QString, bool>> asked() const
    {
        std::vector<std::pair<QString, bool>> out;
        for (const auto& m : messages.shown)
            out.emplace_back(m.text, (m.style & plat::MB_TYPEMASK) == MB_YESNO);
        return out;
    }

    // One box after another: what happens while it is on the screen, and the button pressed.
    struct Box
    {
        std::function<void()> meanwhile;
        int answer;
    };
    // Answers the boxes in turn, recording them as the recorder does; the boxes after the last
    // are answered No (a question) or OK.
    void answerInTurn(std::vector<Box> boxes)
    {
        m_boxes.assign(boxes.begin(), boxes.end());
        svc::setMessageBoxHandler(
            [this](plat::HWND parent, const QString& text, const QString& caption, plat::UINT style) {
                messages.shown.push_back({parent, text, caption, style});
                if (m_boxes.empty())
                    return (style & plat::MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
                const Box box = m_boxes.front();
                m_boxes.pop_front();
                if (box.meanwhile)
                    box.meanwhile();
                return box.answer;
            });
    }

    // The other user takes the folder at path away with all it holds.
    static bool removeAsOtherUser(const QString& path)
    {
        return asOtherUser([path] { return QDir(path).removeRecursively(); });
    }

  private:
    std::optional<QByteArray> m_dataHome;
    std::deque<Box> m_boxes;
};

} // namespace vtest
