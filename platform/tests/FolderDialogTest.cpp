// The folder dialog driven as its user drives it, over a folder tree made for the test.
#include "TestWindows.h"

#include "platform/controls/TreeView.h"
#include "platform/dialogs/FolderDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace folderdialogtest {

using namespace plat;

namespace {

HWND treeOf(HWND dlg)
{
    return GetDlgItem(dlg, kFolderTreeId);
}

// Returns null when there is no such item, which ends the loops below. TVGN_ROOT and TVGN_CARET do
// not start from an item, so callers pass null with them.
HTREEITEM next(HWND tree, HTREEITEM item, UINT how)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

QString labelOf(HWND tree, HTREEITEM item)
{
    // Zeroed, so that a message that writes nothing gives an empty label.
    char16_t buffer[kMaxPath] = {};
    TVITEM it;
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buffer;
    it.cchTextMax = kMaxPath;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return QString::fromUtf16(buffer);
}

// The labels under an item (the roots for null), in order.
QStringList labelsUnder(HWND tree, HTREEITEM parent)
{
    QStringList out;
    // An item without children gives an empty list, which is how the tests see that a folder has
    // not been opened.
    for (HTREEITEM i = parent ? next(tree, parent, TVGN_CHILD) : next(tree, nullptr, TVGN_ROOT); i;
         i = next(tree, i, TVGN_NEXT))
        out << labelOf(tree, i);
    return out;
}

// Looks at direct children only, so the parent must have been opened first. Null when the label is
// absent; labelsUnder would then list the roots, so a missing folder cannot pass for an empty one.
HTREEITEM findLabel(HWND tree, HTREEITEM parent, const QString& label)
{
    for (HTREEITEM i = next(tree, parent, TVGN_CHILD); i; i = next(tree, i, TVGN_NEXT))
        if (labelOf(tree, i) == label)
            return i;
    return nullptr;
}

RECT rectOf(HWND tree, HTREEITEM item)
{
    RECT r;
    // TVM_GETITEMRECT reads the item's handle from the same RECT it fills, so the handle goes in
    // first. TRUE asks for the label's bounds, not the whole row.
    putTreeItem(r, item);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
}

// The item must be showing, with its parents open, or there is no rectangle to aim at.
void clickItem(HWND tree, HTREEITEM item)
{
    const RECT r = rectOf(tree, item);
    uitest::click(tree, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void clickControl(HWND c)
{
    RECT r;
    GetClientRect(c, &r);
    // A client rectangle starts at 0, 0, so half of right and bottom is the centre.
    uitest::click(c, r.right / 2, r.bottom / 2);
}

// What the callback hears during one or more runs. The dialog hands its address back as the
// callback's data.
struct Heard
{
    std::vector<UINT> messages;
    QStringList selected;
    // Folder the callback selects as the dialog starts; empty leaves the dialog's own choice
    // alone.
    QString preselect;
};

int callback(HWND dlg, UINT msg, LPARAM lParam, LPARAM data)
{
    auto* heard = reinterpret_cast<Heard*>(data);
    heard->messages.push_back(msg);
    // The selection arrives as UTF-16 path text and is copied into the list at once.
    if (msg == BFFM_SELCHANGED)
        heard->selected << QString::fromUtf16(reinterpret_cast<LPCWSTR>(lParam));
    if (msg == BFFM_INITIALIZED && !heard->preselect.isEmpty()) {
        // TRUE says that lParam is a path string. The folder must exist, as a refusal fails the
        // test.
        EXPECT_TRUE(
            SendMessage(dlg, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(heard->preselect.utf16())));
    }
    return 0;
}

class FolderDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Focus and activation outlive a fixture, so what an earlier test left is cleared first.
        SetFocus(nullptr);
        SetActiveWindow(nullptr);
        ASSERT_TRUE(dir.isValid());
        // mkpath makes the parents too, so 病棟 comes into being with 夜勤. The leading dot makes .隠し
        // hidden.
        for (const char* sub : {"病棟/夜勤", "病棟/日勤", "出力", ".隠し"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8(sub)));
        root = dir.path().toStdU16String();
        bi.hwndOwner = owner;
        // Points into the member root, which must stay unchanged while a dialog uses it.
        bi.pszRoot = root.c_str();
        bi.pszDisplayName = name;
        bi.lpszTitle = u"CSVファイル出力フォルダを選択して下さい";
        bi.lpfn = callback;
        bi.lParam = reinterpret_cast<LPARAM>(&heard);
    }
    void TearDown() override { DestroyWindow(owner); }

    QString run(std::vector<uitest::Step> steps)
    {
        // SHBrowseForFolder returns only when the dialog has ended, so the steps must be queued
        // before the call. The message boxes are fetched while the script still lives.
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        const QString r = SHBrowseForFolder(&bi);
        boxes = script.messageBoxes();
        return r;
    }

    QTemporaryDir dir;
    std::u16string root;
    char16_t name[kMaxPath] = {};
    HWND owner = testwin::makeTopLevel(400, 300);
    BROWSEINFO bi;
    Heard heard;
    std::vector<MessageBoxParams> boxes;
};

} // namespace

TEST_F(FolderDialogTest, TheUserOpensAFolderPicksOneBelowAndGetsItsPath)
{
    const QString r = run({[&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("フォルダの参照"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, kFolderTitleId)),
                  QStringLiteral("CSVファイル出力フォルダを選択して下さい"));
        HWND tree = treeOf(dlg);
        HTREEITEM top = next(tree, nullptr, TVGN_ROOT);
        EXPECT_EQ(labelsUnder(tree, nullptr), QStringList{QDir(dir.path()).dirName()});
        // The comparison covers order as well as content.
        EXPECT_EQ(labelsUnder(tree, top), (QStringList{QStringLiteral("出力"), QStringLiteral("病棟")}))
            << "hidden folders stay out";
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))) << "nothing chosen yet";
        HTREEITEM ward = findLabel(tree, top, QStringLiteral("病棟"));
        const RECT wr = rectOf(tree, ward);
        uitest::doubleClick(tree, (wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2);
        EXPECT_EQ(labelsUnder(tree, ward), (QStringList{QStringLiteral("夜勤"), QStringLiteral("日勤")}));
        EXPECT_EQ(labelsUnder(tree, findLabel(tree, top, QStringLiteral("出力"))), QStringList())
            << "not opened yet";
        // One click chooses the folder without opening it, which is enough to enable OK.
        clickItem(tree, findLabel(tree, ward, QStringLiteral("日勤")));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
        clickControl(GetDlgItem(dlg, IDOK));
    }});
    // The answer is the full path, while pszDisplayName receives the last folder's name.
    EXPECT_EQ(r, dir.filePath(QStringLiteral("病棟/日勤")));
    EXPECT_EQ(QString::fromUtf16(name), QStringLiteral("日勤"));
    EXPECT_EQ(heard.messages.front(), BFFM_INITIALIZED);
    EXPECT_EQ(heard.selected.back(), r);
}

TEST_F(FolderDialogTest, TheCallerPreselectsAFolderDeepInTheTree)
{
    // 病棟 has not been opened by any click, so the dialog has to open it itself to reach 夜勤.
    heard.preselect = dir.filePath(QStringLiteral("病棟/夜勤"));
    const QString r = run({[&](HWND dlg) {
        HWND tree = treeOf(dlg);
        EXPECT_EQ(labelOf(tree, next(tree, nullptr, TVGN_CARET)), QStringLiteral("夜勤"));
        // A failed selection must leave the earlier one standing, since Return then still answers
        // 夜勤.
        EXPECT_FALSE(SendMessage(dlg, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(u"/nowhere/at/all")));
        uitest::pressKey(VK_RETURN);
    }});
    EXPECT_EQ(r, heard.preselect);
}

TEST_F(FolderDialogTest, CancelAnswersNothingAndAFolderGoneMeanwhileIsRefused)
{
    EXPECT_EQ(run({[](HWND) { uitest::pressKey(VK_ESCAPE); }}), QString());
    heard.preselect = dir.filePath(QStringLiteral("出力"));
    // The second step answers the message box that the first OK brings up. The folder dialog must
    // survive it, and choosing the root, which still exists, then ends it normally.
    const QString r = run({[&](HWND dlg) {
                               ASSERT_TRUE(QDir(heard.preselect).removeRecursively());
                               clickControl(GetDlgItem(dlg, IDOK));
                               EXPECT_FALSE(dialogEnded(dlg));
                               HWND tree = treeOf(dlg);
                               clickItem(tree, next(tree, nullptr, TVGN_ROOT));
                               clickControl(GetDlgItem(dlg, IDOK));
                           },
                           [](HWND) { uitest::pressKey(VK_RETURN); }});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("出力"))) << boxes[0].text.toStdString();
    EXPECT_EQ(r, QDir::cleanPath(dir.path()));
}

TEST_F(FolderDialogTest, WithoutARootTheTreeStartsAtHomeAndTheFileSystem)
{
    bi.pszRoot = nullptr;
    heard.preselect = QDir::homePath();
    const QString r = run({[&](HWND dlg) {
        HWND tree = treeOf(dlg);
        EXPECT_EQ(labelsUnder(tree, nullptr),
                  (QStringList{QStringLiteral("ホーム"), QStringLiteral("ファイル システム")}));
        // The screen shows the chosen folder highlighted and the title above the tree.
        SetFocus(tree);
        // The image starts at the window's corner, so screen positions are taken relative to wr.
        // The point lies 2 pixels inside the label's left edge, to meet its background and not a
        // letter.
        const QImage screen = uitest::screenImage(dlg);
        RECT wr, ir;
        GetWindowRect(dlg, &wr);
        ir = rectOf(tree, next(tree, nullptr, TVGN_CARET));
        POINT p{ir.left + 2, (ir.top + ir.bottom) / 2};
        ClientToScreen(tree, &p);
        EXPECT_EQ(fromQRgb(screen.pixel(p.x - wr.left, p.y - wr.top)), GetSysColor(COLOR_HIGHLIGHT));
        uitest::pressKey(VK_RETURN);
    }});
    EXPECT_EQ(r, QDir::homePath());
}

} // namespace folderdialogtest
