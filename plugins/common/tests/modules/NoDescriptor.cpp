// A library like a module but without a descriptor.
extern "C" [[gnu::visibility("default")]] void* GetModuleInterface()
{
    return nullptr;
}
