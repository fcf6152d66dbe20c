#pragma once
// The main program in a test: its own registry file, a copy of the three-shift default data as
// the data folder, and the application object started and ended as the program does.
#include "app/roster/Mesk5Doc.h"
#include "app/shell/HelpLauncher.h"
#include "app/shell/MainFrame.h"
#include "app/shell/Mesk5App.h"
#include "core/model/CoDate.h"
#include "core/model/CoSection.h"
#include "platform/system/Registry.h"
#include "platform/system/SettingsStore.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

extern "C" CoScheduleInterface* GetScheduleInterface();

namespace mesk5test {

using namespace plat;

inline const char16_t* const kKey = u"Software\\Halvenar\\Mesk5";

// A data object freed with its own Delete at the end of a scope.
template <class T> struct Owned
{
    T* p;
    explicit Owned(T* item) : p(item) {}
    ~Owned()
    {
        if (p)
            p->Delete();
    }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
};

// The application object with its start and end callable one by one.
class TestApp : public CMesk5App
{
  public:
    explicit TestApp(QStringList arguments) : CMesk5App(std::move(arguments)) { setSplashMillis(10); }
    using CMesk5App::exitInstance;
    using CMesk5App::initInstance;
};

inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Keeps the addresses of the help pages asked for, in place of the desktop's browser, while it
// lives; afterwards help shows nothing, and says nothing either.
class HelpRecorder
{
  public:
    explicit HelpRecorder(QStringList& shown)
    {
        mesk5::HelpLauncher::setOpener([&shown](const QString& address, const std::function<void()>&) {
            shown.append(address);
            return true;
        });
    }
    ~HelpRecorder()
    {
        mesk5::HelpLauncher::setOpener([](const QString&, const std::function<void()>&) { return true; });
    }
    HelpRecorder(const HelpRecorder&) = delete;
    HelpRecorder& operator=(const HelpRecorder&) = delete;
};

class Mesk5Test : public ::testing::Test
{
  public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("DORVANE_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("config/Registry.json"))));
        takeSettingsDamage();
        takeSettingsWriteFailure();
        dataFolder = dir.filePath(QStringLiteral("Data"));
        ASSERT_TRUE(copyFolder(
            QStringLiteral(VANTOR_SETUP_FOLDER) + QStringLiteral("/DefaultData/３交代/Data"), dataFolder));
        CoScheduleInterface* service = GetScheduleInterface();
        ASSERT_TRUE(service->SetDataFolder(dataFolder));
        ASSERT_TRUE(service->LoadSections());
        CoSections* sections = nullptr;
        ASSERT_TRUE(service->GetSections(&sections));
        for (int i = 0; i < sections->GetCount(); ++i) {
            auto* section = static_cast<CoSection*>(sections->GetItem(i));
            if (section->GetID() != 1 && wardId == 0) {
                wardId = section->GetID();
                wardName = section->GetName();
            }
        }
        ASSERT_NE(wardId, 0);
    }
    void TearDown() override
    {
        if (app) {
            if (CMainFrame* frame = app->mainFrame())
                DestroyWindow(frame->hwnd());
            app->exitInstance();
            app.reset();
        }
        CoScheduleInterface* service = GetScheduleInterface();
        if (service->IsWardOpen())
            service->CloseWard();
        service->SetOwnerWindow(nullptr);
        qunsetenv("DORVANE_REGISTRY");
        takeSettingsDamage();
        takeSettingsWriteFailure();
    }

    // The installer's key with the values given (a value left out is not written).
    void writeKey(std::optional<QString> folder, std::optional<DWORD> section = {},
                  std::optional<DWORD> date = {})
    {
        HKEY key = nullptr;
        ASSERT_EQ(
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        if (folder)
            RegSetValueEx(key, u"DataFolder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder->utf16()),
                          DWORD((folder->size() + 1) * 2));
        if (section)
            RegSetValueEx(key, u"OpenSection", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*section), 4);
        if (date)
            RegSetValueEx(key, u"OpenDate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*date), 4);
        RegCloseKey(key);
    }

    // A DWORD of the key; nullopt when missing.
    std::optional<DWORD> readDword(const char16_t* name) const
    {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD value = 0, type = 0, size = 4;
        const LONG rc = RegQueryValueEx(key, reinterpret_cast<LPCWSTR>(name), nullptr, &type,
                                        reinterpret_cast<BYTE*>(&value), &size);
        RegCloseKey(key);
        if (rc != ERROR_SUCCESS || type != REG_DWORD)
            return std::nullopt;
        return value;
    }

    // Starts the program with these arguments (the program's name is added).
    bool start(QStringList arguments = {})
    {
        arguments.prepend(QStringLiteral("mesk5"));
        app = std::make_unique<TestApp>(arguments);
        return app->initInstance();
    }
    // Ends it as the program does when its main window closes.
    void finish()
    {
        if (CMainFrame* frame = app->mainFrame())
            DestroyWindow(frame->hwnd());
        app->exitInstance();
        app.reset();
    }

    QString caption() const
    {
        CMainFrame* frame = app ? app->mainFrame() : nullptr;
        return frame ? windowText(frame->hwnd()) : QString();
    }

    static PackedDate today() { return CoDate::Today().Pack(); }
    static QString monthTitle(const QString& ward, PackedDate date)
    {
        const CoDate d = CoDate::FromPacked(date);
        return QStringLiteral("%1 %2年%3月").arg(ward).arg(d.Year).arg(d.Month);
    }
    static QString dateArgument(PackedDate date)
    {
        const CoDate d = CoDate::FromPacked(date);
        return QStringLiteral("-D:%1").arg(d.Year * 10000 + d.Month * 100 + d.Day, 8, 10, QChar(u'0'));
    }

    QTemporaryDir dir;
    QString dataFolder;
    int wardId = 0;
    QString wardName;
    std::unique_ptr<TestApp> app;
};

} // namespace mesk5test
