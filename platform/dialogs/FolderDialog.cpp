/*
 * Lets the user pick a folder from a tree in a modal dialog and returns its path, or an empty
 * string when no folder was accepted. The tree is filled lazily: a folder's subfolders are read
 * from disk when it is first opened, either by the user or by a selection request that walks down
 * to a path. One state object on the caller's stack holds the folder records and the result for
 * the whole run, and each tree item carries an index into those records. The optional callback
 * hears of the start and of selection changes, and can answer by sending the dialog messages that
 * enable OK or set the selection.
 */
#include "platform/dialogs/FolderDialog.h"

#include "platform/dialogs/CommonDialog.h"

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/controls/TreeView.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/system/ShownPath.h"

#include <QDir>
#include <QFileInfo>

#include <deque>

namespace plat {

namespace {

const DialogItem kFolderItems[] = {
    {WC_STATIC, nullptr, kFolderTitleId, 7, 7, 180, 24, WS_VISIBLE | SS_NOPREFIX},
    {WC_TREEVIEW, nullptr, kFolderTreeId, 7, 34, 180, 120,
     WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
     WS_EX_CLIENTEDGE},
    {WC_BUTTON, u"OK", IDOK, 83, 160, 50, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 137, 160, 50, 14, WS_VISIBLE | WS_TABSTOP},
};

// The size follows from the items: 7 + 180 + 7 gives the width of 194, and the buttons end at 160
// + 14 = 174, which with a margin of 7 gives 181.
const DialogTemplate kFolderTemplate{0,
                                     WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                                         DS_CENTER,
                                     0,
                                     0,
                                     0,
                                     194,
                                     181,
                                     u"フォルダの参照",
                                     u"MS UI Gothic",
                                     9,
                                     kFolderItems};

struct Folder
{
    QString path;
    bool loaded = false; // its subfolders are in the tree
};

struct FolderState
{
    BROWSEINFO* bi = nullptr;
    // Records are only appended, so an index stored in a tree item stays good for the life of the
    // dialog.
    std::deque<Folder> folders; // item data: the index here
    QString result;
};

HWND treeOf(HWND dlg)
{
    return GetDlgItem(dlg, kFolderTreeId);
}

QStringList subfolders(const QString& path)
{
    // Hidden folders stay out of the way, as the desktop keeps them.
    return QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
                                QDir::Name | QDir::IgnoreCase);
}

// Records the folder first, then inserts its item, so the index is the size less one: the first
// folder gets 0. A null parent makes a root.
HTREEITEM addFolder(HWND dlg, FolderState& s, HTREEITEM parent, const QString& path, const QString& label)
{
    s.folders.push_back(Folder{path});
    TVINSERTSTRUCT ins;
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    ins.item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(label.utf16()));
    ins.item.lParam = LPARAM(s.folders.size() - 1);
    // Lists the folder now just to learn whether it needs an expand button; its children are added
    // later by loadFolderChildren.
    ins.item.cChildren = subfolders(path).isEmpty() ? 0 : 1;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(treeOf(dlg), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
}

Folder* folderOf(HWND dlg, FolderState& s, HTREEITEM item)
{
    if (!item)
        return nullptr;
    TVITEM it;
    it.mask = TVIF_PARAM;
    it.hItem = item;
    if (!SendMessage(treeOf(dlg), TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it)))
        return nullptr;
    // The unsigned cast makes a negative index huge, so this one comparison rejects both ends of
    // the range.
    return std::size_t(it.lParam) < s.folders.size() ? &s.folders[std::size_t(it.lParam)] : nullptr;
}

void loadFolderChildren(HWND dlg, FolderState& s, HTREEITEM item)
{
    Folder* f = folderOf(dlg, s, item);
    if (!f || f->loaded)
        return;
    // Set before the loop and never cleared, so a second request adds no duplicates, and folders
    // created on disk later do not appear.
    f->loaded = true;
    const QString path = f->path; // the deque grows below
    for (const QString& name : subfolders(path))
        addFolder(dlg, s, item, QDir(path).filePath(name), name);
}

HTREEITEM child(HWND dlg, HTREEITEM item, UINT how)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessage(treeOf(dlg), TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

// Compares whole path components: with the slash added, "/home/ab" is not inside "/home/a". The
// root "/" already ends in one and is used as it is.
bool insideFolder(const QString& folder, const QString& path)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

// Opens the tree down to the folder and selects it.
bool selectPath(HWND dlg, FolderState& s, const QString& wanted)
{
    // Brought to the same clean absolute form as the stored paths, since the matching below is
    // plain text comparison.
    const QString path = QDir::cleanPath(QFileInfo(wanted).absoluteFilePath());
    HTREEITEM item = child(dlg, nullptr, TVGN_ROOT);
    // For "/usr/lib" the walk skips siblings until "/", opens it, skips to "/usr", opens that and
    // stops at the equal path. It never climbs back, so a path through an unlisted folder, such as
    // a hidden one, runs out of siblings and gives false.
    while (item) {
        Folder* f = folderOf(dlg, s, item);
        if (f && insideFolder(f->path, path)) {
            if (f->path == path) {
                SendMessage(treeOf(dlg), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
                SendMessage(treeOf(dlg), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
                return true;
            }
            // The children must be in the tree before the item is expanded and its first child is
            // asked for.
            loadFolderChildren(dlg, s, item);
            SendMessage(treeOf(dlg), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
            item = child(dlg, item, TVGN_CHILD);
            continue;
        }
        item = child(dlg, item, TVGN_NEXT);
    }
    return false;
}

void initFolderDialog(HWND dlg, FolderState& s)
{
    const BROWSEINFO& bi = *s.bi;
    if (bi.lpszTitle)
        SetDlgItemText(dlg, kFolderTitleId, bi.lpszTitle);
    if (bi.pszRoot) {
        const QString root = QDir::cleanPath(QFileInfo(QString::fromUtf16(bi.pszRoot)).absoluteFilePath());
        // The name is empty for "/", so the path itself becomes the label.
        const QString name = QFileInfo(root).fileName();
        HTREEITEM item = addFolder(dlg, s, nullptr, root, name.isEmpty() ? root : name);
        loadFolderChildren(dlg, s, item);
        SendMessage(treeOf(dlg), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    } else {
        addFolder(dlg, s, nullptr, QDir::homePath(), QStringLiteral("ホーム"));
        addFolder(dlg, s, nullptr, QStringLiteral("/"), QStringLiteral("ファイル システム"));
    }
    // Comes before the callback, so that a selection or an enable request made from there is not
    // undone.
    EnableWindow(GetDlgItem(dlg, IDOK), FALSE);
    if (bi.lpfn)
        bi.lpfn(dlg, BFFM_INITIALIZED, 0, bi.lParam);
}

void selectionChanged(HWND dlg, FolderState& s, HTREEITEM item)
{
    const Folder* f = folderOf(dlg, s, item);
    // Done ahead of the callback, which can therefore still turn OK off for a folder it does not
    // want.
    EnableWindow(GetDlgItem(dlg, IDOK), f ? TRUE : FALSE);
    if (f && s.bi->lpfn)
        s.bi->lpfn(dlg, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(f->path.utf16()), s.bi->lParam);
}

void acceptFolder(HWND dlg, FolderState& s)
{
    const HTREEITEM item = child(dlg, nullptr, TVGN_CARET);
    const Folder* f = folderOf(dlg, s, item);
    if (!f)
        return;
    // The folder may have gone while the dialog was open.
    if (!QFileInfo(f->path).isDir()) {
        messageBox(dlg, QStringLiteral("フォルダ「%1」が見つかりません。").arg(ShownPath(f->path)),
                   QStringLiteral("フォルダの参照"), MB_OK | MB_ICONEXCLAMATION);
        // The dialog stays open, so another folder can be chosen.
        return;
    }
    s.result = f->path;
    if (s.bi->pszDisplayName) {
        const QString name = QFileInfo(f->path).fileName();
        copyOut(name.isEmpty() ? f->path : name, s.bi->pszDisplayName, kMaxPath);
    }
    EndDialog(dlg, IDOK);
}

// The dialog procedure's own return only says that the message was handled; the value for the
// sender travels in DWLP_MSGRESULT.
INT_PTR folderAnswer(HWND dlg, LRESULT r)
{
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, r);
    return TRUE;
}

INT_PTR handle(HWND dlg, FolderState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            acceptFolder(dlg, s);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dlg, IDCANCEL);
        return TRUE;
    case WM_NOTIFY: {
        const auto* nm = reinterpret_cast<const NMTREEVIEW*>(lParam);
        if (nm->hdr.idFrom != UINT_PTR(kFolderTreeId))
            return FALSE;
        if (nm->hdr.code == TVN_ITEMEXPANDING && (nm->action & TVE_EXPAND))
            loadFolderChildren(dlg, s, nm->itemNew.hItem);
        else if (nm->hdr.code == TVN_SELCHANGED)
            selectionChanged(dlg, s, nm->itemNew.hItem);
        // Zero lets the expansion go ahead; a nonzero answer to TVN_ITEMEXPANDING would prevent
        // it.
        return folderAnswer(dlg, 0);
    }
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dlg, IDOK), lParam ? TRUE : FALSE);
        return folderAnswer(dlg, 0);
    case BFFM_SETSELECTION:
        return folderAnswer(
            dlg, lParam && selectPath(dlg, s, QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam))));
    default:
        return FALSE;
    }
}

} // namespace

QString SHBrowseForFolder(BROWSEINFO* bi)
{
    if (!bi)
        return QString();
    // Both lambdas below hold this by reference, so it has to outlive the dialog.
    FolderState s;
    s.bi = bi;
    detail::HookedDialog d;
    d.init = [&s](HWND dlg) { initFolderDialog(dlg, s); };
    d.handle = [&s](HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
        return handle(dlg, s, msg, wParam, lParam);
    };
    const INT_PTR r = detail::runHookedDialog(nullptr, &kFolderTemplate, bi->hwndOwner, d);
    return r == IDOK ? s.result : QString();
}

} // namespace plat
