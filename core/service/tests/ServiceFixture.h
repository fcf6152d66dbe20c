#pragma once
// A service of its own for each test, a scratch data folder inside a folder of the test's own (so
// a test can see what landed beside it), and the message boxes it shows.
#include "core/service/ScheduleService.h"
#include "core/service/ServiceMessages.h"
#include "testing/ModelFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <memory>
#include <vector>

namespace vtest {

struct ShownMessage
{
    plat::HWND parent;
    QString text;
    QString caption;
    plat::UINT style;
};

// Records every message box and answers with a button the test chooses.
class MessageRecorder
{
  public:
    MessageRecorder()
    {
        svc::setMessageBoxHandler(
            [this](plat::HWND parent, const QString& text, const QString& caption, plat::UINT style) {
                shown.push_back({parent, text, caption, style});
                return answer;
            });
    }
    ~MessageRecorder() { svc::setMessageBoxHandler(nullptr); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& m : shown)
            out.push_back(m.text);
        return out;
    }

    std::vector<ShownMessage> shown;
    int answer = 1;
};

struct ServiceDeleter
{
    void operator()(svc::ScheduleService* service) const { service->Destroy(1); }
};
using ServicePtr = std::unique_ptr<svc::ScheduleService, ServiceDeleter>;

class ServiceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(outside.isValid());
        ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("common")));
        dataFolder = data.path();
        dataFolder.chop(1);
    }

    // The common folder as the data folder spells it.
    QString commonFile(const QString& name) const { return data.filePath(QStringLiteral("common/") + name); }
    // What lies beside the data folder: nothing, unless something escaped it.
    QStringList besideData() const
    {
        QStringList names =
            QDir(outside.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeOne(QStringLiteral("data"));
        return names;
    }

    MessageRecorder messages;
    TempFolder outside; // the data folder's parent, the test's alone
    struct
    {
        QString root;
        QString path() const { return root; }
        QString filePath(const QString& name) const { return root + name; }
    } data{outside.filePath(QStringLiteral("data/"))};
    QString dataFolder;
    ServicePtr service{new svc::ScheduleService};
};

} // namespace vtest
