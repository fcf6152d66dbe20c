/*
 * Passes libFuzzer's input to the archive readers, where a trap marks failure.
 */
#include "core/model/fuzz/ArchiveFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    feedArchiveReaders(data, size);
    return 0;
}
