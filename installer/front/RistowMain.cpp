// The command-line front of the installer actions, in place of the platform's set-up package:
// it writes the values the set-up would write into the settings store, puts the set-up's files
// where the actions look for them, runs one action and says what the action said.
//
// Usage: ristow ACTION [--data-folder DIR] [--duty-type 2|3] [--update-folder DIR] [--setup DIR]
//                     [--open-section ID --open-date YYYYMMDD]
//   ACTION: install, trial-install, update-install, update-commit, update-rollback
//   --data-folder, --duty-type, --update-folder  written as DataFolder, DefDutyType, UpdateFolder
//   --open-section, --open-date  the ward and date the program opens at its next start
//                (OpenSection, OpenDate), as it keeps them when it ends; given together
//   --setup DIR  the set-up's files (Setup/ of the build): shown to the action as the folder
//                Setup beside the data folder while it runs, when no such folder exists; for
//                update-install its sample folder is also put beside the old data folder as
//                "サンプルA", the new version's sample
// Exit status: 0 done, 1 the action failed (1603), 2 a wrong command line or a value that
// cannot be written.
#include "installer/FolderCopy.h"
#include "installer/InstallKey.h"
#include "installer/Ristow.h"
#include "platform/system/SysError.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <unistd.h>

namespace {

void say(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void sayFromAction(void*, const char16_t* text)
{
    say(QString::fromUtf16(text));
}

int usage(const char* why)
{
    std::fprintf(
        stderr,
        "ristow: %s\nusage: ristow ACTION [--data-folder DIR] [--duty-type 2|3] [--update-folder DIR] "
        "[--setup DIR] [--open-section ID --open-date YYYYMMDD]\n  ACTION: install, trial-install, "
        "update-install, update-commit, update-rollback\n",
        why);
    return 2;
}

using Action = std::uint32_t (*)(RistowSession*);

const std::map<std::string, Action> kActions = {
    {"install", &Install},
    {"trial-install", &TrialInstall},
    {"update-install", &UpdateInstall},
    {"update-commit", &UpdateCommit},
    {"update-rollback", &UpdateRollback},
};

bool writeText(const char16_t* name, const QString& value)
{
    plat::HKEY key = nullptr;
    plat::LONG rc = plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, ristow::kKeyPath, 0, nullptr, 0,
                                         plat::KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc == plat::ERROR_SUCCESS) {
        rc = plat::RegSetValueEx(key, name, 0, plat::REG_SZ,
                                 reinterpret_cast<const plat::BYTE*>(value.utf16()),
                                 plat::DWORD((value.size() + 1) * 2));
        plat::RegCloseKey(key);
    }
    if (rc != plat::ERROR_SUCCESS)
        say(QStringLiteral("設定値 %1 を書けません。\n%2")
                .arg(QString::fromUtf16(name), plat::errorText(plat::DWORD(rc))));
    return rc == plat::ERROR_SUCCESS;
}

bool writeNumber(const char16_t* name, plat::DWORD value)
{
    plat::HKEY key = nullptr;
    plat::LONG rc = plat::RegCreateKeyEx(plat::HKEY_LOCAL_MACHINE, ristow::kKeyPath, 0, nullptr, 0,
                                         plat::KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc == plat::ERROR_SUCCESS) {
        rc = plat::RegSetValueEx(key, name, 0, plat::REG_DWORD, reinterpret_cast<const plat::BYTE*>(&value),
                                 sizeof value);
        plat::RegCloseKey(key);
    }
    if (rc != plat::ERROR_SUCCESS)
        say(QStringLiteral("設定値 %1 を書けません。\n%2")
                .arg(QString::fromUtf16(name), plat::errorText(plat::DWORD(rc))));
    return rc == plat::ERROR_SUCCESS;
}

// A ward id: a positive decimal number and nothing else.
std::optional<plat::DWORD> sectionOf(const char* text)
{
    bool ok = false;
    const uint value = QString::fromLatin1(text).toUInt(&ok, 10);
    return ok && value > 0 && value <= 0x7FFFFFFFu && std::strspn(text, "0123456789") == std::strlen(text)
               ? std::optional<plat::DWORD>(value)
               : std::nullopt;
}

// A date of eight digits, packed as the program keeps it: year, month and day in bytes from the top.
std::optional<plat::DWORD> dateOf(const char* text)
{
    const QDate date = QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyyMMdd"));
    if (std::strlen(text) != 8 || !date.isValid())
        return std::nullopt;
    return plat::DWORD(date.year()) << 16 | plat::DWORD(date.month()) << 8 | plat::DWORD(date.day());
}

std::optional<QString> storedFolder(const char16_t* name)
{
    ristow::InstallKey key;
    const ristow::Say quiet = [](const QString&) {};
    return key.open(quiet) ? key.folder(name, ristow::kMaxPath, quiet) : std::nullopt;
}

QString absolute(const char* path)
{
    return QDir::cleanPath(QFileInfo(QFile::decodeName(path)).absoluteFilePath());
}

// The set-up's files shown at <parent of the data folder>/Setup while the action runs.
class SetupFiles
{
  public:
    ~SetupFiles()
    {
        if (!m_link.isEmpty())
            ::unlink(QFile::encodeName(m_link).constData());
    }

    bool show(const QString& setup, const QString& dataFolder)
    {
        const QString parent = ristow::parentFolder(dataFolder);
        const QString place = ristow::below(parent, QStringLiteral("Setup"));
        if (ristow::pathExists(place)) {
            if (QFileInfo(place).canonicalFilePath() != QFileInfo(setup).canonicalFilePath())
                say(QStringLiteral("%1 が既にあるので、その中の設定ファイルを使います。").arg(place));
            return true;
        }
        if (!QDir().mkpath(parent) ||
            ::symlink(QFile::encodeName(setup).constData(), QFile::encodeName(place).constData()) != 0) {
            say(QStringLiteral("設定ファイルを %1 に置けません。").arg(place));
            return false;
        }
        m_link = place;
        return true;
    }

  private:
    QString m_link;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return usage("no action");
    const auto action = kActions.find(argv[1]);
    if (action == kActions.end())
        return usage("unknown action");
    std::optional<QString> dataFolder, updateFolder, setup;
    std::optional<int> dutyType;
    std::optional<plat::DWORD> openSection, openDate;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc)
            return usage("an option without its value");
        const char* option = argv[i];
        const char* value = argv[i + 1];
        if (!std::strcmp(option, "--data-folder"))
            dataFolder = absolute(value);
        else if (!std::strcmp(option, "--update-folder"))
            updateFolder = absolute(value);
        else if (!std::strcmp(option, "--setup"))
            setup = absolute(value);
        else if (!std::strcmp(option, "--duty-type") &&
                 (!std::strcmp(value, "2") || !std::strcmp(value, "3")))
            dutyType = value[0] - '0';
        else if (!std::strcmp(option, "--open-section") && sectionOf(value))
            openSection = sectionOf(value);
        else if (!std::strcmp(option, "--open-date") && dateOf(value))
            openDate = dateOf(value);
        else
            return usage("unknown option or value");
    }
    if (openSection.has_value() != openDate.has_value())
        return usage("--open-section and --open-date go together");
    if ((dataFolder && !writeText(u"DataFolder", *dataFolder)) ||
        (updateFolder && !writeText(u"UpdateFolder", *updateFolder)) ||
        (dutyType && !writeText(u"DefDutyType", QString::number(*dutyType))) ||
        (openSection && (!writeNumber(u"OpenSection", *openSection) || !writeNumber(u"OpenDate", *openDate))))
        return 2;
    const bool updating = action->first == "update-install";
    if (updating && !writeText(u"UpdateKey", QStringLiteral("1")))
        return 2;

    SetupFiles files;
    if (setup) {
        const auto data = dataFolder ? dataFolder : storedFolder(u"DataFolder");
        if (!data)
            return usage("--setup needs the data folder");
        if (!files.show(*setup, *data))
            return 1;
        const auto old =
            updating ? (updateFolder ? updateFolder : storedFolder(u"UpdateFolder")) : std::nullopt;
        if (old) {
            const QString newSample = ristow::below(ristow::parentFolder(*old), QStringLiteral("サンプルA"));
            const auto placed =
                ristow::copyFolder(ristow::below(*setup, QStringLiteral("サンプル")), newSample);
            if (placed.result == ristow::FolderResult::Failed) {
                say(placed.error);
                return 1;
            }
        }
    }
    RistowSession session{&sayFromAction, nullptr};
    const std::uint32_t result = action->second(&session);
    say(result == ristow::kSuccess
            ? QStringLiteral("%1: 完了").arg(QString::fromLatin1(argv[1]))
            : QStringLiteral("%1: 失敗 (%2)").arg(QString::fromLatin1(argv[1])).arg(result));
    return result == ristow::kSuccess ? 0 : 1;
}
