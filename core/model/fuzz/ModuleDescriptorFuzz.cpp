/*
 * Runs the descriptor reader on libFuzzer's bytes and ignores the result, so only a crash or
 * sanitizer report counts.
 */
#include "core/model/ModuleDescriptorReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    moduledesc::readDescriptor(std::span<const std::uint8_t>(data, size));
    return 0;
}
