/*
 * Walks an ELF file from its header through the program and section tables to the note section
 * named kSectionName and takes a descriptor from it. readDescriptor checks the header first, since
 * it settles the byte order and entry sizes the later steps rely on; parseNotes then finds the
 * matching note and parseDesc splits its body into texts. File reads go through one CappedReader,
 * which checks claimed sizes before memory is set aside for a table. A failed check gives nullopt,
 * not a partial descriptor. parseHex stands apart and only turns text into a number.
 */
#include "core/model/ModuleDescriptorReader.h"

#include <elf.h>
#include <link.h>

#include <cstring>
#include <vector>

namespace moduledesc {

namespace {

// A module's headers and note are small; a file claiming more is not one of ours.
constexpr std::uint64_t kMaxTableBytes = 256 * 1024;
constexpr std::uint64_t kMaxNoteBytes = 64 * 1024;
constexpr std::uint64_t kMaxTotalBytes = 1024 * 1024;

#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#else
#error "module descriptors: unknown machine"
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif
// The pointer size picks the class just as ElfW picks the struct types below, so a header that
// matches has the layouts used here.
constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

using Ehdr = ElfW(Ehdr);
using Phdr = ElfW(Phdr);
using Shdr = ElfW(Shdr);

class SpanSource : public ByteSource
{
  public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    bool read(std::uint64_t offset, std::size_t length, void* out) override
    {
        // The offset is tested first so that the subtraction cannot wrap; a test of offset +
        // length could overflow.
        if (offset > m_bytes.size() || length > m_bytes.size() - offset)
            return false;
        std::memcpy(out, m_bytes.data() + offset, length);
        return true;
    }

  private:
    std::span<const std::uint8_t> m_bytes;
};

// Keeps the total of what one file may make us read.
class CappedReader
{
  public:
    explicit CappedReader(ByteSource& source) : m_source(source) {}
    bool read(std::uint64_t offset, std::uint64_t length, void* out)
    {
        // An empty range never reaches the source, as out may then be the null data pointer of an
        // empty vector.
        if (length == 0)
            return true;
        if (length > kMaxTotalBytes - m_used)
            return false;
        m_used += length;
        return m_source.read(offset, std::size_t(length), out);
    }
    template <typename T> bool readTable(std::uint64_t offset, std::uint64_t count, std::vector<T>& out)
    {
        // Dividing the limit keeps count * sizeof(T) from overflowing and stops a large claimed
        // count before resize allocates for it.
        if (count > kMaxTableBytes / sizeof(T))
            return false;
        out.resize(std::size_t(count));
        return read(offset, count * sizeof(T), out.data());
    }

  private:
    ByteSource& m_source;
    std::uint64_t m_used = 0;
};

// Copies because p may be unaligned. The value is in host byte order, which readDescriptor has
// matched with the file before a note is parsed.
std::uint32_t wordAt(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::uint64_t pad4(std::uint64_t n)
{
    return (n + 3) & ~std::uint64_t(3);
}

// The texts of the note's descriptor part; false when malformed.
bool parseDesc(const std::uint8_t* p, std::uint64_t size, Descriptor& out, std::array<bool, kTextCount>& seen)
{
    if (size < 4)
        return false;
    out.flags = wordAt(p);
    std::uint64_t at = 4;
    // Each entry is an id, a length and the text, padded to 4 from the start of the descriptor: a
    // 5-byte text in the first entry runs from 12 to 17 and the next entry starts at 20. The
    // padding may carry at past size, which just ends the loop, so the last text may lack it.
    while (at < size) {
        if (size - at < 8)
            return false;
        const std::uint32_t id = wordAt(p + at);
        const std::uint64_t length = wordAt(p + at + 4);
        at += 8;
        if (length > size - at)
            return false;
        if (id >= ModuleType && id < ModuleType + kTextCount) {
            const std::size_t index = id - ModuleType;
            if (seen[index])
                return false;
            // An empty text leaves its mark unset, so parseNotes refuses the descriptor unless a
            // later entry with the same id fills it.
            seen[index] = length > 0;
            out.texts[index] = QString::fromUtf8(reinterpret_cast<const char*>(p + at), qsizetype(length));
        }
        at = pad4(at + length);
    }
    return true;
}

// Finds our note among the notes of the section.
bool parseNotes(const std::vector<std::uint8_t>& section, Descriptor& out)
{
    const std::uint64_t size = section.size();
    std::uint64_t at = 0;
    while (size - at >= 12) {
        const std::uint32_t nameSize = wordAt(&section[at]);
        const std::uint32_t descSize = wordAt(&section[at + 4]);
        const std::uint32_t type = wordAt(&section[at + 8]);
        at += 12;
        if (pad4(nameSize) > size - at)
            return false;
        const std::uint64_t nameAt = at;
        at += pad4(nameSize);
        if (descSize > size - at)
            return false;
        const std::uint64_t descAt = at;
        // The last body may come without its padding; the cap keeps size - at from wrapping in the
        // loop test.
        at = std::min<std::uint64_t>(size, at + pad4(descSize));
        if (type != kNoteType || nameSize != sizeof kNoteName ||
            std::memcmp(&section[nameAt], kNoteName, sizeof kNoteName) != 0)
            continue;
        std::array<bool, kTextCount> seen{};
        if (!parseDesc(section.data() + descAt, descSize, out, seen))
            return false;
        for (bool s : seen)
            if (!s)
                return false;
        return true;
    }
    return false;
}

} // namespace

std::optional<Descriptor> readDescriptor(ByteSource& source)
{
    CappedReader in(source);
    Ehdr eh;
    if (!in.read(0, sizeof eh, &eh))
        return std::nullopt;
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != kClass ||
        eh.e_ident[EI_DATA] != kData || eh.e_ident[EI_VERSION] != EV_CURRENT || eh.e_type != ET_DYN ||
        eh.e_machine != kMachine || eh.e_version != EV_CURRENT)
        return std::nullopt;

    // A program with an interpreter is an executable, even when position independent.
    if (eh.e_phnum == 0 || eh.e_phentsize != sizeof(Phdr))
        return std::nullopt;
    std::vector<Phdr> programs;
    if (!in.readTable(eh.e_phoff, eh.e_phnum, programs))
        return std::nullopt;
    for (const Phdr& ph : programs)
        if (ph.p_type == PT_INTERP)
            return std::nullopt;

    // The name table's index is used as a subscript below, so it must lie inside the section
    // table.
    if (eh.e_shnum == 0 || eh.e_shentsize != sizeof(Shdr) || eh.e_shstrndx >= eh.e_shnum)
        return std::nullopt;
    std::vector<Shdr> sections;
    if (!in.readTable(eh.e_shoff, eh.e_shnum, sections))
        return std::nullopt;
    const Shdr& names = sections[eh.e_shstrndx];
    if (names.sh_type != SHT_STRTAB || names.sh_size > kMaxTableBytes)
        return std::nullopt;
    std::vector<char> nameTable;
    if (!in.readTable(names.sh_offset, names.sh_size, nameTable))
        return std::nullopt;

    for (const Shdr& sh : sections) {
        if (sh.sh_type != SHT_NOTE || sh.sh_name >= nameTable.size())
            continue;
        // A name must end inside the table.
        const std::size_t left = nameTable.size() - sh.sh_name;
        const std::size_t length = strnlen(&nameTable[sh.sh_name], left);
        if (length == left || length != sizeof kSectionName - 1 ||
            std::memcmp(&nameTable[sh.sh_name], kSectionName, length) != 0)
            continue;
        // The first section with the right name decides: a fault in it ends the search instead of
        // moving on to a later one.
        if (sh.sh_size > kMaxNoteBytes)
            return std::nullopt;
        std::vector<std::uint8_t> note;
        if (!in.readTable(sh.sh_offset, sh.sh_size, note))
            return std::nullopt;
        Descriptor d;
        if (!parseNotes(note, d))
            return std::nullopt;
        if (!(d.flags & kLibraryFlag) || d.texts[Identity - ModuleType] != QLatin1String(kModuleIdentity))
            return std::nullopt;
        return d;
    }
    return std::nullopt;
}

std::optional<Descriptor> readDescriptor(std::span<const std::uint8_t> bytes)
{
    SpanSource source(bytes);
    return readDescriptor(source);
}

std::uint32_t parseHex(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        // isDigit also accepts digits of other scripts, where subtracting '0' would give a wrong
        // value; the test against 128 leaves the ASCII ones.
        const int digit = QChar(text[i]).isDigit() && text[i].unicode() < 128 ? text[i].unicode() - u'0'
                          : text[i] >= u'a' && text[i] <= u'f'                ? text[i].unicode() - u'a' + 10
                          : text[i] >= u'A' && text[i] <= u'F'                ? text[i].unicode() - u'A' + 10
                                                                              : -1;
        if (digit < 0)
            break;
        // The cap at each step keeps value within 32 bits, so the product fits 64 bits however
        // long the text is. "1F" gives 1, then 1 * 16 + 15 = 31; nine F digits stay at 0xFFFFFFFF.
        value = std::min<std::uint64_t>(value * 16 + std::uint64_t(digit), 0xFFFFFFFFu);
    }
    return std::uint32_t(value);
}

} // namespace moduledesc
