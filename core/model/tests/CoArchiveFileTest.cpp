/*
 * Drives CoArchive against real files and memory blocks and compares the outcome with exact bytes,
 * values read back and error codes. A store opens with load false, which first reads what is
 * already there into a tree; the element and exchange calls then change that tree, and Close
 * writes it out. A load opens the same way with load true, and its Close writes nothing. The small
 * helpers write or read one hospital name or return just the error of an open, so a test can
 * damage, lock or replace the file between two steps. The archive wait hook, the file size limit
 * and the signal handler belong to the whole process, so the tests that change them put them back.
 */
#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"

#include "platform/system/File.h"
#include "platform/system/MemoryBlock.h"
#include "platform/system/Refusal.h"
#include "platform/system/SysError.h"
#include "testing/FileFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace coarchivefiletest {

namespace {

// A kind is the DataID of the root element and also word 4 of the header. The text form shows it
// in decimal in the root's tag and in hex in the header, so 0x10001 appears as 65537 and as
// 00010001.
constexpr std::int32_t kHospitalKind = 0x10001;
constexpr std::int32_t kHolidaysKind = 0x1000C;
constexpr std::int32_t kPeriodKind = 0x1000B;

// A file that cannot be opened gives an empty array, just as an empty file does. Tests that must
// tell the two apart ask for the file's existence or size instead.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this helper, not the test that called it; the test is marked as
// failed but runs on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Takes the code units as they lie in memory, so the result is little-endian on a little-endian
// host. The view's length excludes a terminating zero, and none is added.
QByteArray utf16le(std::u16string_view text)
{
    return QByteArray(reinterpret_cast<const char*>(text.data()), qsizetype(text.size() * 2));
}

// Writes the hospital element with a name, as the service stores a hospital file.
BOOL storeHospital(const QString& folder, const QString& name, int format, ArchiveHeader* header = nullptr)
{
    // Opening to store reads an existing file first, so this replaces the name and keeps the other
    // elements of the file. Several tests rely on that to check what a later save preserves.
    CoArchive ar;
    if (!ar.OpenFile(folder, QStringLiteral("/"), QStringLiteral("Hospital.xml"), kHospitalKind, false,
                     format, nullptr))
        return 0;
    ar.BeginElement(u"Hospital", 1, nullptr);
    QString n = name;
    ar.ExchangeText(u"Name", n, 64);
    ar.EndElement();
    return ar.Close(header);
}

// The caller's error variable is written only when the open fails, so a caller that wants to check
// for success sets it to 0 beforehand. The format passed here is ARF_TEXT even for files stored as
// binary: a load goes by the form found in the file.
QString loadHospitalName(const QString& folder, DWORD* error = nullptr)
{
    CoArchive ar;
    if (!ar.OpenFile(folder, QStringLiteral("/"), QStringLiteral("Hospital.xml"), kHospitalKind, true,
                     ARF_TEXT, nullptr)) {
        if (error)
            *error = ar.GetLastError();
        return QStringLiteral("<error>");
    }
    ar.BeginElement(u"Hospital", 1, nullptr);
    const QString name = ar.GetText(u"Name");
    ar.EndElement();
    ar.Close();
    return name;
}

// Returns 0 when the open succeeds. The archive then goes out of scope without a Close, so a store
// opened here is abandoned before any contents are saved.
DWORD openError(const QString& folder, const QString& file, std::int32_t kind, BOOL load)
{
    CoArchive ar;
    if (ar.OpenFile(folder, QStringLiteral("/"), file, kind, load, ARF_TEXT, nullptr))
        return 0;
    return ar.GetLastError();
}

} // namespace

TEST(ArchiveFile, TextFileHasTheExactBytes)
{
    QTemporaryDir dir;
    ArchiveHeader header;
    // The text header lists words 4 to 11, so word 6 comes out as the third number and word 11 as
    // the last. Words 0 and 1 appear instead as the DataID and ItemID of the header tag:
    // 0x80000000 is 2147483648.
    header.Words[6] = 0x1234ABCD;
    header.Words[11] = 7;
    ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("<中央> & 病院"), ARF_TEXT, &header));
    const std::u16string expected =
        u"\uFEFF<Vantor>\r\n<VHEAD DataID=\"2147483648\" ItemID=\"1802724717\">"
        u"00010001,00000000,1234ABCD,00000000,00000000,00000000,00000000,00000007</VHEAD>\r\n"
        u"<Hospital DataID=\"65537\" ItemID=\"1\">\r\n"
        u"<Hospital DataID=\"1\" ItemID=\"1\">\r\n"
        u"<Name DataID=\"-2\" ItemID=\"1\">&lt;中央&gt; & 病院</Name>\r\n"
        u"</Hospital>\r\n"
        u"</Hospital>\r\n"
        u"</Vantor>";
    // The comparison covers the byte order mark, the line ends and the missing line end after the
    // last tag. It also fixes the escaping: angle brackets are escaped while the ampersand stands
    // as it is.
    EXPECT_EQ(readBytes(dir.path() + "/Hospital.xml"), utf16le(expected));
    EXPECT_EQ(loadHospitalName(dir.path()), u"<中央> & 病院");
}

TEST(ArchiveFile, EveryValueKindRoundTripsInBothForms)
{
    for (int format : {ARF_TEXT, ARF_BINARY}) {
        QTemporaryDir dir;
        plat::LogFont font;
        font.lfHeight = -15;
        font.lfWeight = 400;
        font.lfCharSet = 128;
        // The size of the literal includes its terminating zero: 16 characters and the zero make
        // 17 units, or 34 bytes.
        std::memcpy(font.lfFaceName, u"Noto Sans CJK JP", sizeof(u"Noto Sans CJK JP"));
        const std::uint8_t bytes[4] = {0xDE, 0xAD, 0x00, 0x0F};
        {
            CoArchive ar;
            ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Data.xml", 0x10006, false, format, nullptr));
            EXPECT_EQ(ar.IsBinary(), format == ARF_BINARY);
            EXPECT_EQ(ar.IsText(), format == ARF_TEXT);
            // An ID of 0 asks a store for a new item. The first one in its parent gets 101, which
            // is the ID the reading half looks for.
            std::int32_t id = 0;
            ar.BeginElement(u"Item", 5, &id);
            // The smallest 32-bit integer is written as a difference because 2147483648 does not
            // fit an int before the minus sign applies. The two unsigned values below have their
            // top bit set, so a reader that went through a signed number with clamping would
            // change them.
            std::int32_t i = -2147483647 - 1;
            DWORD hex = 0xFFFFFFFF, dword = 0x80000000u;
            PackedDate date = CoDate(1999, 12, 31).Pack(), empty = 0;
            std::uint8_t raw[4];
            std::memcpy(raw, bytes, 4);
            ar.ExchangeInt(u"Int", &i);
            ar.ExchangeHex(u"Hex", &hex);
            ar.ExchangeDword(u"Dword", &dword);
            ar.ExchangeDate(u"Date", &date);
            ar.ExchangeDate(u"Empty", &empty);
            ar.ExchangeBytes(u"Bytes", DID_BYTES, raw, 4, nullptr);
            ar.PutString(u"Text", u"a<b>&lt;c");
            ar.PutString(u"Blank", u"");
            ar.ExchangeFont(u"Font", &font);
            ar.EndElement();
            ASSERT_TRUE(ar.Close());
        }
        CoArchive in;
        ASSERT_TRUE(in.OpenFile(dir.path(), "/", "Data.xml", 0x10006, true, format, nullptr)) << format;
        EXPECT_EQ(in.NextItemID(u"Item", 5, 0), 101);
        std::int32_t id = 101;
        ASSERT_TRUE(in.BeginElement(u"Item", 5, &id));
        std::int32_t i = 0;
        DWORD hex = 0, dword = 0;
        // The empty date starts at 5, not 0, so that the later check for 0 proves the read has
        // stored an empty date and not just left the variable alone.
        PackedDate date = 0, empty = 5;
        std::uint8_t raw[4] = {};
        plat::LogFont readFont;
        EXPECT_TRUE(in.ExchangeInt(u"Int", &i));
        EXPECT_TRUE(in.ExchangeHex(u"Hex", &hex));
        EXPECT_TRUE(in.ExchangeDword(u"Dword", &dword));
        EXPECT_TRUE(in.ExchangeDate(u"Date", &date));
        EXPECT_TRUE(in.ExchangeDate(u"Empty", &empty));
        EXPECT_TRUE(in.ExchangeBytes(u"Bytes", DID_BYTES, raw, 4, nullptr));
        EXPECT_TRUE(in.ExchangeFont(u"Font", &readFont));
        EXPECT_EQ(i, -2147483647 - 1);
        EXPECT_EQ(hex, 0xFFFFFFFFu);
        EXPECT_EQ(dword, 0x80000000u);
        EXPECT_EQ(date, CoDate(1999, 12, 31).Pack());
        EXPECT_EQ(empty, 0);
        EXPECT_EQ(std::memcmp(raw, bytes, 4), 0);
        EXPECT_EQ(readFont, font);
        // The text form reads an escape written literally as the character it stands for.
        EXPECT_EQ(in.GetText(u"Text"), format == ARF_TEXT ? u"a<b><c" : u"a<b>&lt;c");
        // The pointer shows that an empty string is stored as a value of its own; the text check
        // after it looks only at the contents.
        ASSERT_NE(in.GetString(u"Blank"), nullptr);
        EXPECT_EQ(in.GetText(u"Blank"), u"");
        in.EndElement();
    }
}

// A scan must step by whole 16-bit units. U+3C00 followed by U+0100 lies in the file as the bytes
// 00 3C 00 01, and the middle two, read from an odd offset, would look like an opening bracket.
// U+013C, stored as 3C 01, would mislead a search for the single byte 3C.
TEST(ArchiveFile, CharactersThatShareAByteWithTheTagMarksAreText)
{
    // Each of these has "<", ">" or a blank as its low or high byte; none of them is one.
    const std::u16string tricky = u"\u013C\u3C00\u0100\u3E3C\u013E\u3E00\u0100\u0120\u2000\u0100\u3C3E";
    QTemporaryDir dir;
    {
        CoArchive ar;
        ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Data.xml", 0x10006, false, ARF_TEXT, nullptr));
        ar.BeginElement(u"Item", 5, nullptr);
        ar.PutString(u"Text", tricky.c_str());
        // The same characters in an element name test the scan for the end of a name, where a
        // blank or a closing bracket counts as a mark.
        ar.PutString((u"N" + tricky).c_str(), u"named");
        ar.EndElement();
        ASSERT_TRUE(ar.Close());
    }
    CoArchive in;
    ASSERT_TRUE(in.OpenFile(dir.path(), "/", "Data.xml", 0x10006, true, ARF_TEXT, nullptr));
    ASSERT_TRUE(in.BeginElement(u"Item", 5, nullptr));
    EXPECT_EQ(in.GetText(u"Text").toStdU16String(), tricky);
    EXPECT_EQ(in.GetText((u"N" + tricky).c_str()), u"named");
    in.EndElement();
}

TEST(ArchiveFile, HandWrittenLeavesReadAsTheFormSays)
{
    QTemporaryDir dir;
    const std::u16string text =
        u"\uFEFF<Vantor>\r\n<VHEAD DataID=\"2147483648\" ItemID=\"1802724717\">"
        u"00010001,00000000,00000000,00000000,00000000,00000000,00000000,00000000</VHEAD>\r\n"
        u"<Hospital DataID=\"65537\" ItemID=\"1\">\r\n"
        u"<Date DataID=\"-5\" ItemID=\"1\">20250231</Date>\r\n"
        u"<Bytes DataID=\"-4\" ItemID=\"1\">ABC</Bytes>\r\n"
        u"<Esc DataID=\"-2\" ItemID=\"1\">&lt;&gt;</Esc>\r\n"
        u"<Zero DataID=\"-5\" ItemID=\"1\">00000000</Zero>\r\n"
        u"</Hospital>\r\n</Vantor>";
    writeBytes(dir.path() + "/Hospital.xml", utf16le(text));
    CoArchive ar;
    ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, true, ARF_TEXT, nullptr));
    PackedDate date = 0, zero = 1;
    std::uint8_t bytes[4] = {};
    // These leaves lie directly under the root, which is the current element right after the open,
    // so no BeginElement is needed.
    EXPECT_TRUE(ar.ExchangeDate(u"Date", &date));
    // A day past the end of its month is pulled back to the last one: 31 February 2025 reads as
    // the 28th. The all-zero date further down is not corrected in this way but reads as the empty
    // date 0.
    EXPECT_EQ(date, CoDate(2025, 2, 28).Pack());
    EXPECT_TRUE(ar.ExchangeDate(u"Zero", &zero));
    EXPECT_EQ(zero, 0);
    // Two hex digits make one byte, so ABC holds the byte AB and a lone digit that is dropped. The
    // exchange below still succeeds with a buffer larger than the data.
    EXPECT_EQ(ar.GetDataSize(u"Bytes", DID_BYTES, 1), 1);
    EXPECT_TRUE(ar.ExchangeBytes(u"Bytes", DID_BYTES, bytes, 4, nullptr));
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(ar.GetText(u"Esc"), u"<>");
    // The stored size counts the characters as they stood in the file.
    EXPECT_EQ(ar.GetDataSize(u"Esc", DID_STRING, 1), 18);
}

TEST(ArchiveFile, HeaderErrorsAndTheirPrecedence)
{
    const std::u16string good =
        u"\uFEFF<Vantor>\r\n<VHEAD DataID=\"2147483648\" ItemID=\"1802724717\">"
        u"0001000C,00000000,00000000,00000000,00000000,00000000,00000000,00000000</VHEAD>\r\n"
        u"<Holiday DataID=\"65548\" ItemID=\"1\">\r\n</Holiday>\r\n</Vantor>";
    std::u16string badOpening = good;
    // Position 0 is the byte order mark, so the opening tag starts at 1. Both replacements keep
    // the length, which leaves every later part of the header where a reader expects it and the
    // spelling as the only difference.
    badOpening.replace(1, 8, u"<Vantar>");
    std::u16string badClose = good;
    badClose.replace(badClose.find(u"</VHEAD>"), 8, u"</VHEAX>");

    auto binary = [](std::uint32_t w1, std::uint32_t w4) {
        // Builds the smallest whole binary file: 48 bytes of header words, DataID and ItemID at 48
        // and 52, the name with its zero in 10 bytes from 56, and the payload size at 66. The size
        // is never written because the buffer starts as zeros, and zero is what an empty root
        // needs.
        QByteArray b(48 + 12 + 10, 0);
        std::uint32_t words[12] = {0x80000000u, w1, 0x26060000u, 32u, w4};
        std::memcpy(b.data(), words, 48);
        // root element: DataID, ItemID, name "Root", empty payload
        const std::int32_t head[2] = {0x10001, 1};
        std::memcpy(b.data() + 48, head, 8);
        std::memcpy(b.data() + 56, u"Root", 10);
        return b;
    };

    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::int32_t kind;
        DWORD error;
    };
    // The form of the header is judged before its kind, so a file wrong in both ways must report
    // ARCERR_BADHEADER. ARCERR_FILEID is left for a well-formed header with another kind, and
    // ARCERR_CORRUPT for a good header without a root and for the format 5 files. An error of 0
    // means that the open must succeed.
    const Case cases[] = {
        {"text of another kind", utf16le(good), kHospitalKind, ARCERR_FILEID},
        {"text of the right kind", utf16le(good), kHolidaysKind, 0},
        {"wrong header opening", utf16le(badOpening), kHospitalKind, ARCERR_BADHEADER},
        {"wrong header close beats kind", utf16le(badClose), kHospitalKind, ARCERR_BADHEADER},
        {"text shorter than its header", utf16le(good.substr(0, 40)), kHolidaysKind, ARCERR_BADHEADER},
        {"binary wrong word 1 and kind", binary(12345, 0x1000C), kHospitalKind, ARCERR_BADHEADER},
        {"binary wrong kind", binary(1802724717u, 0x1000C), kHospitalKind, ARCERR_FILEID},
        {"binary good", binary(1802724717u, 0x10001), kHospitalKind, 0},
        {"binary shorter than 48 bytes", binary(1802724717u, 0x10001).left(47), kHospitalKind,
         ARCERR_BADHEADER},
        {"one byte", QByteArray(1, 'x'), kHospitalKind, ARCERR_BADHEADER},
        {"format 5", utf16le(u"\uFEFF\"Vantor\""), kHospitalKind, ARCERR_CORRUPT},
        {"format 5, short", utf16le(u"\uFEFF\""), kHospitalKind, ARCERR_CORRUPT},
        {"good header, no root", utf16le(good.substr(0, good.find(u"<Holiday"))), kHolidaysKind,
         ARCERR_CORRUPT},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        writeBytes(dir.path() + "/File.xml", c.bytes);
        EXPECT_EQ(openError(dir.path(), "File.xml", c.kind, true), c.error) << c.what;
        // Storing reads first, with the same checks, and never overwrites what it cannot read.
        EXPECT_EQ(openError(dir.path(), "File.xml", c.kind, false), c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(readBytes(dir.path() + "/File.xml"), c.bytes) << c.what;
        }
    }
}

TEST(ArchiveFile, CheckArchiveHeaderReportsTheHeaderWords)
{
    QTemporaryDir dir;
    ArchiveHeader header;
    // The caller supplies words 5 to 11, while words 0, 1 and 4 checked below come from the
    // archive itself. Each word gets its own value, 0x05050505 for word 5, so a shifted word would
    // show.
    for (int i = 5; i < 12; ++i)
        header.Words[i] = 0x01010101u * std::uint32_t(i);
    ASSERT_TRUE(storeHospital(dir.path(), "x", ARF_TEXT, &header));
    const QByteArray text = readBytes(dir.path() + "/Hospital.xml");
    ArchiveHeader read;
    // Starts at 1 so that the check for 0 shows that a successful call clears it.
    DWORD error = 1;
    ASSERT_TRUE(CheckArchiveHeader(text.constData(), size_t(text.size()), kHospitalKind, &read, &error));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(read.Words[0], 0x80000000u);
    EXPECT_EQ(read.Words[1], 1802724717u);
    EXPECT_EQ(read.Words[4], std::uint32_t(kHospitalKind));
    for (int i = 5; i < 12; ++i)
        EXPECT_EQ(read.Words[i], header.Words[i]);
    const QByteArray format5 = utf16le(u"\uFEFF\"");
    EXPECT_FALSE(
        CheckArchiveHeader(format5.constData(), size_t(format5.size()), kHospitalKind, &read, &error));
    // Format 5 is refused without an error code, so a caller must go by the return value and not
    // by the error. OpenFile reports the same bytes as ARCERR_CORRUPT.
    EXPECT_EQ(error, 0u);

    // Loading a file hands its header to the caller.
    CoArchive ar;
    ArchiveHeader fromOpen;
    ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, true, ARF_TEXT, &fromOpen));
    // The comparison also needs the refused call above to have left the header as the first call
    // filled it.
    EXPECT_EQ(std::memcmp(&fromOpen, &read, sizeof read), 0);
}

TEST(ArchiveFile, MissingFileIsAnEmptyTree)
{
    QTemporaryDir dir;
    CoArchive ar;
    ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, true, ARF_TEXT, nullptr));
    EXPECT_TRUE(ar.IsEmpty());
    EXPECT_EQ(ar.GetRoot()->Name, u"Hospital");
    EXPECT_EQ(ar.GetRoot()->DataID, kHospitalKind);
    // The element is absent, so a load gets false, yet EndElement is still called: the two are
    // paired whether or not the element was found.
    EXPECT_FALSE(ar.BeginElement(u"Hospital", 1, nullptr));
    ar.EndElement();
    EXPECT_TRUE(ar.Close());
    // Closing a load must not create the file it did not find.
    EXPECT_FALSE(QFile::exists(dir.path() + "/Hospital.xml"));
}

TEST(ArchiveFile, EmptyFileIsDamagedForReadingAndWriting)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Hospital.xml";
    writeBytes(path, QByteArray());
    // An existing file of zero bytes is not the same as a missing one. If a store took it for a
    // new file, it would cover up the loss of the contents; here both ways of opening refuse it
    // and leave it in place at size 0.
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load ? "load" : "store");
        CoArchive ar;
        EXPECT_FALSE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, load, ARF_TEXT, nullptr));
        EXPECT_EQ(ar.GetLastError(), ARCERR_CORRUPT);
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST(ArchiveFile, EmptyFileOfASaveUnderWayIsAnEmptyTree)
{
    // A first save makes its file empty and holds it until the contents are put in its place.
    QTemporaryDir dir;
    // The saver has to stay open while the reader opens. The same zero bytes without a holder are
    // reported as ARCERR_CORRUPT, as the test above shows, so the hold is all that separates a
    // first save from damage.
    plat::File saver;
    ASSERT_TRUE(saver.open(dir.path() + "/Hospital.xml", plat::File::Access::ReadWriteCreate));
    ASSERT_TRUE(saver.created());
    CoArchive reader;
    ASSERT_TRUE(reader.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, true, ARF_TEXT, nullptr));
    EXPECT_TRUE(reader.IsEmpty());
    EXPECT_EQ(reader.GetRoot()->Name, u"Hospital");
}

TEST(ArchiveFile, SystemErrorsOfOpening)
{
    QTemporaryDir dir;
    // A missing folder is an error for a load as well, unlike a missing file in a folder that
    // exists, which loads as an empty tree.
    EXPECT_EQ(openError(dir.path() + "/nowhere", "Hospital.xml", kHospitalKind, false),
              plat::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(openError(dir.path() + "/nowhere", "Hospital.xml", kHospitalKind, true),
              plat::ERROR_PATH_NOT_FOUND);
    writeBytes(dir.path() + "/ro.xml", QByteArray());
    QFile::setPermissions(dir.path() + "/ro.xml", QFile::ReadOwner);
    // The superuser may write despite the permission bits, so the check would not hold there. For
    // other users the refusal comes before the contents are looked at, or this empty file would
    // give ARCERR_CORRUPT.
    if (geteuid() != 0) {
        EXPECT_EQ(openError(dir.path(), "ro.xml", kHospitalKind, false), plat::ERROR_ACCESS_DENIED);
    }
    QDir(dir.path()).mkdir("folder.xml");
    EXPECT_EQ(openError(dir.path(), "folder.xml", kHospitalKind, true), plat::ERROR_NOT_A_FILE);
    // Only the forms with a writer can be stored.
    EXPECT_EQ(openError(dir.path(), "x.xml", kHospitalKind, false), 0u);
    CoArchive ar;
    // The format is refused before the file is created, as the check for y.xml shows.
    EXPECT_FALSE(ar.OpenFile(dir.path(), "/", "y.xml", kHospitalKind, false, ARF_FORMAT2, nullptr));
    EXPECT_EQ(ar.GetLastError(), plat::ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(QFile::exists(dir.path() + "/y.xml"));
}

TEST(ArchiveFile, PeriodFileRootNameAndKind)
{
    QTemporaryDir dir;
    CoArchive ar;
    ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "20240401.xml", kPeriodKind, false, ARF_TEXT, nullptr));
    // A file named by digits gets a prefix in its root name, while Hospital.xml uses its bare
    // name. The root is written even though it holds nothing, with its opening and closing tags on
    // separate lines.
    EXPECT_EQ(ar.GetRootName(), u"Vantor20240401");
    ASSERT_TRUE(ar.Close());
    const QByteArray bytes = readBytes(dir.path() + "/20240401.xml");
    EXPECT_TRUE(
        bytes.contains(utf16le(u"\r\n<Vantor20240401 DataID=\"65547\" ItemID=\"1\">\r\n</Vantor20240401>\r\n"
                               u"</Vantor>")));
    EXPECT_TRUE(bytes.endsWith(utf16le(u"</Vantor>")));
}

TEST(ArchiveFile, AShorterSaveLeavesNoTailAndClosingTwiceWritesOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(storeHospital(dir.path(), QString(60, u'長'), ARF_TEXT));
    const qint64 longSize = QFileInfo(dir.path() + "/Hospital.xml").size();

    CoArchive ar;
    ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, ARF_TEXT, nullptr));
    ar.BeginElement(u"Hospital", 1, nullptr);
    QString name = QStringLiteral("短");
    ar.ExchangeText(u"Name", name, 64);
    ar.EndElement();
    ASSERT_TRUE(ar.Close());
    const QByteArray afterFirst = readBytes(dir.path() + "/Hospital.xml");
    // The name shrinks from 60 characters to one, which takes 118 bytes off the file. Writing over
    // the old bytes without cutting the file would leave the end of the longer save behind the
    // closing tag.
    EXPECT_LT(afterFirst.size(), longSize);
    EXPECT_TRUE(afterFirst.endsWith(utf16le(u"</Vantor>")));
    EXPECT_EQ(loadHospitalName(dir.path()), u"短");

    name = QStringLiteral("again");
    // After Close the tree still takes changes and a second Close returns true, but the file has
    // been let go and keeps the bytes of the first Close.
    ar.ExchangeText(u"Name", name, 64);
    EXPECT_TRUE(ar.Close());
    EXPECT_EQ(readBytes(dir.path() + "/Hospital.xml"), afterFirst);
}

TEST(ArchiveFile, StoringKeepsUntouchedElementsAndDropsRemovedOnes)
{
    for (int format : {ARF_TEXT, ARF_BINARY}) {
        QTemporaryDir dir;
        {
            CoArchive ar;
            ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Duties.xml", 0x10005, false, format, nullptr));
            ar.BeginElement(u"Duties", 7, nullptr);
            for (int k = 0; k < 3; ++k) {
                // Each pass asks for a new item, which gives the IDs 101, 102 and 103; the one to
                // be removed is 102.
                std::int32_t id = 0;
                ar.BeginElement(u"Duty", 8, &id);
                ar.PutString(u"Name", k == 1 ? u"remove me" : u"keep");
                ar.EndElement();
            }
            ar.EndElement();
            ASSERT_TRUE(ar.Close());
        }
        {
            CoArchive ar;
            ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Duties.xml", 0x10005, false, format, nullptr));
            ar.BeginElement(u"Duties", 7, nullptr);
            // Opening an existing ID with the deleted flag added marks that item as removed. Items
            // 101 and 103 are not opened in this store at all, so they survive only because the
            // open read them into the tree.
            std::int32_t removed = std::int32_t(102u | ITEMID_DELETED);
            ar.BeginElement(u"Duty", 8, &removed);
            ar.EndElement();
            ar.EndElement();
            ASSERT_TRUE(ar.Close());
        }
        const QByteArray bytes = readBytes(dir.path() + "/Duties.xml");
        if (format == ARF_BINARY) {
            // Container sizes count only what is written: the root's payload runs to the end.
            const int rootNameBytes = int(sizeof(u"Duties"));
            std::uint32_t rootPayload = 0;
            // The size follows the header (48), the two IDs (8) and the name with its zero (14),
            // so it sits at offset 70 and the payload starts at 74. If the size still counted the
            // removed item, it would reach past the end of the file.
            std::memcpy(&rootPayload, bytes.constData() + 48 + 8 + rootNameBytes, 4);
            EXPECT_EQ(48 + 8 + rootNameBytes + 4 + int(rootPayload), bytes.size());
        } else {
            EXPECT_FALSE(bytes.contains(utf16le(u"remove me")));
        }
        CoArchive in;
        ASSERT_TRUE(in.OpenFile(dir.path(), "/", "Duties.xml", 0x10005, true, format, nullptr));
        ASSERT_TRUE(in.BeginElement(u"Duties", 7, nullptr));
        EXPECT_EQ(in.NextItemID(u"Duty", 8, 0), 101);
        // IDs are not renumbered after a removal. The call returns the next ID after the one
        // given, so it steps from 101 to 103, and 0 marks the end.
        EXPECT_EQ(in.NextItemID(u"Duty", 8, 101), 103);
        EXPECT_EQ(in.NextItemID(u"Duty", 8, 103), 0);
        in.EndElement();
    }
}

TEST(ArchiveFile, MemoryBlockRoundTrip)
{
    for (int format : {ARF_TEXT, ARF_BINARY}) {
        // Three bytes cannot hold either form, so Close has to enlarge the block. The test goes on
        // using the same handle, which must therefore stay valid.
        plat::HGLOBAL block = plat::GlobalAlloc(plat::GHND, 3);
        {
            CoArchive ar;
            ASSERT_TRUE(ar.OpenMemory(block, false, format, nullptr));
            EXPECT_EQ(ar.GetRootName(), u"Memory");
            ar.BeginElement(u"Cell", 40, nullptr);
            std::int32_t v = 42;
            ar.ExchangeInt(u"Duty", &v);
            ar.EndElement();
            ASSERT_TRUE(ar.Close());
            EXPECT_EQ(plat::GlobalFlags(block), 0u); // unlocked after closing
        }
        const auto* bytes = static_cast<const std::uint8_t*>(plat::GlobalLock(block));
        const size_t size = plat::GlobalSize(block);
        if (format == ARF_TEXT) {
            // The text ends in a 16-bit zero that fills the very last two bytes, so the block is
            // sized exactly to its contents. The first byte is the start of the byte order mark.
            EXPECT_EQ(bytes[size - 1], 0);
            EXPECT_EQ(bytes[size - 2], 0);
            EXPECT_EQ(bytes[0], 0xFF);
        }
        plat::GlobalUnlock(block);
        ArchiveHeader header;
        EXPECT_TRUE(ReadMemoryArchiveHeader(block, &header));
        EXPECT_EQ(header.Words[4], std::uint32_t(DFK_MEMORY));

        CoArchive in;
        // The load asks for ARF_TEXT in both passes, and the binary block must still be recognised
        // by its contents.
        ASSERT_TRUE(in.OpenMemory(block, true, ARF_TEXT, nullptr));
        ASSERT_TRUE(in.BeginElement(u"Cell", 40, nullptr));
        std::int32_t v = 0;
        EXPECT_TRUE(in.ExchangeInt(u"Duty", &v));
        EXPECT_EQ(v, 42);
        in.EndElement();
        in.Close();
        plat::GlobalFree(block);
    }
    // A block holding a file of another kind is refused.
    QTemporaryDir dir;
    ASSERT_TRUE(storeHospital(dir.path(), "x", ARF_TEXT));
    const QByteArray file = readBytes(dir.path() + "/Hospital.xml");
    plat::HGLOBAL block = plat::GlobalAlloc(plat::GHND, size_t(file.size()));
    std::memcpy(plat::GlobalLock(block), file.constData(), size_t(file.size()));
    plat::GlobalUnlock(block);
    EXPECT_FALSE(ReadMemoryArchiveHeader(block, nullptr));
    CoArchive in;
    EXPECT_FALSE(in.OpenMemory(block, true, ARF_TEXT, nullptr));
    EXPECT_EQ(in.GetLastError(), ARCERR_FILEID);
    // A refused open must also undo its lock, or the owner of the block could not free or resize
    // it as usual.
    EXPECT_EQ(plat::GlobalFlags(block), 0u);
    plat::GlobalFree(block);
}

TEST(ArchiveFile, FileTimesOfTheOpenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(storeHospital(dir.path(), "x", ARF_TEXT));
    CoArchive ar;
    plat::FileTime write;
    // With nothing open the call must leave a zero time and not fail.
    ar.GetFileTimes(nullptr, nullptr, &write);
    EXPECT_EQ(write.value(), 0u); // nothing open
    ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, true, ARF_TEXT, nullptr));
    plat::FileTime creation, access;
    ar.GetFileTimes(&creation, &access, &write);
    // 2020-01-01 in 100 ns steps since 1601.
    EXPECT_GT(write.value(), 132223104000000000ull);
    EXPECT_GT(creation.value(), 132223104000000000ull);
}

namespace {

// Another process that holds the file open with the given access until it is released.
class LockHolder
{
  public:
    LockHolder(const QString& path, plat::File::Access access)
        : m_child([&] {
              // Left open on purpose: the child ends without closing it.
              auto* file = new plat::File;
              // The outcome of the open comes back from the child as 1 or 0. Tests check holding()
              // first, because without the lock the expectations after it would say nothing.
              return file->open(path, access) ? 1 : 0;
          })
    {
    }
    bool holding() const { return m_child.result() == 1; }
    void release() { m_child.release(); }

  private:
    vtest::ChildProcess m_child;
};

} // namespace

TEST(ArchiveFile, LocksOfAnotherProcess)
{
    QTemporaryDir dir;
    ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("first"), ARF_TEXT));
    const QString path = dir.path() + "/Hospital.xml";
    // The waits of a store are counted, not slept.
    int waited = 0;
    // The hook gets each wait in milliseconds and adds it up, so a store that gives up must reach
    // exactly kArchiveWaitBudgetMs without the test taking that long. It refers to a local
    // variable and is therefore removed before the test ends.
    SetArchiveWaitHookForTests([&](int ms) { waited += ms; });
    {
        LockHolder reader(path, plat::File::Access::ReadShared);
        ASSERT_TRUE(reader.holding());
        // A reader beside a reader succeeds; a store waits and fails with a sharing violation.
        EXPECT_EQ(loadHospitalName(dir.path()), u"first");
        EXPECT_EQ(waited, 0);
        CoArchive ar;
        EXPECT_FALSE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, ARF_TEXT, nullptr));
        EXPECT_EQ(ar.GetLastError(), plat::ERROR_SHARING_VIOLATION);
        EXPECT_EQ(waited, kArchiveWaitBudgetMs);
    }
    {
        LockHolder writer(path, plat::File::Access::ReadWriteExisting);
        ASSERT_TRUE(writer.holding());
        // A reader beside a writer reads what the writer has not replaced yet, without waiting.
        waited = 0;
        DWORD error = 0;
        EXPECT_EQ(loadHospitalName(dir.path(), &error), u"first");
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(waited, 0);
        // The store below needs the file to itself and would otherwise end in a sharing violation,
        // like the one beside the reader above.
        writer.release();
        // The lock ends with its process.
        EXPECT_TRUE(storeHospital(dir.path(), QStringLiteral("second"), ARF_TEXT));
    }
    EXPECT_EQ(loadHospitalName(dir.path()), u"second");
    SetArchiveWaitHookForTests(nullptr);
}

TEST(ArchiveFile, TwoHandlesInOneProcessConflict)
{
    QTemporaryDir dir;
    ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("x"), ARF_TEXT));
    int waited = 0;
    SetArchiveWaitHookForTests([&](int ms) { waited += ms; });
    CoArchive storing;
    // A store holds its file from the open until Close, and the hold counts against other handles
    // of the same process too, not only against other processes.
    ASSERT_TRUE(storing.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, ARF_TEXT, nullptr));
    CoArchive second;
    EXPECT_FALSE(second.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, ARF_TEXT, nullptr));
    EXPECT_EQ(second.GetLastError(), plat::ERROR_SHARING_VIOLATION);
    EXPECT_EQ(waited, kArchiveWaitBudgetMs);
    plat::File locker;
    // A plain File reports the conflict itself; the waiting belongs to CoArchive. After storing
    // closes, the same File object can open the path.
    EXPECT_FALSE(locker.open(dir.path() + "/Hospital.xml", plat::File::Access::ReadSharedCreate));
    EXPECT_EQ(locker.error(), plat::ERROR_SHARING_VIOLATION);
    storing.Close();
    SetArchiveWaitHookForTests(nullptr);
    EXPECT_TRUE(locker.open(dir.path() + "/Hospital.xml", plat::File::Access::ReadSharedCreate));
}

TEST(ArchiveFile, ElementsNamedLikeAnEnclosingElementReadBack)
{
    // The holiday file's root "Holiday" holds "Holidays", which holds the "Holiday" rules.
    for (int format : {ARF_TEXT, ARF_BINARY}) {
        QTemporaryDir dir;
        {
            CoArchive ar;
            ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Holiday.xml", kHolidaysKind, false, format, nullptr));
            ar.BeginElement(u"Holidays", 7, nullptr);
            for (std::int32_t id : {101, 102}) {
                ar.BeginElement(u"Holiday", 9, &id);
                ar.PutString(u"Name", id == 101 ? u"元日" : u"成人の日");
                ar.BeginElement(u"Holiday", 9, nullptr); // deeper still
                ar.PutString(u"Holiday", u"inner");
                ar.EndElement();
                ar.EndElement();
            }
            ar.EndElement();
            ASSERT_TRUE(ar.Close());
        }
        CoArchive in;
        ASSERT_TRUE(in.OpenFile(dir.path(), "/", "Holiday.xml", kHolidaysKind, true, format, nullptr))
            << format;
        ASSERT_TRUE(in.BeginElement(u"Holidays", 7, nullptr));
        EXPECT_EQ(in.NextItemID(u"Holiday", 9, 0), 101);
        EXPECT_EQ(in.NextItemID(u"Holiday", 9, 101), 102);
        std::int32_t id = 102;
        ASSERT_TRUE(in.BeginElement(u"Holiday", 9, &id));
        EXPECT_EQ(in.GetText(u"Name"), u"成人の日");
        ASSERT_TRUE(in.BeginElement(u"Holiday", 9, nullptr));
        EXPECT_EQ(in.GetText(u"Holiday"), u"inner");
        in.EndElement();
        in.EndElement();
        in.EndElement();
        // If an inner closing tag were taken for that of an outer element with the same name, the
        // elements after it would move up a level, and the root would hold more than the one
        // Holidays element.
        EXPECT_EQ(in.GetRoot()->Children.size(), 1u);
    }
}

TEST(ArchiveFile, AWriteThatFailsHalfwayLeavesTheFileAsItWas)
{
    // Writes past a size limit fail as on a full disk, after part of the data is written. A file
    // that was there keeps its contents; one that was not is not left behind empty.
    for (bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "existing file" : "new file");
        QTemporaryDir dir;
        QByteArray before;
        if (existing) {
            ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("old"), ARF_TEXT));
            before = readBytes(dir.path() + "/Hospital.xml");
        }
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // The default action of this signal ends the process. Once it is ignored, a write past the
        // limit returns an error instead, which is the failure the archive has to handle.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old;
        // The new name is 57 characters longer than the old one, so the new file is 114 bytes
        // larger and a margin of 100 stops it just before its end. With no file before, the limit
        // is 100 bytes, which falls inside the header.
        limited.rlim_cur = rlim_t(before.size() + 100);
        setrlimit(RLIMIT_FSIZE, &limited);
        CoArchive ar;
        // The results are only kept here and checked after the limit and the handler are restored,
        // since a failed ASSERT returns at once and would leave both in force for later tests.
        const bool opened =
            ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, ARF_TEXT, nullptr);
        ar.BeginElement(u"Hospital", 1, nullptr);
        QString name(60, u'長');
        ar.ExchangeText(u"Name", name, 64);
        ar.EndElement();
        const BOOL closed = ar.Close();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, handler);

        ASSERT_TRUE(opened);
        EXPECT_FALSE(closed);
        EXPECT_NE(ar.GetLastError(), 0u);
        // What was written of the new contents is not left behind either.
        if (existing) {
            EXPECT_EQ(readBytes(dir.path() + "/Hospital.xml"), before);
            EXPECT_EQ(loadHospitalName(dir.path()), u"old");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Hospital.xml"});
        } else {
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
        }
    }
}

// The root stands for the whole file: a deleted mark on it, as damage may leave, must not make
// the next save write an empty file.
TEST(ArchiveFile, ARootMarkedDeletedIsStillWrittenWhole)
{
    for (const int format : {ARF_TEXT, ARF_BINARY}) {
        SCOPED_TRACE(format == ARF_TEXT ? "text" : "binary");
        QTemporaryDir dir;
        ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("before"), format));
        {
            // A second object beside the hospital, which the next save does not touch.
            CoArchive ar;
            ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, format, nullptr));
            ar.BeginElement(u"Beside", 1, nullptr);
            QString text = QStringLiteral("kept");
            ar.ExchangeText(u"Note", text, 16);
            ar.EndElement();
            ASSERT_TRUE(ar.Close());
        }
        QByteArray bytes = readBytes(dir.path() + "/Hospital.xml");
        if (format == ARF_TEXT) {
            // The kind in the DataID makes this match the root alone; the element of the same name
            // inside it has DataID 1.
            const QByteArray root = utf16le(u"<Hospital DataID=\"65537\" ItemID=\"1\">");
            ASSERT_TRUE(bytes.contains(root));
            bytes.replace(root, utf16le(u"<Hospital DataID=\"65537\" ItemID=\"-1\">"));
        } else {
            std::memset(bytes.data() + 52, 0xFF, 4); // the root's ItemID, after the header and DataID
        }
        writeBytes(dir.path() + "/Hospital.xml", bytes);
        // The mark does not stop a load, so the damage would go unnoticed until the next save.
        ASSERT_EQ(loadHospitalName(dir.path()), u"before");

        ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("after"), format));
        EXPECT_EQ(loadHospitalName(dir.path()), u"after");
        CoArchive ar;
        ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, true, ARF_TEXT, nullptr));
        // The last save did not open this element, so finding it shows that the whole tree under
        // the marked root was written, not just the part that was changed.
        EXPECT_TRUE(ar.BeginElement(u"Beside", 1, nullptr));
        EXPECT_EQ(ar.GetText(u"Note"), u"kept");
        ar.EndElement();
    }
}

// The binary form may hold a number leaf without bytes; the text form spells it as 0.
TEST(ArchiveFile, ANumberLeafWithoutBytesIsWrittenAsText)
{
    QTemporaryDir dir;
    {
        CoArchive ar;
        ASSERT_TRUE(ar.OpenFile(dir.path(), "/", "Hospital.xml", kHospitalKind, false, ARF_BINARY, nullptr));
        ar.BeginElement(u"Hospital", 1, nullptr);
        // A null pointer with size 0 stores a leaf that has the type of a number but no bytes. The
        // binary form can keep that, as it records sizes.
        ASSERT_TRUE(ar.ExchangeBytes(u"Empty", DID_INT, nullptr, 0, nullptr));
        ar.EndElement();
        ASSERT_TRUE(ar.Close());
    }
    // The format given to a store decides the form written, whatever the file had before. This
    // call reads the binary file and saves it as text, which forces the empty leaf to be spelled
    // out.
    ASSERT_TRUE(storeHospital(dir.path(), QStringLiteral("text now"), ARF_TEXT));
    EXPECT_TRUE(readBytes(dir.path() + "/Hospital.xml")
                    .contains(utf16le(u"<Empty DataID=\"-1\" ItemID=\"1\">0</Empty>")));
    EXPECT_EQ(loadHospitalName(dir.path()), u"text now");
}

} // namespace coarchivefiletest
