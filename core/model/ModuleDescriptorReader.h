#pragma once
// Reads a module's descriptor from the file as data: a bounds-checked walk over the ELF headers
// of this machine's kind to the descriptor note. Nothing of the file is loaded or run.
#include "core/interfaces/ModuleDescriptor.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace moduledesc {

struct Descriptor
{
    std::uint32_t flags = 0;
    // By id from 20000.
    std::array<QString, kTextCount> texts;
};

// Fixed-position reads of a file or a buffer; false when the range is not there.
class ByteSource
{
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    virtual bool read(std::uint64_t offset, std::size_t length, void* out) = 0;
};

// The descriptor of a shared library of this machine that carries all six texts, the library
// mark and the system's identity; nothing for anything else.
std::optional<Descriptor> readDescriptor(ByteSource& source);
std::optional<Descriptor> readDescriptor(std::span<const std::uint8_t> bytes);

// "0x1F" and "1f" alike; digits stop at the first other character; 0 when none.
std::uint32_t parseHex(const QString& text);

} // namespace moduledesc
