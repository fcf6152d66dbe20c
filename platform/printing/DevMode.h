#pragma once
// Printer settings as the papers keep them: the device mode (paper, orientation, copies,
// resolution) and the device names (driver, printer, output) in movable memory blocks. A block
// has a stable little-endian layout with a version and a checksum, so it can be stored as bytes
// (the registry's REG_BINARY values) and read back in another run; a block that fails any check
// is refused with its reason, never used.
#include "platform/system/MemoryBlock.h"
#include "platform/system/Types.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace plat {

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;

// Paper sizes by the platform's numbers; DMPAPER_USER takes dmPaperWidth and dmPaperLength.
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A3 = 8;
constexpr short DMPAPER_A4 = 9;
constexpr short DMPAPER_A5 = 11;
constexpr short DMPAPER_B4 = 12; // JIS B4
constexpr short DMPAPER_B5 = 13; // JIS B5
constexpr short DMPAPER_USER = 256;

constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;
constexpr short DMDUP_SIMPLEX = 1;
constexpr short DMDUP_VERTICAL = 2;
constexpr short DMDUP_HORIZONTAL = 3;

constexpr int CCHDEVICENAME = 64;

struct DEVMODE
{
    char16_t dmDeviceName[CCHDEVICENAME] = {}; // the printer, NUL-terminated
    short dmOrientation = DMORIENT_PORTRAIT;
    short dmPaperSize = DMPAPER_A4;
    short dmPaperLength = 2970; // tenths of a millimetre, portrait
    short dmPaperWidth = 2100;
    short dmCopies = 1;
    short dmPrintQuality = 300; // dots per inch, both directions
    short dmColor = DMCOLOR_COLOR;
    short dmDuplex = DMDUP_SIMPLEX;
    short dmCollate = 0;

    QString deviceName() const;
    void setDeviceName(const QString& name); // cut to CCHDEVICENAME - 1 characters
    bool operator==(const DEVMODE&) const = default;
};

// Device names: the driver, the printer and the output; wDefault marks the default printer.
struct DEVNAMES
{
    QString driver;
    QString device;
    QString output;
    bool isDefault = false;
    bool operator==(const DEVNAMES&) const = default;
};

// Why a settings block was refused.
enum class BlockRefusal {
    None,
    Null,         // no block
    TooShort,     // shorter than the header and checksum
    NotOurs,      // another kind of block (magic)
    NewerVersion, // a layout this program does not know
    SizeMismatch, // the header's length disagrees with the block
    Checksum,     // damaged bytes
    BadField,     // a field out of its range, or a name without its terminator
};
const char* blockRefusalName(BlockRefusal r);

// The paper size of a DMPAPER_ number in tenths of a millimetre (portrait); null when unknown.
std::optional<std::pair<short, short>> paperSizeOf(short dmPaper);
// The paper sizes the dialogs offer, in order, with their Japanese names.
struct PaperName
{
    short dmPaper;
    const char16_t* name;
};
const std::vector<PaperName>& knownPapers();

// The blocks' bytes.
QByteArray encodeDevMode(const DEVMODE& mode);
QByteArray encodeDevNames(const DEVNAMES& names);
// out: why, when refused.
std::optional<DEVMODE> decodeDevMode(const QByteArray& bytes, BlockRefusal* why = nullptr);
std::optional<DEVNAMES> decodeDevNames(const QByteArray& bytes, BlockRefusal* why = nullptr);

// Movable blocks holding the bytes (GMEM_MOVEABLE); the caller frees them with GlobalFree.
HGLOBAL makeDevModeBlock(const DEVMODE& mode);
HGLOBAL makeDevNamesBlock(const DEVNAMES& names);
std::optional<DEVMODE> readDevModeBlock(HGLOBAL block, BlockRefusal* why = nullptr);
std::optional<DEVNAMES> readDevNamesBlock(HGLOBAL block, BlockRefusal* why = nullptr);
QByteArray blockBytes(HGLOBAL block);
// A movable block with these bytes; null for no bytes.
HGLOBAL blockFromBytes(const QByteArray& bytes);

} // namespace plat
