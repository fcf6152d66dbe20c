#include "core/model/CoModuleInfo.h"

#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"

namespace {

void exchangeTime(CoArchive* archive, const char16_t* name, plat::FileTime& time)
{
    std::uint64_t value = time.value();
    if (archive->ExchangeBytes(name, DID_BYTES, &value, sizeof value, nullptr) && archive->IsLoading())
        time = plat::FileTime::fromValue(value);
}

} // namespace

CoModuleInfo::CoModuleInfo(CoScheduleInterface* owner)
{
    m_owner = owner;
}

CoModuleInfo::~CoModuleInfo() = default;

int CoModuleInfo::GetType() const
{
    return COT_MODULEINFO;
}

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

// The descriptor reader and the library loader come with the module scan; until then no file
// is taken for a module and nothing is loaded.
BOOL CoModuleInfo::ReadDescriptor(const QString&)
{
    return 0;
}

QString CoModuleInfo::GetFile() const
{
    return m_file;
}

BOOL CoModuleInfo::SetFile(const QString& file)
{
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
    m_library = library;
    return 1;
}

BOOL CoModuleInfo::Load()
{
    return m_library != nullptr;
}

BOOL CoModuleInfo::Unload()
{
    m_library = nullptr;
    return 1;
}

CoModuleInterface* CoModuleInfo::GetModuleInterface()
{
    return nullptr;
}
