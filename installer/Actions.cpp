// The five installer actions. Each reads and checks every value and path it needs, and makes
// sure every folder it copies from is there, before it copies anything.
#include "installer/FolderCopy.h"
#include "installer/InstallKey.h"
#include "installer/Ristow.h"

#include <QDate>

#include <cstdio>

namespace ristow {

namespace {

// renameSample turns the second name into the first, so the new sample can lie beside one already
// in use until an update ends.
const QString kSample = QStringLiteral("サンプル");
const QString kNewSample = QStringLiteral("サンプルA");

// The returned function keeps the bare session pointer, so the session must outlive it. The text
// handed to the callback belongs to a QString of the caller and must not be kept after the call
// returns.
Say sayTo(RistowSession* session)
{
    return [session](const QString& text) {
        // Three cases: a session with a callback gets UTF-16 text, a session without one drops the
        // text, and no session at all sends it to stderr as UTF-8.
        if (session && session->message)
            session->message(session->context, reinterpret_cast<const char16_t*>(text.utf16()));
        else if (!session)
            std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    };
}

// A link to a folder passes too, since probeFolder follows links.
bool isFolder(const QString& path, const Say& say)
{
    const FolderOutcome probe = probeFolder(path);
    if (probe.result == FolderResult::Failed) {
        say(probe.error);
        return false;
    }
    return true;
}

// Copies a folder that must not replace anything; an existing target is kept and told.
bool copyKeeping(const QString& source, const QString& target, const Say& say)
{
    const FolderOutcome outcome = copyFolder(source, target);
    switch (outcome.result) {
    case FolderResult::Done:
        say(QStringLiteral("コピーしました: %1 → %2").arg(source, target));
        return true;
    // An existing target counts as success, so a caller goes on to its next copy instead of
    // failing on a folder that is already there.
    case FolderResult::TargetExists:
        say(QStringLiteral("%1 は既にあります。そのままにします。").arg(target));
        return true;
    case FolderResult::NothingToDo:
        return true;
    case FolderResult::Failed:
        break;
    }
    say(outcome.error);
    return false;
}

// Only Failed gives false. A folder without the new sample is NothingToDo, which passes silently
// with an empty aside.
bool renameSample(const QString& folder, const Say& say)
{
    QString aside;
    const FolderOutcome outcome = renameFolder(below(folder, kNewSample), below(folder, kSample),
                                               QDate::currentDate().toString(u"yyyyMMdd"), &aside);
    if (outcome.result == FolderResult::Failed) {
        say(outcome.error);
        return false;
    }
    if (!aside.isEmpty())
        say(QStringLiteral("元の %1 は %2 として残しました。")
                .arg(below(folder, kSample), below(folder, aside)));
    if (outcome.result == FolderResult::Done)
        say(QStringLiteral("名前を変えました: %1 → %2")
                .arg(below(folder, kNewSample), below(folder, kSample)));
    return true;
}

struct UpdateFolders
{
    QString old, data;
};

// The old and the new data folder of an update, read and checked.
std::optional<UpdateFolders> updateFolders(const Say& say)
{
    InstallKey key;
    // Each read runs only if the one before it succeeded, so data holds a value only when old
    // does, and one test of data covers both.
    const auto old = key.open(say) ? key.folder(u"UpdateFolder", kMaxPath, say) : std::nullopt;
    const auto data = old ? key.folder(u"DataFolder", kMaxDataFolder, say) : std::nullopt;
    if (!data)
        return std::nullopt;
    return UpdateFolders{*old, *data};
}

// The clean-up of an update's end, finished or undone.
bool sampleRename(const Say& say)
{
    const auto folders = updateFolders(say);
    if (!folders)
        return false;
    const QString newParent = parentFolder(folders->data), oldParent = parentFolder(folders->old);
    // Both paths are checked before the first rename, so a path that does not fit stops the
    // clean-up while neither folder has been touched.
    if (!pathsFit({below(newParent, kNewSample), below(oldParent, kNewSample)}, say))
        return false;
    // When both data folders share a parent, the second call finds the new sample already renamed,
    // gets NothingToDo and still returns true. If the first rename fails, the second is not tried.
    return renameSample(newParent, say) && renameSample(oldParent, say);
}

// Exists is kept apart from Refused because the callers report it as success, while Refused ends
// in kInstallFailure.
enum class Start { Refused, Exists, New };

// The data folder of a new installation, read and checked; an existing one is told.
Start newDataFolder(InstallKey& key, const Say& say, QString& data)
{
    // The key belongs to the caller and is opened here, so install can go on to read the duty type
    // from it. data is written only when the folder could be read.
    const auto folder = key.open(say) ? key.folder(u"DataFolder", kMaxDataFolder, say) : std::nullopt;
    if (!folder)
        return Start::Refused;
    data = *folder;
    // pathExists does not ask for a folder: a plain file or a dangling link at this path also ends
    // in Exists.
    if (!pathExists(data))
        return Start::New;
    say(QStringLiteral("データフォルダ %1 は既にあります。何もコピーしません。").arg(data));
    return Start::Exists;
}

std::uint32_t install(const Say& say)
{
    InstallKey key;
    QString data;
    const Start start = newDataFolder(key, say, data);
    if (start != Start::New)
        return start == Start::Exists ? kSuccess : kInstallFailure;
    const QString parent = parentFolder(data);
    const auto type = key.dutyType(say);
    if (!type)
        return kInstallFailure;
    // Duty type 2 picks the ２交代 set; whatever other value dutyType lets through picks the ３交代 set.
    const QString set = below(parent, *type == 2 ? QStringLiteral("Setup/DefaultData/２交代/Data")
                                                 : QStringLiteral("Setup/DefaultData/３交代/Data"));
    const QString sample = below(parent, QStringLiteral("Setup/") + kSample);
    // Both sources are probed before the first copy, so a missing sample is found while the data
    // folder has not been made yet.
    if (!pathsFit({set, sample, below(parent, kSample)}, say) || !isFolder(set, say) ||
        !isFolder(sample, say))
        return kInstallFailure;
    if (!copyKeeping(set, data, say) || !copyKeeping(sample, below(parent, kSample), say))
        return kInstallFailure;
    return kSuccess;
}

std::uint32_t updateInstall(const Say& say)
{
    const auto folders = updateFolders(say);
    if (!folders)
        return kInstallFailure;
    const QString& update = folders->old;
    const QString& data = folders->data;
    // The two paths are compared as text. Two spellings of one folder pass this test, but then the
    // data folder exists and carry below is false.
    if (update == data) {
        say(QStringLiteral("データフォルダは更新前と同じ %1 です。何もコピーしません。").arg(data));
        return kSuccess;
    }
    // The sample travels under its new name here; sampleRename gives it the final name when the
    // update ends.
    const QString sample = below(parentFolder(update), kNewSample);
    const QString sampleTarget = below(parentFolder(data), kNewSample);
    // Taken before any copying, because the copy itself makes the data folder exist.
    const bool carry = !pathExists(data);
    // Old and new data folders with the same parent share one sample, which then needs no copy.
    const bool sampleMoves = sample != sampleTarget;
    // A source is probed only if it will be copied, so a missing old folder does not stop an
    // update that takes nothing from it.
    if (!pathsFit({sample, sampleTarget}, say) || (carry && !isFolder(update, say)) ||
        (sampleMoves && !isFolder(sample, say)))
        return kInstallFailure;
    if (carry) {
        if (!copyKeeping(update, data, say))
            return kInstallFailure;
    } else {
        say(QStringLiteral("データフォルダ %1 は既にあります。更新前のデータはコピーしません。").arg(data));
    }
    if (sampleMoves && !copyKeeping(sample, sampleTarget, say))
        return kInstallFailure;
    return kSuccess;
}

std::uint32_t trialInstall(const Say& say)
{
    InstallKey key;
    QString data;
    const Start start = newDataFolder(key, say, data);
    if (start != Start::New)
        return start == Start::Exists ? kSuccess : kInstallFailure;
    // Here the sample itself becomes the data folder; no shift set is read and no separate sample
    // is placed beside it.
    const QString sample = below(parentFolder(data), QStringLiteral("Setup/") + kSample);
    if (!pathsFit({sample}, say) || !isFolder(sample, say) || !copyKeeping(sample, data, say))
        return kInstallFailure;
    return kSuccess;
}

} // namespace

} // namespace ristow

extern "C" {

__attribute__((visibility("default"))) std::uint32_t Install(RistowSession* session)
{
    return ristow::install(ristow::sayTo(session));
}

__attribute__((visibility("default"))) std::uint32_t UpdateInstall(RistowSession* session)
{
    return ristow::updateInstall(ristow::sayTo(session));
}

__attribute__((visibility("default"))) std::uint32_t UpdateCommit(RistowSession* session)
{
    const ristow::Say say = ristow::sayTo(session);
    ristow::deleteUpdateKey(say);
    // The renames alone decide the result returned to the installer.
    return ristow::sampleRename(say) ? ristow::kSuccess : ristow::kInstallFailure;
}

__attribute__((visibility("default"))) std::uint32_t UpdateRollback(RistowSession* session)
{
    const ristow::Say say = ristow::sayTo(session);
    ristow::deleteUpdateKey(say);
    // The result is dropped on purpose of the return below: a rename that fails is told through
    // say, and the rollback still reports success.
    ristow::sampleRename(say);
    return ristow::kSuccess;
}

__attribute__((visibility("default"))) std::uint32_t TrialInstall(RistowSession* session)
{
    return ristow::trialInstall(ristow::sayTo(session));
}

} // extern "C"
