// What the user typed, kept when a save cannot go into the open ward's files: in the folder the
// ward was opened in, where it stands now, or as new temporary saves that replace nothing.
#include "core/model/CoDate.h"
#include "core/model/CoDateInfo.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoRoster.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaffOrder.h"
#include "core/service/CoPeriodData.h"
#include "core/service/CoRosterFileList.h"
#include "core/service/DataFolder.h"
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "platform/system/SharedFolder.h"
#include "platform/system/ShownPath.h"
#include "platform/system/SysError.h"

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace svc {
namespace {

constexpr int kKeptCurrentPeriod = 1;
// Numbers others' saves may take meanwhile before the keep gives up.
constexpr int kNumberAttempts = 16;

// The comment of a temporary save that keeps what could not be saved, as the open dialog lists it.
const QString kKeptComment = QStringLiteral("保存できなかった入力");
// Below the user's own data folder of the program.
const QString kOwnKeptFolder = QStringLiteral("Dorvane/保存できなかった入力");

QString shownNames(const QStringList& names)
{
    QString text;
    for (QString name : names)
        text += QStringLiteral("「%1」").arg(plat::ShownPath(name.replace(u'\\', u'/')));
    return text;
}

// Why the folder the ward was opened in (`folder`, as the sentence calls it) keeps nothing of this
// user where it stands.
QString outOfReach(const plat::FolderStanding& held,
                   const QString& folder = QStringLiteral("開いたときの病棟のフォルダ"))
{
    if (held.gone)
        return folder + QStringLiteral("はもうありません。");
    if (held.path.isEmpty())
        return folder + QStringLiteral("は、あなたが開けない場所に移されました。");
    return folder +
           QStringLiteral("は「%1」に移され、あなたはそこを開けません。").arg(plat::ShownPath(held.path));
}

// The folder of the user's own that keeps what could not be saved for the ward folder wardName;
// the levels made here are the user's alone. Empty when it cannot be made or something other
// than a folder stands there.
QString ownKeptFolder(const QString& wardName)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.startsWith(u'/'))
        return QString();
    const QString folder = base + u'/' + kOwnKeptFolder + u'/' + wardName;
    QString path;
    for (const QString& level : folder.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + level;
        const QByteArray native = QFile::encodeName(path);
        struct stat st = {};
        if (::lstat(native.constData(), &st) != 0 &&
            (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST))
            return QString();
    }
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? path : QString();
}

// The name of the next temporary save of the period that begins on `first` in the folder
// tempFolder: after the largest number anything there bears. Empty with errno set when the folder
// cannot be opened.
QString nextTempSave(const QString& tempFolder, const CoDate& first)
{
    const int temp = plat::OpenFolder(tempFolder, plat::IfMissing::Make);
    if (temp < 0)
        return QString();
    const QString date = QString::asprintf("%04d%02d%02d", int(first.Year), int(first.Month), int(first.Day));
    const int number = CoRosterFileList::LargestTempNumber(temp, date) + 1;
    ::close(temp);
    return QStringLiteral("%1_%2.xml").arg(date).arg(number);
}

} // namespace

BOOL ScheduleService::writeKeptSaves(const QString& wardFolder, QStringList* names)
{
    const QString tempFolder = wardFolder + QStringLiteral("/Temp");
    for (int p = 0; p < 3; ++p) {
        CoPeriodData& held = *m_periods[std::size_t(p)];
        if (p != kKeptCurrentPeriod && !held.IsModified())
            continue;
        // The period's state describes the roster as it was opened: it stays as it is.
        const QString fileName = held.m_fileName, comment = held.m_comment;
        const BOOL temporary = held.m_temporary, saveCondition = held.m_saveCondition, loaded = held.m_loaded;
        BOOL written = 0;
        for (int attempt = 0; attempt < kNumberAttempts && !written; ++attempt) {
            const QString name = nextTempSave(tempFolder, held.m_first);
            if (name.isEmpty()) {
                const int err = errno;
                ShowErrorMessage(plat::errorFromErrno(err), plat::ShownPath(tempFolder));
                return 0;
            }
            held.m_temporary = 1;
            held.m_saveCondition = 1;
            held.m_comment = kKeptComment;
            held.GetRoster()->MarkModified();
            held.GetDateInfos()->MarkModified();
            held.GetStaffOrders()->MarkModified();
            held.GetConditions()->MarkModified();
            // A save of somebody's that took the number meanwhile is left as it is: the next one.
            bool taken = false;
            written =
                held.WriteNew(wardFolder, QStringLiteral("Temp\\") + name, PPM_ALL | PPM_COMMENT, &taken);
            held.m_fileName = fileName;
            held.m_comment = comment;
            held.m_temporary = temporary;
            held.m_saveCondition = saveCondition;
            held.m_loaded = loaded;
            if (written)
                names->push_back(QStringLiteral("Temp/") + name);
            else if (!taken)
                return 0;
        }
        if (!written) {
            ShowErrorMessage(plat::ERROR_FILE_EXISTS, plat::ShownPath(tempFolder));
            return 0;
        }
    }
    return 1;
}

BOOL ScheduleService::keepTypedWork(const QString& why, const QString& what, KeepFirst first,
                                    const std::function<BOOL()>& saveHeld)
{
    // What the next box says before its question: why nothing went where it belongs, once.
    QString lead = why;
    const auto ask = [&](const QString& question) {
        const QString text = lead.isEmpty() ? question : lead + QStringLiteral("\n\n") + question;
        lead.clear();
        return ShowMessage(m_owner, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    };
    const auto tell = [&](const QString& text) {
        ShowMessage(m_owner, lead.isEmpty() ? text : lead + QStringLiteral("\n\n") + text,
                    MB_OK | MB_ICONEXCLAMATION);
        lead.clear();
    };
    const auto addToLead = [&](const QString& more) {
        lead = lead.isEmpty() ? more : lead + QStringLiteral("\n\n") + more;
    };

    if (first == KeepFirst::HeldFolder) {
        plat::FolderStanding held = plat::WhereClaimedFolderStands(m_heldWardFolder);
        if (held.reached) {
            if (!ask(QStringLiteral("開いたときの病棟のフォルダは、いま「%1」にあります。\n"
                                    "入力した内容を、このフォルダに%2しますか？")
                         .arg(plat::ShownPath(held.path), what)))
                return 0;
            // Taken away or moved out of reach while the question was on the screen.
            held = plat::WhereClaimedFolderStands(m_heldWardFolder);
        }
        if (held.reached) {
            BOOL saved = 0;
            {
                const plat::HeldFolderScope there(m_heldWardFolder);
                saved = saveHeld();
            }
            held = plat::WhereClaimedFolderStands(m_heldWardFolder);
            if (saved && held.reached) {
                ShowMessage(m_owner,
                            QStringLiteral("入力した内容を、開いたときの病棟のフォルダ「%1」に保存しました。")
                                .arg(plat::ShownPath(held.path)),
                            MB_OK | MB_ICONASTERISK);
                return 1;
            }
            // A failure the save named, in a folder that is still there, is the user's to mend.
            if (!saved && held.reached)
                return 0;
            addToLead(saved ? QStringLiteral("入力した内容は開いたときの病棟のフォルダに保存しましたが、") +
                                  outOfReach(held, QStringLiteral("そのフォルダ"))
                            : outOfReach(held));
        } else {
            addToLead(outOfReach(held));
        }
    }

    // New temporary saves in the ward's folder as its path leads now: nothing there is replaced.
    // It is held for the look and for the saves alone, never while a box waits: nothing else of
    // this program is written there.
    const auto wardAsItLeadsNow = [this](plat::SharedFolderClaim& dataNow, plat::SharedFolderClaim& wardNow) {
        const bool there = isDataFolder(m_dataFolder) && dataNow.claim(m_dataFolder) == 0 &&
                           wardNow.claim(m_heldWardFolder, QStringLiteral("病棟のフォルダ")) == 0;
        return there ? plat::WhereClaimedFolderStands(m_heldWardFolder) : plat::FolderStanding{};
    };
    plat::FolderStanding ward;
    if (first != KeepFirst::OwnFolder) {
        plat::SharedFolderClaim dataNow, wardNow;
        ward = wardAsItLeadsNow(dataNow, wardNow);
    }
    if (ward.reached) {
        const QString offered = ward.path;
        if (!ask(QStringLiteral("入力した内容を、病棟のフォルダ「%1」に新しい一時保存として保存しますか？"
                                "そこにある保存は置き換えません。")
                     .arg(plat::ShownPath(offered))))
            return 0;
        plat::SharedFolderClaim dataNow, wardNow;
        ward = wardAsItLeadsNow(dataNow, wardNow);
        if (!ward.reached) {
            addToLead(QStringLiteral("病棟のフォルダ「%1」は、保存する前に移されたか、なくなりました。")
                          .arg(plat::ShownPath(offered)));
        } else {
            QStringList names;
            const BOOL kept = writeKeptSaves(m_heldWardFolder, &names);
            ward = plat::WhereClaimedFolderStands(m_heldWardFolder);
            if (kept && ward.reached) {
                ShowMessage(
                    m_owner,
                    QStringLiteral("入力した内容を、病棟のフォルダ「%1」に一時保存%2として保存しました。"
                                   "「開く」の「一時ファイル>>」から開けます。")
                        .arg(plat::ShownPath(ward.path), shownNames(names)),
                    MB_OK | MB_ICONASTERISK);
                return 1;
            }
            addToLead(
                kept ? QStringLiteral("入力した内容を一時保存した病棟のフォルダは、保存の間に移されたか、"
                                      "なくなりました。")
                     : QStringLiteral("病棟のフォルダには保存できませんでした。"));
        }
    }

    // Else in a folder of the user's own, laid out as a ward's folder.
    const CoSection* section =
        m_sections ? static_cast<const CoSection*>(m_sections->GetByID(m_heldSectionId)) : nullptr;
    const QString own = section ? ownKeptFolder(section->GetFolder()) : QString();
    if (own.isEmpty()) {
        tell(QStringLiteral("入力した内容を保存できる場所がありません。"));
        return 0;
    }
    if (!ask(QStringLiteral("入力した内容を、あなたのフォルダ「%1」に一時保存の形で保存しますか？")
                 .arg(plat::ShownPath(own))))
        return 0;
    QStringList names;
    if (!writeKeptSaves(own, &names)) {
        tell(QStringLiteral("入力した内容は、あなたのフォルダにも保存できませんでした。"));
        return 0;
    }
    ShowMessage(m_owner,
                QStringLiteral("入力した内容を、あなたのフォルダ「%1」に一時保存%2として保存しました。\n"
                               "「Temp」の中のファイルを病棟のフォルダの「Temp」に移すと、"
                               "「開く」の「一時ファイル>>」から開けます。")
                    .arg(plat::ShownPath(own), shownNames(names)),
                MB_OK | MB_ICONASTERISK);
    return 1;
}

} // namespace svc
