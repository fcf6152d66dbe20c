#pragma once
// What a virtual screen shows, for an on-screen test whose wait ran out: the reason, the windows
// with their captions and sizes, and a picture of the screen kept under the build's artefacts and
// named for the test, through the tool the screen scripts use (testing/screen.sh, which
// testing/virtual_screen.sh names in SCREEN_TOOLS).
//
//     if (!arrived)
//         screenshow::show("waited 10 s in vain for the box");
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <iostream>
#include <string>

namespace screenshow {

inline void show(const std::string& why)
{
    std::cout << why << std::endl;
    const QString tools = QString::fromLocal8Bit(qgetenv("SCREEN_TOOLS"));
    if (tools.isEmpty()) {
        std::cout << "(not on a virtual screen of testing/virtual_screen.sh: no more to show)" << std::endl;
        return;
    }
    static int shown = 0;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QStringLiteral("%1.%2-%3")
                             .arg(QString::fromLatin1(test ? test->test_suite_name() : "outside"),
                                  QString::fromLatin1(test ? test->name() : "a-test"))
                             .arg(++shown);
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("bash"), {tools, QStringLiteral("show"), name});
    if (!tool.waitForFinished(60000)) {
        tool.kill();
        tool.waitForFinished();
        std::cout << "the screen could not be shown within a minute" << std::endl;
    }
}

} // namespace screenshow
