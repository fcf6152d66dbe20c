/*
 * Checks what ShellExecute opens or refuses, and how GetUserName and GetComputerName report the
 * size of their answers. The first test puts a Desktop object in place of the system's URL
 * opening, runs a table of calls and compares the address that reached the object, or the error
 * code when none may. The second asks the system itself for the user and host names, then calls
 * each function with a size that is one short and again with the size the failed call wrote back.
 */
#include "platform/system/Shell.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace shelltest {

using namespace plat;

namespace {

// Takes what the desktop would open, for the schemes the tests give it.
class Desktop : public QObject
{
    Q_OBJECT
  public:
    // From here on QDesktopServices hands URLs with these schemes to the slot named "open" instead
    // of launching a program. The slot is looked up by name at run time, so renaming it breaks the
    // link without a compile error.
    Desktop()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are registered for the whole process and point at this object, so each scheme
    // is taken back before it goes.
    ~Desktop() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QUrl> opened;

  public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

std::u16string wide(const QString& s)
{
    return s.toStdU16String();
}

} // namespace

TEST(ShellTest, DocumentsAndPagesGoToTheDesktopAndNothingElseDoes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    QFile page(dir.filePath(QStringLiteral("help/index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    const QString pagePath = dir.filePath(QStringLiteral("help/index.html"));
    // The query and the fragment must survive: the case below expects them in the URL that is
    // opened, although the file itself is help/index.html.
    const QString helpUrl = QUrl::fromLocalFile(pagePath).toString() +
                            QStringLiteral("?Index=8_frmset.html&Right=5_2_open.html#calender");

    struct Case
    {
        const char* what;
        QString file;
        QString directory;
        const char16_t* verb;
        const char16_t* parameters;
        INT_PTR expected; // 0: opened
        QUrl url;
    };
    const Case cases[] = {
        {"web page with a query",
         "https://example.org/help/?Index=4_frmset.html&Right=4_x_renzoku.html",
         {},
         nullptr,
         nullptr,
         0,
         QUrl("https://example.org/help/?Index=4_frmset.html&Right=4_x_renzoku.html")},
        {"upper-case scheme", "HTTP://example.org/", {}, u"open", nullptr, 0, QUrl("http://example.org/")},
        {"help file with its page", helpUrl, {}, nullptr, nullptr, 0, QUrl(helpUrl)},
        {"absolute path", pagePath, {}, nullptr, nullptr, 0, QUrl::fromLocalFile(pagePath)},
        {"relative path", "help/index.html", dir.path(), u"OPEN", u"", 0, QUrl::fromLocalFile(pagePath)},
        {"missing file", dir.filePath("help/none.html"), {}, nullptr, nullptr, SE_ERR_FNF, {}},
        {"missing folder", dir.filePath("none/index.html"), {}, nullptr, nullptr, SE_ERR_PNF, {}},
        {"missing file by URL",
         QUrl::fromLocalFile(dir.filePath("help/none.html")).toString(),
         {},
         nullptr,
         nullptr,
         SE_ERR_FNF,
         {}},
        {"nothing", "", {}, nullptr, nullptr, SE_ERR_FNF, {}},
        {"web address without a host", "https://", {}, nullptr, nullptr, SE_ERR_FNF, {}},
        {"script address", "javascript:alert(1)", {}, nullptr, nullptr, SE_ERR_ACCESSDENIED, {}},
        {"another program's address",
         "mailto:ward@example.org",
         {},
         nullptr,
         nullptr,
         SE_ERR_ACCESSDENIED,
         {}},
        {"parameters", pagePath, {}, nullptr, u"--run", SE_ERR_ACCESSDENIED, {}},
        {"another verb", pagePath, {}, u"print", nullptr, SE_ERR_NOASSOC, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new recorder for each case, so that an address opened by one case can't count for the
        // next.
        Desktop desktop;
        // Named strings, because the pointers passed below must stay valid during the call.
        const std::u16string file = wide(c.file), directory = wide(c.directory);
        const INT_PTR r = ShellExecute(nullptr, c.verb, file.c_str(), c.parameters,
                                       c.directory.isEmpty() ? nullptr : directory.c_str(), 1);
        // ShellExecute answers a value above 32 for success and its error codes lie below that, so
        // the table's 0 stands for any success.
        if (c.expected == 0) {
            EXPECT_GT(r, 32);
            ASSERT_EQ(desktop.opened.size(), 1u);
            EXPECT_EQ(desktop.opened.front(), c.url);
        } else {
            EXPECT_EQ(r, c.expected);
            EXPECT_TRUE(desktop.opened.empty());
        }
    }
}

TEST(ShellTest, TheUserAndComputerNamesFillTheirBuffers)
{
    passwd* pw = getpwuid(geteuid());
    ASSERT_TRUE(pw);
    const QString user = QString::fromLocal8Bit(pw->pw_name);
    const QString host = QSysInfo::machineHostName();
    ASSERT_FALSE(host.isEmpty());

    char16_t buffer[256];
    DWORD size = DWORD(user.size()); // no room for the terminator
    EXPECT_FALSE(GetUserName(buffer, &size));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    // The failed call writes the size needed with the terminator, which the next call uses: for a
    // name of 4 characters, 4 goes in and 5 comes out.
    EXPECT_EQ(size, DWORD(user.size() + 1));
    EXPECT_TRUE(GetUserName(buffer, &size));
    EXPECT_EQ(size, DWORD(user.size() + 1));
    EXPECT_EQ(QString::fromUtf16(buffer), user);

    size = DWORD(host.size());
    EXPECT_FALSE(GetComputerName(buffer, &size));
    EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, DWORD(host.size() + 1));
    EXPECT_TRUE(GetComputerName(buffer, &size));
    // Unlike GetUserName, success here reports the length without the terminator: a host name of 6
    // characters needs 7 and then reports 6.
    EXPECT_EQ(size, DWORD(host.size()));
    EXPECT_EQ(QString::fromUtf16(buffer), host);
    EXPECT_FALSE(GetComputerName(buffer, nullptr));
}

} // namespace shelltest

#include "ShellTest.moc"
