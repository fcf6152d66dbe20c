#pragma once
// The standard tree view: items in levels with text, item data and a state image (check
// boxes), expanded and collapsed by buttons, keys and messages, one selected item, drawn the
// classic way and scrolled with the window's own scroll bars.
#include "platform/graphics/ImageList.h"
#include "platform/windows/Window.h"

#include <cstring>

namespace plat {

inline constexpr const char16_t* WC_TREEVIEW = u"SysTreeView32";

constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOSCROLL = 0x2000;
constexpr DWORD TVS_NOHSCROLL = 0x8000;

struct TreeItem; // opaque
using HTREEITEM = TreeItem*;
inline HTREEITEM treeItemSpecial(std::intptr_t v)
{
    return reinterpret_cast<HTREEITEM>(v);
}
inline const HTREEITEM TVI_ROOT = treeItemSpecial(-0x10000);
inline const HTREEITEM TVI_FIRST = treeItemSpecial(-0x0FFFF);
inline const HTREEITEM TVI_LAST = treeItemSpecial(-0x0FFFE);
inline const HTREEITEM TVI_SORT = treeItemSpecial(-0x0FFFD);

constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_CHILDREN = 0x0040;

constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i)
{
    return i << 12;
}
// With TVS_CHECKBOXES, state image 1 is the unchecked box and 2 the checked one.

struct TVITEM
{
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    UINT stateMask = 0;
    LPWSTR pszText = nullptr; // TVM_GETITEM copies into it, at most cchTextMax with the end
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int cChildren = 0; // TVIF_CHILDREN: 1 shows a button even before children are inserted
    LPARAM lParam = 0;
};

struct TVINSERTSTRUCT
{
    HTREEITEM hParent = nullptr; // null or TVI_ROOT: a root item
    HTREEITEM hInsertAfter = TVI_LAST;
    TVITEM item;
};

constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;  // lParam item, TVI_ROOT: all
constexpr UINT TVM_EXPAND = TV_FIRST + 2;      // wParam TVE_, lParam item; sends nothing
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4; // wParam label only, lParam RECT* holding the item
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8; // wParam TVSIL_
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9; // wParam TVSIL_, lParam HIMAGELIST; the previous
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10; // wParam TVGN_, lParam item
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;  // wParam TVGN_CARET or TVGN_FIRSTVISIBLE
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17; // lParam TVHITTESTINFO*; the item
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21; // lParam TVSORTCB*
constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;  // -1 restores the default; the previous
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39; // wParam item, lParam mask
constexpr UINT TVM_INSERTITEM = TV_FIRST + 50;   // lParam TVINSERTSTRUCT*; the new item
constexpr UINT TVM_GETITEM = TV_FIRST + 62;      // lParam TVITEM* with hItem
constexpr UINT TVM_SETITEM = TV_FIRST + 63;

// TVM_GETITEMRECT reads its item from the first bytes of the rectangle it fills.
inline void putTreeItem(RECT& rc, HTREEITEM item)
{
    static_assert(sizeof(RECT) >= sizeof(HTREEITEM));
    std::memcpy(static_cast<void*>(&rc), &item, sizeof item);
}
inline HTREEITEM takeTreeItem(const RECT& rc)
{
    HTREEITEM item;
    std::memcpy(&item, &rc, sizeof item);
    return item;
}

constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;

constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;

constexpr UINT TVSIL_NORMAL = 0;
constexpr UINT TVSIL_STATE = 2;

constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
constexpr UINT TVHT_ABOVE = 0x0100;
constexpr UINT TVHT_BELOW = 0x0200;
constexpr UINT TVHT_TORIGHT = 0x0400;
constexpr UINT TVHT_TOLEFT = 0x0800;

struct TVHITTESTINFO
{
    POINT pt{}; // client coordinates
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};

using PFNTVCOMPARE = int (*)(LPARAM item1, LPARAM item2, LPARAM sortParam);
struct TVSORTCB
{
    HTREEITEM hParent = nullptr;
    PFNTVCOMPARE lpfnCompare = nullptr;
    LPARAM lParam = 0;
};

// Notifications.
constexpr UINT TVN_FIRST = UINT(-400);
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 50; // nonzero result keeps the selection
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 54; // nonzero result refuses
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 55;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 58;

constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;

// The record of TVN_SELCHANGING/ED (action TVC_), TVN_ITEMEXPANDING/ED (action TVE_, the item
// in itemNew) and TVN_DELETEITEM (the item in itemOld). Items carry handle, state and lParam.
struct NMTREEVIEW
{
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag{};
};

struct NMTVKEYDOWN
{
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};

void registerTreeViewClass();

} // namespace plat
