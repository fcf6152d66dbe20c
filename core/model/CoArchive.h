#pragma once
#include "core/model/CoTypes.h"
#include "platform/graphics/LogFont.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
struct FileTime;
class File;
struct MemoryBlock;
using HGLOBAL = MemoryBlock*;
} // namespace plat

// Kinds of leaf values (negative DataIDs) and the font container.
enum : std::int32_t {
    DID_INT = -1,
    DID_STRING = -2,
    DID_HEX = -3,
    DID_BYTES = -4,
    DID_DATE = -5,
    DID_FONT = 4097,
};

// Formats an archive is opened with.
enum : int {
    ARF_BINARY = 1,
    ARF_FORMAT2 = 2,
    ARF_TEXT = 3,
    ARF_FORMAT5 = 5,
};

constexpr DWORD ARCERR_BADHEADER = 0xE0000001;
constexpr DWORD ARCERR_FILEID = 0xE0000002;
constexpr DWORD ARCERR_CORRUPT = 0xE0000003;

constexpr std::int32_t DFK_MEMORY = 0x11000;

// Bit 31 of an ItemID: the element is left out when the tree is written.
constexpr std::uint32_t ITEMID_DELETED = 0x80000000u;

// The 48-byte header of every data file and memory block.
struct ArchiveHeader
{
    std::uint32_t Words[12] = {};
};
constexpr std::uint32_t kArchiveHeaderFixed[4] = {0x80000000u, 1802724717u, 0x26060000u, 32u};

struct CoArchiveChildIndex;

// One element of the tree: a container (DataID > 0) or a leaf (DataID < 0) holding a value.
// A child's name never changes once it is in the tree; code that changes a child's ItemID other
// than through the archive calls InvalidateIndex.
struct CoArchiveNode
{
    std::int32_t DataID = 0;
    std::int32_t ItemID = 0;
    std::u16string Name;
    std::vector<std::uint8_t> Data;
    std::vector<std::unique_ptr<CoArchiveNode>> Children;

    CoArchiveNode();
    ~CoArchiveNode();
    CoArchiveNode(CoArchiveNode&&) noexcept;
    CoArchiveNode& operator=(CoArchiveNode&&) noexcept;

    bool IsLeaf() const { return DataID < 0; }
    bool IsWritten() const { return DataID != 0 && (std::uint32_t(ItemID) & ITEMID_DELETED) == 0; }

    // The first child with this name, DataID and unmarked ItemID; large containers answer from
    // an index so that walking all children stays linear.
    CoArchiveNode* FindChild(std::u16string_view name, std::int32_t dataId, std::int32_t itemId) const;
    CoArchiveNode* AppendChild(std::u16string_view name, std::int32_t dataId, std::int32_t itemId);
    // The smallest ItemID above after (unsigned, deleted mark cleared) among the children of that
    // name and DataID; 0 when there is none.
    std::int32_t NextItemID(std::u16string_view name, std::int32_t dataId, std::int32_t after) const;
    void InvalidateIndex() const;

  private:
    mutable std::unique_ptr<CoArchiveChildIndex> m_index;
};

// Reader and writer of the element format, handed to every Serialize. The virtual operations
// are called across modules; their order is part of that contract.
class CoArchive
{
  public:
    CoArchive();
    CoArchive(const CoArchive&) = delete;
    CoArchive& operator=(const CoArchive&) = delete;

    virtual BOOL IsStoring() const;
    virtual BOOL IsLoading() const;
    virtual BOOL IsBinary() const;
    virtual BOOL IsFormat2() const;
    virtual BOOL IsText() const;
    virtual BOOL IsFormat5() const;
    virtual BOOL Reserved() const;
    virtual BOOL BeginElement(const char16_t* name, std::int32_t dataId, std::int32_t* itemId);
    virtual BOOL EndElement();
    virtual std::int32_t NextItemID(const char16_t* name, std::int32_t dataId, std::int32_t after);
    virtual BOOL RemoveAll(const char16_t* name, std::int32_t dataId);
    virtual BOOL ExchangeBytes(const char16_t* name, std::int32_t dataId, void* buffer, int size,
                               std::int32_t* itemId);
    virtual BOOL ExchangeInt(const char16_t* name, std::int32_t* value, std::int32_t* itemId = nullptr);
    virtual BOOL ExchangeLong(const char16_t* name, LONG* value, std::int32_t* itemId = nullptr);
    virtual BOOL ExchangeDword(const char16_t* name, DWORD* value, std::int32_t* itemId = nullptr);
    virtual BOOL ExchangeString(const char16_t* name, char16_t* text, int capacity,
                                std::int32_t* itemId = nullptr);
    virtual BOOL ExchangeHex(const char16_t* name, DWORD* value, std::int32_t* itemId = nullptr);
    virtual BOOL ExchangeFont(const char16_t* name, plat::LogFont* font, std::int32_t* itemId = nullptr);
    virtual BOOL ExchangeDate(const char16_t* name, PackedDate* value, std::int32_t* itemId = nullptr);
    // The stored text with its terminating zero, owned by the archive; null when absent.
    virtual const char16_t* GetString(const char16_t* name, std::int32_t* itemId = nullptr);
    virtual BOOL PutString(const char16_t* name, const char16_t* text, std::int32_t* itemId = nullptr);
    virtual int GetDataSize(const char16_t* name, std::int32_t dataId, std::int32_t itemId);
    // Closes an open file without writing and frees everything.
    virtual ~CoArchive();

    // Texts held as QString, with the same truncation as ExchangeString: a loaded text keeps at
    // most capacity - 1 characters, and so does a stored one.
    BOOL ExchangeText(const char16_t* name, QString& text, int capacity, std::int32_t* itemId = nullptr);
    QString GetText(const char16_t* name, std::int32_t* itemId = nullptr);

    // Opening, closing and the forms live in the core library only. A store whose file another
    // holder has waits for it (kArchiveWaitBudgetMs) before it fails with the sharing violation;
    // a load reads the contents from before another holder's save. A store under a name that
    // IsStorableFileName refuses fails with ERROR_INVALID_NAME.
    BOOL OpenFile(const QString& folder, const QString& subPath, const QString& fileName,
                  std::int32_t fileKind, BOOL load, int format, ArchiveHeader* header);
    BOOL OpenMemory(plat::HGLOBAL block, BOOL load, int format, ArchiveHeader* header);
    // Works on a tree the caller keeps; closing writes nothing anywhere.
    BOOL OpenTree(CoArchiveNode& root, BOOL load, int format = ARF_TEXT);
    BOOL Close(const ArchiveHeader* header = nullptr);
    void GetFileTimes(plat::FileTime* creation, plat::FileTime* lastAccess, plat::FileTime* lastWrite) const;

    DWORD GetLastError() const { return m_lastError; }
    CoArchiveNode* GetRoot() const { return m_root; }
    // The element the archive is in; null inside an element a load could not enter.
    CoArchiveNode* GetCurrent() const { return m_current; }
    const std::u16string& GetRootName() const { return m_rootName; }
    BOOL IsEmpty() const { return m_empty; }

  private:
    CoArchiveNode* findChild(const char16_t* name, std::int32_t dataId, std::int32_t itemId) const;
    void setItemID(CoArchiveNode& node, std::int32_t itemId);
    std::int32_t newItemID(const char16_t* name, std::int32_t dataId) const;
    BOOL loadBuffer(std::vector<std::uint8_t>& data, std::int32_t kind, ArchiveHeader* header);
    BOOL writeTo(const ArchiveHeader* header);
    void reset();

    enum class Target { None, File, Memory, Tree };
    Target m_target = Target::None;
    plat::HGLOBAL m_block = nullptr;
    std::unique_ptr<plat::File> m_file;
    bool m_storing = false;
    bool m_written = false;
    QString m_path;
    DWORD m_lastError = 0;
    std::int64_t m_fileSize = 0;
    // A store's file as it was read: a save that would write the same bytes leaves it alone.
    std::vector<std::uint8_t> m_readBytes;
    BOOL m_empty = 0;
    int m_format = 0;
    std::int32_t m_fileKind = 0;
    std::unique_ptr<CoArchiveNode> m_ownedRoot;
    CoArchiveNode* m_root = nullptr;
    CoArchiveNode* m_current = nullptr;
    std::vector<CoArchiveNode*> m_stack;
    std::u16string m_rootName;
};

// One byte stored as an integer leaf of 4 bytes.
BOOL ExchangeByte(CoArchive* archive, const char16_t* name, BYTE* value, std::int32_t* itemId = nullptr);

// Checks the header of data of either form against the expected file kind. Data too short for
// its form's header is ARCERR_BADHEADER; the format-5 form fails without an error code.
BOOL CheckArchiveHeader(const void* data, std::size_t size, std::int32_t expectedKind, ArchiveHeader* header,
                        DWORD* error);
// Whether the data is a whole file of either form: its header and every element read, and the
// file ends where its closing says. out: the header and the root element's name, when whole.
bool IsWholeArchiveData(const void* data, std::size_t size, ArchiveHeader* header = nullptr,
                        std::u16string* rootName = nullptr);
// The name of the root element a file of that name is stored under.
std::u16string ArchiveRootNameFor(const QString& fileName);
// Checks the header of a memory block of the archive's memory form.
BOOL ReadMemoryArchiveHeader(plat::HGLOBAL block, ArchiveHeader* header);

// Whether a file of that name can be stored and read back: its root name (the name before its
// first full stop) must be one the reader finds again, so not empty and without a blank or ">".
bool IsStorableFileName(const QString& fileName);

// A store waits for another holder of its file this long, in growing steps, before it fails with
// the sharing violation; the wait starts again each time another save is seen to finish, up to
// kArchiveWaitLimitMs in all.
constexpr int kArchiveWaitBudgetMs = 5000;
constexpr int kArchiveWaitLimitMs = 6 * kArchiveWaitBudgetMs;
// Tests only: called with each wait of a store instead of sleeping it. Null restores the sleeps.
void SetArchiveWaitHookForTests(std::function<void(int milliseconds)> hook);
