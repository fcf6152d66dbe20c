#pragma once
// The store file as the registry calls it (internal): reading the tree, changing it under the
// file lock, and the damage bookkeeping. Safe to call from any thread.
#include "platform/system/SettingsStore.h"

#include <functional>
#include <optional>

namespace plat::detail {

// Calls `use` with the tree as the file holds it now (an empty tree when there is no file) and
// who may have written the file it was read from. Answers ERROR_SUCCESS, ERROR_REGISTRY_CORRUPT
// when the file is damaged (it is then set aside and reported), or the error of reading it.
DWORD readSettings(const std::function<void(const SettingsKey& root, const SettingsKeeping& keeping)>& use);

// How a change leaves the file's permissions.
enum class NewFile {
    AsFound,   // the permissions of the file it replaces
    OwnerOnly, // those less the group's and everybody's write permission
};

// Re-reads the tree under the file lock and calls `change` on it; when that answers
// ERROR_SUCCESS and sets `changed`, the new tree replaces the file. Answers the error of
// `change`, ERROR_REGISTRY_CORRUPT for a damaged file, or the error of writing the file (the old
// file then stays as it was), which is kept for takeSettingsWriteFailure.
DWORD changeSettings(const std::function<DWORD(SettingsKey& root, bool& changed)>& change,
                     NewFile newFile = NewFile::AsFound);

// The tree as the store held it after its last change, from the copy every change also writes
// beside the file; nullopt when there is no copy or it is no tree either.
std::optional<SettingsKey> lastGoodSettings();

// ERROR_SUCCESS when changes could be written: the file a change replaces, or the folder it would
// be made in, allows it; else ERROR_ACCESS_DENIED, kept for takeSettingsWriteFailure.
DWORD checkSettingsWritable();

} // namespace plat::detail
