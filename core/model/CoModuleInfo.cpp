/*
 * Describes one plug-in library file and loads it on demand. ReadDescriptor takes the descriptive
 * texts from the file's bytes, fills the fields and remembers the file's identity. Load opens the
 * library only while the file on disk still has that identity, and GetModuleInterface loads it if
 * needed and calls its exported function. Serialize stores neither the identity nor the handle, so
 * an entry newly read from an archive needs ReadDescriptor before Load can open its file.
 */
#include "core/model/CoModuleInfo.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"
#include "core/model/ModuleDescriptorReader.h"

#include <QFile>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The time travels as the raw bytes of its 64-bit value. If the exchange fails while loading, time
// stays as it was.
void exchangeTime(CoArchive* archive, const char16_t* name, plat::FileTime& time)
{
    std::uint64_t value = time.value();
    if (archive->ExchangeBytes(name, DID_BYTES, &value, sizeof value, nullptr) && archive->IsLoading())
        time = plat::FileTime::fromValue(value);
}

// Owns the file descriptor: once a source is built, its destructor closes fd on every way out. The
// size is fixed at construction, so bytes added to the file later are out of reach.
class FdSource : public moduledesc::ByteSource
{
  public:
    FdSource(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    ~FdSource() override { ::close(m_fd); }
    std::uint64_t size() const override { return m_size; }
    bool read(std::uint64_t offset, std::size_t length, void* out) override
    {
        // Written as a subtraction because offset + length could wrap round; the first test keeps
        // the difference from going below zero. With size 100 and offset 90, length 10 passes and
        // 11 fails.
        if (offset > m_size || length > m_size - offset)
            return false;
        auto* p = static_cast<char*>(out);
        // pread may deliver less than asked, so the loop goes on from where it stopped. An
        // interrupted call is repeated; a result of 0, the end of a file that has shrunk, fails
        // the read.
        while (length > 0) {
            const ssize_t n = ::pread(m_fd, p, length, off_t(offset));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            offset += std::uint64_t(n);
            length -= std::size_t(n);
        }
        return true;
    }

  private:
    int m_fd;
    std::uint64_t m_size;
};

QString joinPath(const QString& folder, const QString& file)
{
    return folder.isEmpty() ? file : folder + u'/' + file;
}

} // namespace

// Device and inode tell which file it is, size and times whether it has changed. lstat does not
// follow a symbolic link, so a link counts as invalid. Each time becomes one count of nanoseconds:
// 5 s and 20 ns give 5000000020.
CoModuleInfo::ScannedFile CoModuleInfo::identify(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return {true,
            std::uint64_t(st.st_dev),
            std::uint64_t(st.st_ino),
            std::uint64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

CoModuleInfo::CoModuleInfo(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoModuleInfo::~CoModuleInfo()
{
    Unload();
}

int CoModuleInfo::GetType() const
{
    return COT_MODULEINFO;
}

// m_library is left out on purpose: every entry closes its handle in the destructor, so a shared
// one would be closed twice. m_scanned is taken, so a copy can load the file without reading the
// descriptor again.
void CoModuleInfo::Assign(const CoModuleInfo& source)
{
    m_file = source.m_file;
    m_path = source.m_path;
    m_updated = source.m_updated;
    m_created = source.m_created;
    m_type = source.m_type;
    m_version = source.m_version;
    m_name = source.m_name;
    m_nameId = source.m_nameId;
    m_subName = source.m_subName;
    m_scanned = source.m_scanned;
    CopyFields(source);
}

BOOL CoModuleInfo::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoModuleInfo(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoModuleInfo::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoModuleInfo*>(source));
    return 1;
}

BOOL CoModuleInfo::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"Name", m_name);
    coitem::exchangeText(archive, u"SubName", m_subName);
    coitem::exchangeText(archive, u"File", m_file);
    coitem::exchangeText(archive, u"Path", m_path);
    archive->ExchangeDword(u"Type", &m_type);
    archive->ExchangeDword(u"Version", &m_version);
    archive->ExchangeDword(u"NameID", &m_nameId);
    exchangeTime(archive, u"CreatedDate", m_created);
    exchangeTime(archive, u"UpdatedDate", m_updated);
    return FinishSerialize(archive);
}

BOOL CoModuleInfo::ReadDescriptor(const QString& path)
{
    // Only a regular file is opened at all: a pipe or a device could block or act on opening.
    const ScannedFile before = identify(path);
    if (!before.valid)
        return 0;
    // The path may lead to something else by now: O_NOFOLLOW refuses a link as its last part, and
    // O_NONBLOCK keeps a pipe from blocking the open.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return 0;
    struct stat st = {};
    // Makes sure that the opened file is the one identify saw. No FdSource owns fd yet, so this
    // branch closes it by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_dev) != before.device ||
        std::uint64_t(st.st_ino) != before.inode) {
        ::close(fd);
        return 0;
    }
    FdSource source(fd, std::uint64_t(st.st_size));
    const std::optional<moduledesc::Descriptor> descriptor = moduledesc::readDescriptor(source);
    if (!descriptor)
        return 0;

    plat::FileTime created;
    plat::FileTime updated;
    if (!plat::GetFileTimesByPath(path, &created, nullptr, &updated))
        return 0;
    // The texts begin with ModuleType, which therefore has index 0.
    const auto text = [&](moduledesc::TextId id) { return descriptor->texts[id - moduledesc::ModuleType]; };
    // No member is written before this point, so a failed read leaves the earlier values whole.
    m_type = moduledesc::parseHex(text(moduledesc::ModuleType));
    m_name = text(moduledesc::DisplayName);
    m_nameId = moduledesc::parseHex(text(moduledesc::NameId));
    m_subName = text(moduledesc::VersionLabel);
    m_version = moduledesc::parseHex(text(moduledesc::Version));
    // "/a/b.so" becomes file "b.so" and path "/a", which joinPath puts together again for Load.
    // Without a slash the path stays empty.
    const qsizetype slash = path.lastIndexOf(u'/');
    m_file = slash < 0 ? path : path.mid(slash + 1);
    m_path = slash < 0 ? QString() : path.left(slash);
    m_created = created;
    m_updated = updated;
    // This is the identity from before the read, so a file changed while it was being read no
    // longer matches in Load.
    m_scanned = before;
    return 1;
}

QString CoModuleInfo::GetFile() const
{
    return m_file;
}

BOOL CoModuleInfo::SetFile(const QString& file)
{
    // The remembered identity stays, so a name that leads to a different file makes Load refuse
    // until ReadDescriptor has run on it.
    return coitem::setField(this, m_file, file);
}

QString CoModuleInfo::GetPath() const
{
    return m_path;
}

BOOL CoModuleInfo::SetPath(const QString& path)
{
    return coitem::setField(this, m_path, path);
}

BOOL CoModuleInfo::GetUpdatedDate(plat::FileTime* out) const
{
    if (!out)
        return 0;
    *out = m_updated;
    return 1;
}

BOOL CoModuleInfo::SetUpdatedDate(DWORD low, DWORD high)
{
    return coitem::setField(this, m_updated, plat::FileTime{low, high});
}

BOOL CoModuleInfo::GetCreatedDate(plat::FileTime* out) const
{
    if (!out)
        return 0;
    *out = m_created;
    return 1;
}

BOOL CoModuleInfo::SetCreatedDate(DWORD low, DWORD high)
{
    return coitem::setField(this, m_created, plat::FileTime{low, high});
}

int CoModuleInfo::GetModuleType() const
{
    return int(m_type);
}

BOOL CoModuleInfo::SetModuleType(int type)
{
    return coitem::setField(this, m_type, DWORD(type));
}

int CoModuleInfo::GetVersion() const
{
    return int(m_version);
}

BOOL CoModuleInfo::SetVersion(int version)
{
    return coitem::setField(this, m_version, DWORD(version));
}

QString CoModuleInfo::GetName() const
{
    return m_name;
}

BOOL CoModuleInfo::SetName(const QString& name)
{
    return coitem::setField(this, m_name, name);
}

int CoModuleInfo::GetNameID() const
{
    return int(m_nameId);
}

BOOL CoModuleInfo::SetNameID(int nameId)
{
    return coitem::setField(this, m_nameId, DWORD(nameId));
}

QString CoModuleInfo::GetSubName() const
{
    return m_subName;
}

BOOL CoModuleInfo::SetSubName(const QString& subName)
{
    return coitem::setField(this, m_subName, subName);
}

void* CoModuleInfo::GetLibraryHandle() const
{
    return m_library;
}

BOOL CoModuleInfo::SetLibraryHandle(void* library)
{
    // From here on Load answers 1 without looking at the file, and Unload or the destructor closes
    // this handle.
    m_library = library;
    return 1;
}

BOOL CoModuleInfo::Load()
{
    if (m_library)
        return 1;
    // Only the file whose descriptor was read is loaded; a file replaced since is refused.
    const QString path = joinPath(m_path, m_file);
    if (!m_scanned.valid || identify(path) != m_scanned)
        return 0;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_NODELETE keeps
    // the code mapped after dlclose, so pointers into the module stay valid after Unload.
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        return 0;
    m_library = library;
    // dlopen goes by the path again, so the file may have been replaced since the first
    // comparison. The handle is already stored so that Unload can close it.
    if (identify(path) != m_scanned) {
        Unload();
        return 0;
    }
    return 1;
}

BOOL CoModuleInfo::Unload()
{
    if (!m_library)
        return 1;
    const int rc = ::dlclose(m_library);
    // Forgotten even if dlclose fails, so a second Unload answers 1 and does not close the same
    // handle again.
    m_library = nullptr;
    return rc == 0;
}

CoModuleInterface* CoModuleInfo::GetModuleInterface()
{
    if (!Load())
        return nullptr;
    using Entry = CoModuleInterface* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(m_library, "GetModuleInterface"));
    // A library without this function cannot serve as a module, so it is not kept open, even if an
    // earlier Load had opened it.
    if (!entry) {
        Unload();
        return nullptr;
    }
    return entry();
}
