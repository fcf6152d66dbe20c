// Message boxes on a desktop of two screens, a large one first and a laptop's beside it: a box
// with long paths, the platform's or the system's own, opens on the screen of its owner and fits
// it; on the large screen too it wraps the paths short of a laptop screen's width.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

// A namespace of its own: the test files of an area compile together as one unit.
namespace msgboxscreenstest {

// The boxes report where they stood and how many lines their text took, from a process of their
// own started on the configured screens.
TEST(MsgBoxScreensTest, ABoxWithLongPathsFitsTheScreenItOpensOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QRect large(0, 0, 1920, 1080), laptop(1920, 0, 1366, 768);
    const QByteArray largeScreen =
        R"({"name": "large", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    const QByteArray laptopScreen =
        R"({"name": "laptop", "x": 1920, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    const struct
    {
        const char* what;
        QRect screen;
        QPoint owner;
    } places[] = {{"on the large screen", large, {600, 300}},
                  {"on the laptop's screen", laptop, {2100, 150}}};
    // Either screen may be the primary one, which the system names first or last.
    for (const QByteArray& screens : {largeScreen + ", " + laptopScreen, laptopScreen + ", " + largeScreen}) {
        QFile config(dir.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(R"({"screens": [)" + screens + "]}");
        config.close();
        for (const char* kind : {"platform", "core"}) {
            for (const auto& place : places) {
                SCOPED_TRACE(std::string(kind) + " " + place.what + " of " + screens.toStdString());
                QProcess child;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                                   QStringLiteral("offscreen:configfile=") + config.fileName());
                environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
                child.setProcessEnvironment(environment);
                child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/message_box_child"),
                            {QString::fromLatin1(kind), QString::number(place.owner.x()),
                             QString::number(place.owner.y())});
                ASSERT_TRUE(child.waitForFinished(120000));
                const QString out = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
                ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
                const QStringList parts = out.split(u' ');
                ASSERT_EQ(parts.size(), 6) << out.toStdString();
                const QRect box(QPoint(parts[1].toInt(), parts[2].toInt()),
                                QPoint(parts[3].toInt() - 1, parts[4].toInt() - 1));
                EXPECT_TRUE(place.screen.contains(box)) << out.toStdString();
                EXPECT_LE(box.width(), laptop.width()) << out.toStdString();
                EXPECT_GE(parts[5].toInt(), 2) << "the paths wrap: " << out.toStdString();
            }
        }
    }
}

} // namespace msgboxscreenstest
