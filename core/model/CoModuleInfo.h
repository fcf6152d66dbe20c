#pragma once
// The record of one plug-in module file found beside the core library: what its descriptor
// says, and its library once loaded. Made by the module scan; the manager lists refer to it.
#include "core/model/CoItem.h"
#include "platform/system/File.h"

#include <QString>

#include <cstdint>

class CoModuleInterface;

class CoModuleInfo : public CoItem
{
  public:
    explicit CoModuleInfo(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // Reads the descriptor of the file without running any of its code; 0 when the file is not
    // a module of this system.
    virtual BOOL ReadDescriptor(const QString& path);
    virtual QString GetFile() const;
    virtual BOOL SetFile(const QString& file);
    virtual QString GetPath() const;
    virtual BOOL SetPath(const QString& path);
    virtual BOOL GetUpdatedDate(plat::FileTime* out) const;
    virtual BOOL SetUpdatedDate(DWORD low, DWORD high);
    virtual BOOL GetCreatedDate(plat::FileTime* out) const;
    virtual BOOL SetCreatedDate(DWORD low, DWORD high);
    virtual int GetModuleType() const;
    virtual BOOL SetModuleType(int type);
    virtual int GetVersion() const;
    virtual BOOL SetVersion(int version);
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    virtual int GetNameID() const;
    virtual BOOL SetNameID(int nameId);
    virtual QString GetSubName() const;
    virtual BOOL SetSubName(const QString& subName);
    virtual void* GetLibraryHandle() const;
    virtual BOOL SetLibraryHandle(void* library);
    virtual BOOL Load();
    virtual BOOL Unload();
    // The module's one interface, loading the library when needed; null when that fails.
    virtual CoModuleInterface* GetModuleInterface();

  protected:
    ~CoModuleInfo() override;
    // Every field but the library handle.
    void Assign(const CoModuleInfo& source);

    QString m_file;
    QString m_path;
    plat::FileTime m_updated;
    plat::FileTime m_created;
    DWORD m_type = 0;
    DWORD m_version = 0;
    QString m_name;
    DWORD m_nameId = 0;
    QString m_subName;
    void* m_library = nullptr;

  private:
    // The file as the scan found it; a library is loaded only while the file is still that one.
    struct ScannedFile
    {
        bool valid = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        bool operator==(const ScannedFile&) const = default;
    };
    static ScannedFile identify(const QString& path);

    ScannedFile m_scanned;
};
