#pragma once
// The folder dialog: a tree of folders, opened level by level, from which the user picks one.
#include "platform/dialogs/Dialog.h"

#include <QString>

namespace plat {

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;

// The callback hears BFFM_INITIALIZED once the tree is up and BFFM_SELCHANGED with the folder's
// path (LPCWSTR in lParam) as the selection moves; it may send the dialog the messages below.
using BFFCALLBACK = int (*)(HWND dialog, UINT msg, LPARAM lParam, LPARAM data);
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;     // lParam nonzero enables OK
constexpr UINT BFFM_SETSELECTION = WM_USER + 103; // lParam LPCWSTR path; FALSE when not in the tree

constexpr int kFolderTreeId = 0x3741;
constexpr int kFolderTitleId = 0x3742;
constexpr int kMaxPath = 260;

struct BROWSEINFO
{
    HWND hwndOwner = nullptr;
    LPCWSTR pszRoot = nullptr;       // the tree's root folder; null: the home folder and the file system
    LPWSTR pszDisplayName = nullptr; // out: the chosen folder's name, kMaxPath characters
    LPCWSTR lpszTitle = nullptr;     // shown above the tree
    UINT ulFlags = 0;
    BFFCALLBACK lpfn = nullptr;
    LPARAM lParam = 0;
};

// The chosen folder's path; empty when the user cancelled.
QString SHBrowseForFolder(BROWSEINFO* bi);

} // namespace plat
