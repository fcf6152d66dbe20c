/*
 * Opens the help pages in the desktop's browser, at the page for the control or menu item asked
 * about where the table has one. A request enters through frameHelp or show; address chooses the
 * base and adds the page parts of the matching row, and the opener launches the result. The
 * desktop opener only starts a process, so its failure can be reported after show has returned.
 * The opener and the count of launches are shared by the whole process.
 */
#include "app/shell/HelpLauncher.h"

#include "app/shell/ProgramKey.h"
#include "platform/dialogs/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace mesk5 {

using namespace plat;

namespace {

constexpr const char16_t* kIdx8 = u"?Index=8_frmset.html";
constexpr const char16_t* kIdx7 = u"?Index=7_frmset.html";
constexpr const char16_t* kIdx3 = u"?Index=3_frmset.html";
constexpr const char16_t* kIdx2 = u"?Index=2_frmset.html";
constexpr const char16_t* kIdx5 = u"?Index=5_frmset.html";
constexpr const char16_t* kIdx4 = u"?Index=4_frmset.html";

// Each row holds the kind of request, an id, and the two parts added to the base address: the
// index part opens the query with "?" and the right part continues it with "&". Rows with null
// parts add nothing, so their help is the base page. Where two rows fit a request, the later one
// is used, so the order matters.
const HelpTopic kTopics[] = {
    {16, 197, kIdx8, u"&Right=5_2_open.html#calender"},
    {16, 235, kIdx8, u"&Right=5_2_open.html#calender"},
    {16, 2030, nullptr, nullptr},
    {16, 259, nullptr, nullptr},
    {16, 256, kIdx7, u"&Right=7_4_option.html"},
    {16, 107, kIdx7, u"&Right=7_4_option.html"},
    {16, 253, kIdx7, u"&Right=7_4_option.html"},
    {16, 260, kIdx7, u"&Right=7_4_option.html"},
    {16, 255, kIdx7, u"&Right=7_4_option.html"},
    {16, 254, kIdx7, u"&Right=7_4_option.html"},
    {16, 252, kIdx7, u"&Right=7_4_option.html"},
    {16, 2029, kIdx7, u"&Right=7_1_GA.html"},
    {16, 222, kIdx7, u"&Right=7_2_log.html"},
    {16, 221, kIdx7, u"&Right=7_2_log.html"},
    {17, 1, kIdx3, u"&Right=3_2_kinmu.html"},
    {17, 2, kIdx3, u"&Right=3_2_kinmu.html"},
    {17, 3, kIdx3, u"&Right=3_3_group.html"},
    {17, 4, kIdx3, u"&Right=3_3_group.html"},
    {17, 5, kIdx2, u"&Right=2_6_holiday.html"},
    {17, 6, kIdx2, u"&Right=2_2_hospital.html"},
    {17, 7, nullptr, nullptr},
    {17, 8, nullptr, nullptr},
    {17, 9, kIdx3, u"&Right=3_1_open.html"},
    {17, 10, kIdx3, u"&Right=3_6_save.html"},
    {17, 11, kIdx2, u"&Right=2_3_hospital_bldg.html"},
    {17, 12, kIdx2, u"&Right=2_3_hospital_bldg.html"},
    {17, 13, kIdx3, u"&Right=3_4_staff.html"},
    {17, 14, kIdx3, u"&Right=3_4_staff.html"},
    {17, 15, kIdx5, u"&Right=5_3_idohenko.html"},
    {17, 16, kIdx3, u"&Right=3_4_staff.html#sort"},
    {18, 1, kIdx4, u"&Right=4_x_kinmuninzu.html"},
    {18, 2, kIdx4, u"&Right=4_x_kinmukaisu.html"},
    {18, 3, kIdx4, u"&Right=4_x_kinsikinmu.html"},
    {18, 4, kIdx5, u"&Right=5_4_kibouenter.html"},
    {18, 5, kIdx4, u"&Right=4_x_renzoku.html"},
    {18, 6, kIdx4, u"&Right=4_x_kinmuintvl.html"},
    {18, 7, kIdx4, u"&Right=4_x_kinmuptn.html"},
    {18, 8, kIdx4, u"&Right=4_x_renkyu.html"},
    {18, 9, kIdx4, u"&Right="},
    {18, 10, kIdx4, u"&Right=4_x_gr.html"},
    {18, 11, kIdx4, u"&Right=4_x_kinshigr.html"},
    {18, 12, kIdx4, u"&Right=4_x_grninzu.html"},
    {18, 13, kIdx4, u"&Right=4_x_bunsan.html"},
    {18, 14, kIdx4, u"&Right=4_x_youbiavrg.html"},
    {19, 1, kIdx5, u"&Right=5_9_print.html"},
    {20, -1, nullptr, nullptr},
    {21, -1, nullptr, nullptr},
    {22, -1, nullptr, nullptr},
};

// Launches started whose end has not yet been signalled.
int underway = 0;

HelpLauncher::Opener& opener()
{
    // Built at first use and returned by reference, so setOpener can replace it at any time, even
    // before the first help request.
    static HelpLauncher::Opener instance = HelpLauncher::desktopOpener();
    return instance;
}

// Where the pages of an address lie, for a user who opens them by hand.
QString placeOf(const QString& address)
{
    const QUrl url(address);
    if (!url.isLocalFile())
        return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    return QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).absolutePath());
}

QString text(const char16_t* t)
{
    return t ? QString::fromUtf16(t) : QString();
}

// The file a page part names ("?Index=a.html" or "&Right=b.html#x" -> "a.html", "b.html").
QString pageFile(const QString& part)
{
    QString file = part.mid(part.indexOf(u'=') + 1);
    const qsizetype hash = file.indexOf(u'#');
    return hash < 0 ? file : file.left(hash);
}

// Whether every page the page part names lies in the base's folder. Only a base on this
// computer can be checked; a web address is trusted.
bool pagesPresent(const QString& base, const HelpTopic* row)
{
    const QUrl url(base);
    if (!url.isLocalFile())
        return true;
    const QDir folder = QFileInfo(url.toLocalFile()).dir();
    for (const char16_t* part : {row->index, row->right}) {
        // A null part or one with nothing after the "=" gives an empty name, which is not looked
        // for.
        const QString file = pageFile(text(part));
        if (!file.isEmpty() && !QFileInfo(folder.filePath(file)).isFile())
            return false;
    }
    return true;
}

const HelpTopic* matchingRow(const HELPINFO& request)
{
    // A row fits by context id or by control id, and the search runs on after a hit. A request of
    // kind 17 with context id 3 and control id 9 fits both rows and gets the page of 9, which
    // stands later. The id is widened as a signed number, so -1 equals a context id with all bits
    // set.
    const HelpTopic* found = nullptr;
    for (const HelpTopic& row : kTopics)
        if (row.kind == request.iContextType &&
            (std::uintptr_t(std::intptr_t(row.id)) == request.dwContextId || row.id == request.iCtrlId))
            found = &row;
    return found;
}

} // namespace

std::span<const HelpTopic> helpTopicTable()
{
    return kTopics;
}

QString helpPage(const HELPINFO& request)
{
    // Gives the page parts alone, without a base and without checking that the pages exist; empty
    // when no row fits.
    const HelpTopic* row = matchingRow(request);
    return row ? text(row->index) + text(row->right) : QString();
}

void HelpLauncher::setOpener(Opener o)
{
    opener() = std::move(o);
}

HelpLauncher::Opener HelpLauncher::desktopOpener()
{
    return [](const QString& address, const std::function<void()>& failed) {
        // The desktop's opener says only by its exit status that it found no browser. It is left
        // without a parent, so that a browser it runs in the foreground outlives the program.
        auto* launch = new QProcess;
        ++underway;
        // By default the output would go into pipes to this program, which nothing here reads and
        // which close when it ends.
        launch->setStandardOutputFile(QProcess::nullDevice());
        launch->setStandardErrorFile(QProcess::nullDevice());
        // Only a failed start is handled here, because finished does not follow it. After a crash
        // finished does come, and handling both would lower the count and report the failure
        // twice.
        QObject::connect(launch, &QProcess::errorOccurred, [launch, failed](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            --underway;
            launch->deleteLater();
            failed();
        });
        QObject::connect(launch, &QProcess::finished, [launch, failed](int code, QProcess::ExitStatus status) {
            // The count falls before failed() runs, so a launch whose message is on screen no
            // longer counts. The process object is the sender of this signal, so it is deleted
            // later and not on the spot.
            --underway;
            launch->deleteLater();
            if (status != QProcess::NormalExit || code != 0)
                failed();
        });
        launch->start(QStringLiteral("xdg-open"), {address});
        // True says only that the launch was begun; how it ended comes through the signals above.
        return true;
    };
}

int HelpLauncher::launchesUnderway()
{
    return underway;
}

QString HelpLauncher::unshownText(const QString& address)
{
    return QStringLiteral("ヘルプを表示できませんでした。\nヘルプのページを開くブラウザが見つからないか、起動できません。\n\n"
                          "ヘルプのページは次の場所にあります。\n%1")
        .arg(placeOf(address));
}

QString HelpLauncher::builtInBase()
{
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html"))
        .toString(QUrl::FullyEncoded);
}

QString HelpLauncher::webPage()
{
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/help/web.html"))
        .toString(QUrl::FullyEncoded);
}

QString HelpLauncher::storedBase()
{
    return readKeyText(u"HelpFile").value_or(QString());
}

QString HelpLauncher::address(const HELPINFO* request, int command)
{
    // 187 is ID_WEB_PAGE; it goes before both the stored base and the request.
    if (command == 187)
        return webPage();
    QString base = storedBase();
    if (base.isEmpty())
        base = builtInBase();
    // Any other command opens the start page, even when a request is given.
    if (command != 0 || !request)
        return base;
    const HelpTopic* row = matchingRow(*request);
    // A missing page leads to the start page, so the user still gets some help.
    if (!row || !pagesPresent(base, row))
        return base;
    // For kind 17 and id 15 this adds "?Index=5_frmset.html&Right=5_3_idohenko.html" to the base.
    return base + text(row->index) + text(row->right);
}

bool HelpLauncher::show(const HELPINFO* request, int command, HWND owner)
{
    const QString shown = address(request, command);
    // A launch can fail after this returns; by then the owner may be gone.
    const auto report = [shown, owner] {
        const QString text = unshownText(shown);
        MessageBox(IsWindow(owner) ? owner : nullptr, reinterpret_cast<LPCWSTR>(text.utf16()), u"Dorvane",
                   MB_OK | MB_ICONEXCLAMATION);
    };
    // An opener that answers true has taken over the duty to call report if the launch fails
    // later. One that answers false must not call it, or the message would appear twice.
    if (opener()(shown, report))
        return true;
    report();
    return false;
}

void HelpLauncher::frameHelp(HWND frame, LPARAM lParam, HELPINFO& deferred, UINT deferredCommand)
{
    const auto* request = reinterpret_cast<const HELPINFO*>(lParam);
    if (!request)
        return;
    // The request belongs to the message being handled, so it is copied before the posted command,
    // which runs after this call has returned. `deferred` must live until then, and a second
    // request before that overwrites it.
    if (request->iContextType == kMenuItem) {
        deferred = *request;
        PostMessage(frame, WM_COMMAND, deferredCommand, 0);
    } else {
        show(request, 0, frame);
    }
}

} // namespace mesk5
