#include "core/model/CoArchive.h"
#include "core/model/CoArchiveForms.h"

#include "platform/system/File.h"
#include "platform/system/MemoryBlock.h"
#include "platform/system/SysError.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The file name without folder and extension; a name that begins with a digit (a period file)
// gets the project word in front so that it is a valid element name.
std::u16string rootNameOf(const QString& fileName)
{
    QString name = fileName;
    const qsizetype slash = std::max(name.lastIndexOf(u'\\'), name.lastIndexOf(u'/'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (!name.isEmpty() && name.at(0).isDigit() && name.at(0).unicode() < 0x80)
        name.prepend(QStringLiteral("Vantor"));
    return name.toStdU16String();
}

std::function<void(int)>& waitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void waitFor(int milliseconds)
{
    if (waitHook())
        waitHook()(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

constexpr int kFirstWaitMs = 5;
constexpr int kLongestWaitMs = 100;

// Which file the path names now: every finished save puts a new file in the path's place.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const QString& path)
{
    struct stat st = {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

std::unique_ptr<CoArchiveNode> emptyRoot(const std::u16string& name, std::int32_t kind)
{
    auto root = std::make_unique<CoArchiveNode>();
    root->Name = name;
    root->DataID = kind;
    root->ItemID = 1;
    return root;
}

} // namespace

std::u16string ArchiveRootNameFor(const QString& fileName)
{
    return rootNameOf(fileName);
}

void SetArchiveWaitHookForTests(std::function<void(int milliseconds)> hook)
{
    waitHook() = std::move(hook);
}

bool IsStorableFileName(const QString& fileName)
{
    const std::u16string root = ArchiveRootNameFor(fileName);
    return !root.empty() && root.find_first_of(u" >") == std::u16string::npos;
}

void CoArchive::reset()
{
    if (m_target == Target::Memory && m_block && !m_written)
        plat::GlobalUnlock(m_block);
    // A store given up before it wrote leaves no file where there was none.
    if (m_file && m_storing && !m_written)
        m_file->removeIfCreatedEmpty();
    m_file.reset();
    m_block = nullptr;
    m_target = Target::None;
    m_storing = false;
    m_written = false;
    m_path.clear();
    m_fileSize = 0;
    m_readBytes.clear();
    m_empty = 0;
    m_format = 0;
    m_fileKind = 0;
    m_ownedRoot.reset();
    m_root = nullptr;
    m_current = nullptr;
    m_stack.clear();
    m_rootName.clear();
}

BOOL CoArchive::loadBuffer(std::vector<std::uint8_t>& data, std::int32_t kind, ArchiveHeader* header)
{
    using namespace arcform;
    const Form form = recognise(data.data(), data.size());
    if (form == Form::Format5) {
        m_lastError = ARCERR_CORRUPT;
        return 0;
    }
    DWORD error = 0;
    ArchiveHeader h;
    if (!CheckArchiveHeader(data.data(), data.size(), kind, &h, &error)) {
        m_lastError = error;
        return 0;
    }
    auto root =
        form == Form::Text ? readText(data.data(), data.size()) : readBinary(data.data(), data.size());
    if (!root) {
        m_lastError = ARCERR_CORRUPT;
        return 0;
    }
    // The root stands for the file itself: a deleted mark on it must not make a save write nothing.
    if (!root->IsWritten())
        root->ItemID = 1;
    if (header)
        *header = h;
    m_ownedRoot = std::move(root);
    return 1;
}

BOOL CoArchive::OpenFile(const QString& folder, const QString& subPath, const QString& fileName,
                         std::int32_t fileKind, BOOL load, int format, ArchiveHeader* header)
{
    reset();
    m_lastError = 0;
    if (!load && format != ARF_TEXT && format != ARF_BINARY) {
        // A form without a writer would report success and write nothing.
        m_lastError = plat::ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (!load && !IsStorableFileName(fileName)) {
        // Written, such a file could never be opened again.
        m_lastError = plat::ERROR_INVALID_NAME;
        return 0;
    }
    m_rootName = ArchiveRootNameFor(fileName);
    m_path = folder + subPath + fileName;
    m_storing = !load;
    m_format = format;
    m_fileKind = fileKind;

    auto file = std::make_unique<plat::File>();
    const auto access = load ? plat::File::Access::ReadShared : plat::File::Access::ReadWriteCreate;
    if (!load)
        plat::MarkFirstSave(m_path);
    bool opened = file->open(m_path, access);
    // Others' saves hold a file for a moment each; growing waits let several pass in turn. The
    // budget counts from the last save seen to finish, so a crowd of savers that keeps taking the
    // file first never makes this one give up while they all get through.
    FileIdentity holder = opened ? FileIdentity{} : identityOf(m_path);
    for (int waited = 0, waitedInAll = 0, wait = kFirstWaitMs;
         !opened && file->error() == plat::ERROR_SHARING_VIOLATION && waited < kArchiveWaitBudgetMs &&
         waitedInAll < kArchiveWaitLimitMs;
         wait = std::min(wait * 2, kLongestWaitMs)) {
        wait = std::min({wait, kArchiveWaitBudgetMs - waited, kArchiveWaitLimitMs - waitedInAll});
        waitFor(wait);
        waited += wait;
        waitedInAll += wait;
        opened = file->open(m_path, access);
        if (!opened) {
            const FileIdentity now = identityOf(m_path);
            if (!(now == holder)) {
                holder = now;
                waited = 0;
            }
        }
    }
    if (!opened) {
        const DWORD error = file->error();
        if (load && error == plat::ERROR_FILE_NOT_FOUND) {
            m_empty = 1;
        } else {
            reset();
            m_lastError = error;
            return 0;
        }
    } else {
        m_fileSize = file->size();
        if (m_fileSize < 0) {
            const DWORD error = file->error() ? file->error() : plat::ERROR_READ_FAULT;
            reset();
            m_lastError = error;
            return 0;
        }
        m_empty = m_fileSize == 0;
        // An empty file is nothing yet only while the first save that made it has not finished:
        // it holds the file, or has marked it and is about to take its lock (a reader reads it
        // as not there yet, a store writes its place, only an empty mark would the store lose).
        // Left empty otherwise, it lost its contents, and reading or writing on would make that
        // final.
        const auto unfinishedFirstSave = [&] {
            const std::int64_t copy = plat::CopyBesideSize(m_path);
            return load ? copy >= 0 : copy == 0;
        };
        if (m_empty && !file->created() && !file->heldByWriter() && !unfinishedFirstSave()) {
            reset();
            m_lastError = ARCERR_CORRUPT;
            return 0;
        }
    }

    if (!m_empty) {
        std::vector<std::uint8_t> data;
        if (!file->readAll(data)) {
            const DWORD error = file->error();
            reset();
            m_lastError = error;
            return 0;
        }
        if (!loadBuffer(data, fileKind, header)) {
            const DWORD error = m_lastError;
            reset();
            m_lastError = error;
            return 0;
        }
        if (!load)
            m_readBytes = std::move(data);
    } else {
        m_ownedRoot = emptyRoot(m_rootName, fileKind);
    }
    if (file->isOpen())
        m_file = std::move(file);
    m_target = Target::File;
    m_root = m_ownedRoot.get();
    m_current = m_root;
    return 1;
}

BOOL CoArchive::OpenMemory(plat::HGLOBAL block, BOOL load, int format, ArchiveHeader* header)
{
    reset();
    m_lastError = 0;
    if (!load && format != ARF_TEXT && format != ARF_BINARY) {
        m_lastError = plat::ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (!plat::GlobalLock(block)) {
        m_lastError = plat::GetLastError();
        return 0;
    }
    m_block = block;
    m_target = Target::Memory;
    m_rootName = u"Memory";
    m_storing = !load;
    m_format = format;
    m_fileKind = DFK_MEMORY;
    if (load && plat::GlobalSize(block) > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(plat::GlobalLock(block));
        std::vector<std::uint8_t> data(bytes, bytes + plat::GlobalSize(block));
        plat::GlobalUnlock(block);
        if (!loadBuffer(data, DFK_MEMORY, header)) {
            const DWORD error = m_lastError;
            reset();
            m_lastError = error;
            return 0;
        }
    } else {
        m_ownedRoot = emptyRoot(m_rootName, DFK_MEMORY);
        m_empty = 1;
    }
    m_root = m_ownedRoot.get();
    m_current = m_root;
    return 1;
}

BOOL CoArchive::OpenTree(CoArchiveNode& root, BOOL load, int format)
{
    reset();
    m_lastError = 0;
    m_target = Target::Tree;
    m_storing = !load;
    m_format = format;
    m_fileKind = root.DataID;
    m_rootName = root.Name;
    m_root = &root;
    m_current = m_root;
    return 1;
}

BOOL CoArchive::writeTo(const ArchiveHeader* callerHeader)
{
    using namespace arcform;
    const ArchiveHeader header = fixedHeader(callerHeader, m_fileKind);
    std::vector<std::uint8_t> bytes;
    if (m_format == ARF_BINARY) {
        writeBinary(bytes, header, *m_root);
    } else {
        std::u16string text;
        writeText(text, header, *m_root);
        if (m_target == Target::Memory && !text.empty())
            text.push_back(0); // a memory block ends with a zero character
        bytes.resize(text.size() * 2);
        if (!bytes.empty())
            std::memcpy(bytes.data(), text.data(), bytes.size());
    }
    // Every stored tree holds at least its root, so a form without it would lose the data.
    if (bytes.empty()) {
        m_lastError = ARCERR_CORRUPT;
        return 0;
    }

    if (m_target == Target::File) {
        // Unchanged contents keep the file and its time, which tells the user when it last
        // changed.
        if (bytes == m_readBytes)
            return 1;
        // Written beside the file and put in its place whole, so a kill or a full disk leaves the
        // old contents.
        if (!m_file->replace(bytes.data(), bytes.size())) {
            m_lastError = m_file->error();
            // A file that only this store made, to hold its lock, goes again.
            m_file->removeIfCreatedEmpty();
            return 0;
        }
        return 1;
    }
    // Memory: the block is resized in place; its handle must stay what the caller holds.
    plat::GlobalUnlock(m_block);
    const plat::HGLOBAL resized = plat::GlobalReAlloc(
        m_block, bytes.size(), plat::GMEM_MOVEABLE | plat::GMEM_ZEROINIT | plat::GMEM_SHARE);
    void* target = plat::GlobalLock(m_block);
    if (resized != m_block || !target) {
        m_lastError = resized ? plat::ERROR_INVALID_HANDLE : plat::GetLastError();
        return 0;
    }
    if (!bytes.empty())
        std::memcpy(target, bytes.data(), bytes.size());
    return 1;
}

BOOL CoArchive::Close(const ArchiveHeader* header)
{
    if (m_target == Target::None)
        return 1;
    BOOL result = 1;
    if (m_storing && !m_written && m_target != Target::Tree)
        result = writeTo(header);
    if (m_target == Target::File && m_file) {
        // A store's handle holds the file its new contents replaced; they were flushed and
        // closed on their own, so closing the old file can neither undo nor fail the save.
        if (m_storing)
            m_file->close();
        else if (m_file->isOpen() && !m_file->closeChecked() && result) {
            m_lastError = m_file->error();
            result = 0;
        }
    } else if (m_target == Target::Memory && m_block && !m_written) {
        plat::GlobalUnlock(m_block);
    }
    // A second close writes nothing.
    m_written = true;
    return result;
}

void CoArchive::GetFileTimes(plat::FileTime* creation, plat::FileTime* lastAccess,
                             plat::FileTime* lastWrite) const
{
    if (m_file && m_file->isOpen())
        m_file->times(creation, lastAccess, lastWrite);
}

BOOL ReadMemoryArchiveHeader(plat::HGLOBAL block, ArchiveHeader* header)
{
    const std::size_t want = std::max(arcform::kBinaryHeaderBytes, arcform::kTextHeaderChars * 2);
    std::vector<std::uint8_t> buffer(want, 0);
    const auto* bytes = static_cast<const std::uint8_t*>(plat::GlobalLock(block));
    if (!bytes)
        return 0;
    std::memcpy(buffer.data(), bytes, std::min(want, plat::GlobalSize(block)));
    plat::GlobalUnlock(block);
    DWORD error = 0;
    return CheckArchiveHeader(buffer.data(), buffer.size(), DFK_MEMORY, header, &error);
}
