/*
 * Turns printer settings into self-checking byte blocks and back. The encoders lay out the fields
 * with Writer, and wrap() adds the header and checksum. The decoders let unwrap() test that
 * envelope first, then read the fields through DevModeReader and check their values. The block
 * functions at the end carry the same bytes in and out of movable memory. The order of the fields
 * is the format itself, so encoder and decoder must change together, and the version with them.
 */
#include "platform/printing/DevMode.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace plat {

namespace {

// Block envelope: magic, version, reserved, payload length, payload, CRC-32 of all before it.
constexpr quint32 kDevModeMagic = 0x4D445644;  // "DVDM"
// The two kinds of block differ in their magic, so one handed over in place of the other is
// refused as NotOurs before its payload is read.
constexpr quint32 kDevNamesMagic = 0x4E445644; // "DVDN"
constexpr quint16 kDevModeVersion = 1;
// Magic 4, version 2, reserved 2 and length 4 bytes.
constexpr int kHeaderSize = 12;
constexpr int kChecksumSize = 4;
// In UTF-16 units. The encoder cuts names to this length and the decoder refuses longer ones, so
// both must use the same limit.
constexpr int kMaxNameLength = 1024;

// The common reflected CRC-32, as in zlib: "123456789" gives 0xCBF43926 and no data gives 0.
// Stored blocks depend on it, so its results must not change.
quint32 crc32(const char* data, qsizetype size)
{
    // Built on the first call: each entry is its index after eight single-bit steps, which lets
    // the loop below take a whole byte at a time.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends values in little-endian order whatever the host uses, so blocks can move between
// machines. Signed values keep their bit pattern: -1 is written as FF FF.
class Writer
{
  public:
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    }
    void i16(short v) { u16(quint16(v)); }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    }
    QByteArray bytes;
};

// Bounds-checked reads over a payload; a read past the end sets `failed`.
class DevModeReader
{
  public:
    explicit DevModeReader(QByteArrayView data) : data_(data) {}
    quint16 u16()
    {
        // Compares with the bytes left, so the position never passes the end: with one byte left
        // the read fails. The failure sticks and later reads give 0, so a decoder can read all its
        // fields and test once.
        if (failed || 2 > data_.size() - at_) {
            failed = true;
            return 0;
        }
        const quint16 v = qFromLittleEndian<quint16>(data_.data() + at_);
        at_ += 2;
        return v;
    }
    short i16() { return short(u16()); }
    bool atEnd() const { return at_ == data_.size(); }
    bool failed = false;

  private:
    QByteArrayView data_;
    qsizetype at_ = 0;
};

// The checksum is computed after the header and payload are in place and covers both. A device
// mode has 64 name units and 9 shorts, 146 bytes of payload, so its block is 12 + 146 + 4 = 162
// bytes.
QByteArray wrap(quint32 magic, const QByteArray& payload)
{
    Writer w;
    w.u32(magic);
    w.u16(kDevModeVersion);
    w.u16(0);
    w.u32(quint32(payload.size()));
    w.bytes.append(payload);
    w.u32(crc32(w.bytes.constData(), w.bytes.size()));
    return w.bytes;
}

// The result is a view into the bytes passed in, which must outlive it. The reason is written only
// on refusal. The size test comes first because the later reads of header and checksum rely on it.
std::optional<QByteArrayView> unwrap(quint32 magic, const QByteArray& bytes, BlockRefusal& why)
{
    if (bytes.size() < kHeaderSize + kChecksumSize) {
        why = BlockRefusal::TooShort;
        return std::nullopt;
    }
    const char* d = bytes.constData();
    if (qFromLittleEndian<quint32>(d) != magic) {
        why = BlockRefusal::NotOurs;
        return std::nullopt;
    }
    // Tested before the length and checksum, so a block from a later layout is reported as such
    // and not as damaged. Lower version numbers pass.
    if (qFromLittleEndian<quint16>(d + 4) > kDevModeVersion) {
        why = BlockRefusal::NewerVersion;
        return std::nullopt;
    }
    const quint32 length = qFromLittleEndian<quint32>(d + 8);
    // The match must be exact: a 162-byte block must state 146. The first test keeps this
    // subtraction from going below zero.
    if (length != quint32(bytes.size() - kHeaderSize - kChecksumSize)) {
        why = BlockRefusal::SizeMismatch;
        return std::nullopt;
    }
    const qsizetype end = bytes.size() - kChecksumSize;
    if (qFromLittleEndian<quint32>(d + end) != crc32(d, end)) {
        why = BlockRefusal::Checksum;
        return std::nullopt;
    }
    return QByteArrayView(d + kHeaderSize, qsizetype(length));
}

bool inRange(int v, int low, int high)
{
    return v >= low && v <= high;
}

} // namespace

// The search stops at the end of the array, so a name that fills it without a terminator is still
// read within bounds.
QString DEVMODE::deviceName() const
{
    const auto* end = std::find(std::begin(dmDeviceName), std::end(dmDeviceName), u'\0');
    return QString::fromUtf16(dmDeviceName, end - std::begin(dmDeviceName));
}

void DEVMODE::setDeviceName(const QString& name)
{
    // Clearing the whole array supplies the terminator and leaves no rest of a longer old name,
    // which would upset operator== and the encoded bytes. A name of 64 units keeps 63.
    std::fill(std::begin(dmDeviceName), std::end(dmDeviceName), u'\0');
    const qsizetype n = std::min<qsizetype>(name.size(), CCHDEVICENAME - 1);
    std::memcpy(dmDeviceName, name.utf16(), std::size_t(n) * sizeof(char16_t));
}

const char* blockRefusalName(BlockRefusal r)
{
    switch (r) {
    case BlockRefusal::None:
        return "none";
    case BlockRefusal::Null:
        return "null";
    case BlockRefusal::TooShort:
        return "too short";
    case BlockRefusal::NotOurs:
        return "not ours";
    case BlockRefusal::NewerVersion:
        return "newer version";
    case BlockRefusal::SizeMismatch:
        return "size mismatch";
    case BlockRefusal::Checksum:
        return "checksum";
    case BlockRefusal::BadField:
        return "bad field";
    }
    return "?";
}

// Each number listed here needs a case in paperSizeOf(), or choosing it would leave the mode
// unchanged in setPaper().
const std::vector<PaperName>& knownPapers()
{
    static const std::vector<PaperName> papers{
        {DMPAPER_A4, u"A4"},          {DMPAPER_A3, u"A3"},       {DMPAPER_A5, u"A5"},
        {DMPAPER_B4, u"B4 (JIS)"},    {DMPAPER_B5, u"B5 (JIS)"}, {DMPAPER_LETTER, u"レター"},
        {DMPAPER_LEGAL, u"リーガル"},
    };
    return papers;
}

// Width comes first, then length: A4 is 210 by 297 mm, and Letter's 8.5 inches are 2159 tenths.
// DMPAPER_USER has no fixed size and gives null.
std::optional<std::pair<short, short>> paperSizeOf(short dmPaper)
{
    switch (dmPaper) {
    case DMPAPER_A4:
        return std::pair<short, short>{2100, 2970};
    case DMPAPER_A3:
        return std::pair<short, short>{2970, 4200};
    case DMPAPER_A5:
        return std::pair<short, short>{1480, 2100};
    case DMPAPER_B4:
        return std::pair<short, short>{2570, 3640};
    case DMPAPER_B5:
        return std::pair<short, short>{1820, 2570};
    case DMPAPER_LETTER:
        return std::pair<short, short>{2159, 2794};
    case DMPAPER_LEGAL:
        return std::pair<short, short>{2159, 3556};
    default:
        return std::nullopt;
    }
}

QByteArray encodeDevMode(const DEVMODE& m)
{
    Writer w;
    // The whole array is written, so the payload has the same size for any name.
    for (char16_t c : m.dmDeviceName)
        w.u16(c);
    for (short v : {m.dmOrientation, m.dmPaperSize, m.dmPaperLength, m.dmPaperWidth, m.dmCopies,
                    m.dmPrintQuality, m.dmColor, m.dmDuplex, m.dmCollate})
        w.i16(v);
    return wrap(kDevModeMagic, w.bytes);
}

// The field reads must follow the order in encodeDevMode(). The reason is also written on success,
// as None.
std::optional<DEVMODE> decodeDevMode(const QByteArray& bytes, BlockRefusal* why)
{
    BlockRefusal reason = BlockRefusal::None;
    auto payload = unwrap(kDevModeMagic, bytes, reason);
    DEVMODE m;
    if (payload) {
        DevModeReader r(*payload);
        for (char16_t& c : m.dmDeviceName)
            c = r.u16();
        m.dmOrientation = r.i16();
        m.dmPaperSize = r.i16();
        m.dmPaperLength = r.i16();
        m.dmPaperWidth = r.i16();
        m.dmCopies = r.i16();
        m.dmPrintQuality = r.i16();
        m.dmColor = r.i16();
        m.dmDuplex = r.i16();
        m.dmCollate = r.i16();
        const bool terminated = std::find(std::begin(m.dmDeviceName), std::end(m.dmDeviceName), u'\0') !=
                                std::end(m.dmDeviceName);
        // Together, failed and atEnd() demand a payload of exactly the expected size. Any positive
        // paper number is accepted, since the dimensions are stored beside it. They may run from
        // 10 mm to 2 m.
        if (r.failed || !r.atEnd() || !terminated || !inRange(m.dmOrientation, 1, 2) || m.dmPaperSize <= 0 ||
            !inRange(m.dmPaperLength, 100, 20000) || !inRange(m.dmPaperWidth, 100, 20000) ||
            !inRange(m.dmCopies, 1, 999) || !inRange(m.dmPrintQuality, 72, 1200) ||
            !inRange(m.dmColor, 1, 2) || !inRange(m.dmDuplex, 1, 3) || !inRange(m.dmCollate, 0, 1))
            reason = BlockRefusal::BadField;
    }
    if (why)
        *why = reason;
    if (reason != BlockRefusal::None)
        return std::nullopt;
    return m;
}

QByteArray encodeDevNames(const DEVNAMES& n)
{
    Writer w;
    w.u16(n.isDefault ? 1 : 0);
    // Each name is its length in UTF-16 units followed by the units, with no terminator: "LPT1"
    // takes 2 + 8 bytes.
    for (const QString* s : {&n.driver, &n.device, &n.output}) {
        const QString t = s->left(kMaxNameLength);
        w.u16(quint16(t.size()));
        for (QChar c : t)
            w.u16(c.unicode());
    }
    return wrap(kDevNamesMagic, w.bytes);
}

std::optional<DEVNAMES> decodeDevNames(const QByteArray& bytes, BlockRefusal* why)
{
    BlockRefusal reason = BlockRefusal::None;
    auto payload = unwrap(kDevNamesMagic, bytes, reason);
    DEVNAMES n;
    if (payload) {
        DevModeReader r(*payload);
        const quint16 def = r.u16();
        n.isDefault = def == 1;
        bool bad = def > 1;
        for (QString* s : {&n.driver, &n.device, &n.output}) {
            const int length = r.u16();
            bad = bad || length > kMaxNameLength;
            // Stops at the first bad unit or failed read, so a false length costs no long loop.
            // Once set, bad also keeps the names after it from being read.
            for (int i = 0; i < length && !r.failed && !bad; ++i) {
                const char16_t c = r.u16();
                bad = c < 0x20; // names hold no control characters
                s->append(QChar(c));
            }
        }
        // The driver and output may be empty, but a block without a device names no printer and is
        // refused.
        if (r.failed || !r.atEnd() || bad || n.device.isEmpty())
            reason = BlockRefusal::BadField;
    }
    if (why)
        *why = reason;
    if (reason != BlockRefusal::None)
        return std::nullopt;
    return n;
}

HGLOBAL blockFromBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::size_t(bytes.size()));
    if (!h)
        return nullptr;
    std::memcpy(GlobalLock(h), bytes.constData(), std::size_t(bytes.size()));
    GlobalUnlock(h);
    return h;
}

QByteArray blockBytes(HGLOBAL block)
{
    if (!block)
        return {};
    // This size must equal the encoded length, because unwrap() refuses a block with even one byte
    // too many. The bytes are copied, so the result stays valid after the unlock.
    const std::size_t size = GlobalSize(block);
    const void* p = GlobalLock(block);
    QByteArray bytes = p ? QByteArray(static_cast<const char*>(p), qsizetype(size)) : QByteArray();
    GlobalUnlock(block);
    return bytes;
}

HGLOBAL makeDevModeBlock(const DEVMODE& mode)
{
    return blockFromBytes(encodeDevMode(mode));
}

HGLOBAL makeDevNamesBlock(const DEVNAMES& names)
{
    return blockFromBytes(encodeDevNames(names));
}

std::optional<DEVMODE> readDevModeBlock(HGLOBAL block, BlockRefusal* why)
{
    // Caught here so that a missing block is reported as Null. blockBytes() would give no bytes
    // for it, and the reason would be TooShort.
    if (!block) {
        if (why)
            *why = BlockRefusal::Null;
        return std::nullopt;
    }
    return decodeDevMode(blockBytes(block), why);
}

std::optional<DEVNAMES> readDevNamesBlock(HGLOBAL block, BlockRefusal* why)
{
    if (!block) {
        if (why)
            *why = BlockRefusal::Null;
        return std::nullopt;
    }
    return decodeDevNames(blockBytes(block), why);
}

} // namespace plat
