#pragma once
// Builds a module's descriptor note at compile time, so that the host can read it from the file
// without loading the library.
#include "core/interfaces/ModuleDescriptor.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace moduledesc {

constexpr std::size_t pad4(std::size_t n)
{
    return (n + 3) & ~std::size_t(3);
}

template <std::size_t Size> struct alignas(4) Note
{
    unsigned char bytes[Size];
};

template <std::size_t... N> consteval std::size_t noteSize()
{
    return 12 + pad4(sizeof kNoteName) + 4 + ((8 + pad4(N - 1)) + ...);
}

template <std::size_t Size> constexpr void putWord(Note<Size>& note, std::size_t& at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = std::endian::native == std::endian::little ? 8 * i : 8 * (3 - i);
        note.bytes[at++] = static_cast<unsigned char>(value >> shift);
    }
}

template <std::size_t Size, std::size_t N>
constexpr void putText(Note<Size>& note, std::size_t& at, std::uint32_t id, const char (&text)[N])
{
    putWord(note, at, id);
    putWord(note, at, std::uint32_t(N - 1));
    for (std::size_t i = 0; i + 1 < N; ++i)
        note.bytes[at++] = static_cast<unsigned char>(text[i]);
    at = pad4(at);
}

// The texts in id order from 20000; literals in UTF-8 without their terminating zero.
template <std::size_t... N> consteval auto makeNote(std::uint32_t flags, const char (&... texts)[N])
{
    static_assert(sizeof...(N) == kTextCount);
    Note<noteSize<N...>()> note{};
    std::size_t at = 0;
    putWord(note, at, sizeof kNoteName);
    putWord(note, at, std::uint32_t(noteSize<N...>() - 12 - pad4(sizeof kNoteName)));
    putWord(note, at, kNoteType);
    for (std::size_t i = 0; i < sizeof kNoteName; ++i)
        note.bytes[at++] = static_cast<unsigned char>(kNoteName[i]);
    at = pad4(at);
    putWord(note, at, flags);
    std::uint32_t id = ModuleType;
    (putText(note, at, id++, texts), ...);
    return note;
}

} // namespace moduledesc

// The descriptor of a library module: type, display name, version label, name id and version as
// the texts the host reads ("0x00000001", ...), and the system's module identity.
#define VANTOR_MODULE_DESCRIPTOR(type, name, label, nameId, version)                                         \
    [[gnu::used, gnu::section(".note.vantor.module")]] static const auto vantorModuleDescriptor =            \
        ::moduledesc::makeNote(::moduledesc::kLibraryFlag, type, name, label, nameId, version,               \
                               ::moduledesc::kModuleIdentity)
