#pragma once
// The text and binary forms of an element tree, and the header check. Internal to the archive.
#include "core/model/CoArchive.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace arcform {

// Deeper nesting than any data file has is treated as damage, so no input can exhaust the stack.
constexpr int kMaxDepth = 64;

constexpr std::u16string_view kTextOpening =
    u"<Vantor>\r\n<VHEAD DataID=\"2147483648\" ItemID=\"1802724717\">";
constexpr std::u16string_view kHeadClose = u"</VHEAD>\r\n";
constexpr std::u16string_view kClosing = u"</Vantor>";
constexpr std::size_t kHeaderWordChars = 71;
// Byte-order mark, opening, the eight words and the closing of the header, in characters.
constexpr std::size_t kTextHeaderChars = 1 + kTextOpening.size() + kHeaderWordChars + kHeadClose.size();
constexpr std::size_t kBinaryHeaderBytes = 48;

enum class Form { Text, Binary, Format5 };
Form recognise(const std::uint8_t* data, std::size_t size);

ArchiveHeader fixedHeader(const ArchiveHeader* callerHeader, std::int32_t kind);

// Both writers produce nothing when the root itself is left out.
void writeText(std::u16string& out, const ArchiveHeader& header, const CoArchiveNode& root);
void writeBinary(std::vector<std::uint8_t>& out, const ArchiveHeader& header, const CoArchiveNode& root);

// Null when the data cannot be read; sizes are in bytes and every access stays inside them.
std::unique_ptr<CoArchiveNode> readText(const std::uint8_t* data, std::size_t size);
std::unique_ptr<CoArchiveNode> readBinary(const std::uint8_t* data, std::size_t size);

} // namespace arcform
