#pragma once
// What a plug-in module says about itself before any of its code runs: six texts in an ELF note
// of the library, written by the module shell and read by the core library as plain data.
//
// The note (name "Vantor", type 1) carries, in the byte order of the machine:
//   uint32 flags (bit 1: the file is a library)
//   per text: uint32 id (20000 to 20005), uint32 byte length, the UTF-8 bytes, zeros to a
//   multiple of 4.
#include <cstdint>

namespace moduledesc {

inline constexpr char kSectionName[] = ".note.vantor.module";
inline constexpr char kNoteName[] = "Vantor";
inline constexpr std::uint32_t kNoteType = 1;
inline constexpr std::uint32_t kLibraryFlag = 2;

// The same text in the core library and in every module, compared exactly.
inline constexpr char kModuleIdentity[] = "6f3c2a91-4d7e-4b58-9a0c-2e81f5d7b364";

enum TextId : std::uint32_t {
    ModuleType = 20000,
    DisplayName = 20001,
    VersionLabel = 20002,
    NameId = 20003,
    Version = 20004,
    Identity = 20005,
};
inline constexpr int kTextCount = 6;

} // namespace moduledesc
