#pragma once
// A folder the user chose outside every data folder (an export folder of the user's own or of a
// group share), opened as its path leads, but never through a link that somebody else put there or
// may change: a link is followed only where it stands in a folder that nobody but the superuser and
// this user may write (a system's /home -> /usr/home, a link in the user's own folder). A link in
// any other folder (a group share, a sticky folder such as /tmp, another user's folder) is refused,
// named, so that whoever may write there never chooses where this user's files go. What a path
// leads to later is told from the folder it led to before by the folder's identity.
#include "platform/system/SharedFolder.h"

#include <QString>

#include <optional>
#include <sys/types.h>

namespace plat {

// Which folder a descriptor names, whatever path led to it.
struct FolderIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

// The identity of what fd names; nullopt when it cannot be read.
std::optional<FolderIdentity> IdentityOf(int fd);

// The folder at path (a relative one from the working folder) opened to work in with the *at
// calls, its last level made as MakeSharedFolder makes it when missing and asked for; -1 with
// errno set: ELOOP for a link refused (or one of too many), ENOTDIR for anything but a folder on
// the way, either named as the refused path (Refusal.h); ENOENT for a missing level; or the errno
// of the failure.
int OpenChosenFolder(const QString& path, IfMissing ifMissing = IfMissing::Fail);

} // namespace plat
