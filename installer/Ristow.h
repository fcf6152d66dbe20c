#pragma once
// The installer actions: five entry points that a set-up run calls while it installs or updates
// the system, each putting the data folder in place that the main program opens. They read the
// values the set-up wrote under HKEY_LOCAL_MACHINE\Software\Halvenar\Mesk5 (DataFolder,
// UpdateFolder, DefDutyType; UpdateKey is deleted at the end of an update) and answer
// ERROR_SUCCESS or ERROR_INSTALL_FAILURE, which makes the set-up stop and undo its work.
// Paths are joined with '/'; the setup files lie below the parent of DataFolder:
//   Setup/DefaultData/２交代/Data   the two-shift default data set
//   Setup/DefaultData/３交代/Data   the three-shift default data set
//   Setup/サンプル                 the sample data folder
#include <cstdint>

extern "C" {

// The running set-up as an action sees it: every line an action has to say (what it copied, why
// it failed) goes to `message`. A null session sends the lines to the standard error stream.
struct RistowSession
{
    void (*message)(void* context, const char16_t* text);
    void* context;
};

// New installation: the default data set chosen by DefDutyType (2 two-shift, 3 three-shift)
// lands at DataFolder, the sample folder beside it; an existing DataFolder is left alone.
std::uint32_t Install(RistowSession* session);
// Update: the old data folder (UpdateFolder) is copied to DataFolder when that does not exist,
// and the new sample folder "サンプルA" beside the old data folder is copied beside the new one.
std::uint32_t UpdateInstall(RistowSession* session);
// Update finished: UpdateKey is deleted and the sample folders "サンプルA" beside both data
// folders are renamed "サンプル"; a user's old "サンプル" is kept as "サンプル_<yyyymmdd>".
std::uint32_t UpdateCommit(RistowSession* session);
// Update undone: the same clean-up as UpdateCommit; always ERROR_SUCCESS.
std::uint32_t UpdateRollback(RistowSession* session);
// Installation with the sample data alone: the sample folder lands at DataFolder when that
// does not exist.
std::uint32_t TrialInstall(RistowSession* session);

} // extern "C"

namespace ristow {
constexpr std::uint32_t kSuccess = 0;
constexpr std::uint32_t kInstallFailure = 1603;
} // namespace ristow
