/*
 * Checks the descriptor reader against the bytes of a real module built for the tests: they are
 * read unaltered first, then once per case with a single alteration that the reader must refuse.
 * The alterations find their place by searching for known texts, so they depend on the byte layout
 * ModuleDescriptorNote.h writes, an id word and a length word before each text. The parsing of
 * hexadecimal texts is tested apart from the file.
 */
#include "core/model/ModuleDescriptorReader.h"

#include <gtest/gtest.h>

#include <QFile>

#include <elf.h>
#include <link.h>

#include <cstring>
#include <functional>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace descriptorreadertest {

namespace {

using Ehdr = ElfW(Ehdr);

std::vector<std::uint8_t> moduleBytes()
{
    QFile f(QStringLiteral(VANTOR_TEST_MODULES "/TestCondition.so"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    return {data.begin(), data.end()};
}

// Gives the first occurrence only, so a text searched for must not occur earlier in the module
// than in its note.
std::size_t find(const std::vector<std::uint8_t>& bytes, const char* text)
{
    const auto it = std::search(bytes.begin(), bytes.end(), text, text + std::strlen(text),
                                [](std::uint8_t a, char b) { return a == std::uint8_t(b); });
    EXPECT_NE(it, bytes.end()) << text;
    return std::size_t(it - bytes.begin());
}

// The word just before the text: its length; two words before: its id.
std::size_t textIdAt(const std::vector<std::uint8_t>& bytes, const char* text)
{
    return find(bytes, text) - 8;
}

TEST(DescriptorReader, ReadsTheModulesTexts)
{
    const auto bytes = moduleBytes();
    const auto d = moduledesc::readDescriptor(bytes);
    ASSERT_TRUE(d);
    // The texts come in the order VANTOR_MODULE_DESCRIPTOR takes them, followed by the identity
    // the macro adds, and must match those in TestCondition.cpp.
    EXPECT_EQ(d->texts[0], "0x00000001");
    EXPECT_EQ(d->texts[1], QStringLiteral("試験条件"));
    EXPECT_EQ(d->texts[2], QStringLiteral("Ver 5.0 基本セット"));
    EXPECT_EQ(d->texts[3], "0x00000003");
    EXPECT_EQ(d->texts[4], "0x00050000");
    EXPECT_EQ(d->texts[5], moduledesc::kModuleIdentity);
}

TEST(DescriptorReader, RefusesAlteredModules)
{
    using Bytes = std::vector<std::uint8_t>;
    // Offsets count from the first byte of the text found. From the note's name, +8 is the flags
    // word behind the padded name and -4 the type word before it. The bytes are altered as
    // little-endian words: writing 0x99 to the identity's id turns 20005 (0x4E25) into 0x4E99, an
    // id no text has, and 0x7f in the second byte of a length makes it at least 0x7f00, or 32512.
    const std::vector<std::pair<const char*, std::function<void(Bytes&)>>> cases = {
        {"identity in other letter case",
         [](Bytes& b) { b[find(b, moduledesc::kModuleIdentity) + 1] = 'F'; }},
        {"identity one digit off", [](Bytes& b) { b[find(b, moduledesc::kModuleIdentity) + 35] = '5'; }},
        {"identity text missing", [](Bytes& b) { b[textIdAt(b, moduledesc::kModuleIdentity)] = 0x99; }},
        {"version text missing", [](Bytes& b) { b[textIdAt(b, "0x00050000")] = 0x98; }},
        {"display name cut to nothing",
         [](Bytes& b) {
             // The length word lies four bytes before the text; zeroing it keeps the id but leaves
             // an empty text.
             const std::size_t at = find(b, "試験条件") - 4;
             std::memset(&b[at], 0, 4);
         }},
        {"text twice", [](Bytes& b) { b[textIdAt(b, "0x00050000")] = b[textIdAt(b, "0x00000003")]; }},
        {"library mark cleared", [](Bytes& b) { b[find(b, "Vantor") + 8] = 0; }},
        {"text longer than the note", [](Bytes& b) { b[find(b, moduledesc::kModuleIdentity) - 3] = 0x7f; }},
        {"other note type", [](Bytes& b) { b[find(b, "Vantor") - 4] = 7; }},
        {"other machine", [](Bytes& b) { b[offsetof(Ehdr, e_machine)] ^= 0x40; }},
        {"other class", [](Bytes& b) { b[EI_CLASS] = b[EI_CLASS] == ELFCLASS64 ? ELFCLASS32 : ELFCLASS64; }},
        {"other byte order",
         [](Bytes& b) { b[EI_DATA] = b[EI_DATA] == ELFDATA2LSB ? ELFDATA2MSB : ELFDATA2LSB; }},
        {"relocatable object", [](Bytes& b) { b[offsetof(Ehdr, e_type)] = ET_REL; }},
        {"section table past the end",
         [](Bytes& b) {
             // The file size is the first offset past the end, the smallest value that is out of
             // range.
             std::uint64_t far = b.size();
             std::memcpy(&b[offsetof(Ehdr, e_shoff)], &far, sizeof far);
         }},
        {"huge section count", [](Bytes& b) { std::memset(&b[offsetof(Ehdr, e_shnum)], 0xff, 2); }},
        {"cut before the note", [](Bytes& b) { b.resize(find(b, "Vantor")); }},
        {"header only", [](Bytes& b) { b.resize(sizeof(Ehdr)); }},
        {"empty", [](Bytes& b) { b.clear(); }},
    };
    const auto original = moduleBytes();
    // If the unaltered module were refused too, the refusals below would prove nothing.
    ASSERT_TRUE(moduledesc::readDescriptor(original));
    for (const auto& [name, alter] : cases) {
        // A fresh copy for each case keeps the alterations from adding up.
        Bytes bytes = original;
        alter(bytes);
        EXPECT_FALSE(moduledesc::readDescriptor(bytes)) << name;
    }
}

TEST(DescriptorReader, HexadecimalTexts)
{
    // Digits are read as hexadecimal with or without a prefix, so "104" gives 0x104, or 260.
    // Reading stops at the first other character, no digits give 0, and a value over 32 bits is
    // held at the largest one.
    const std::vector<std::pair<const char*, std::uint32_t>> cases = {
        {"0x00000001", 1}, {"0x00050000", 0x50000},       {"104", 0x104}, {"0X1f", 0x1f}, {"", 0}, {"zz", 0},
        {"12g4", 0x12},    {"0x1234567890", 0xFFFFFFFFu},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(moduledesc::parseHex(QString::fromLatin1(text)), value) << text;
}

} // namespace

} // namespace descriptorreadertest
