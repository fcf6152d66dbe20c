#pragma once
#include <cstddef>
#include <cstdint>

// Feeds one input to every reader of the archive forms, then loads the collection it holds,
// changes it and saves it again; traps when an invariant breaks.
void feedArchiveReaders(const std::uint8_t* data, std::size_t size);
