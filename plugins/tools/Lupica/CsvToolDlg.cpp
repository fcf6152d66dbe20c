/*
 * Shows the two modal dialogs of the CSV export: one runs the export and lists its result, the
 * other edits the settings. Each DoModal() hands its object to the window as the init parameter,
 * dialogProc() finds it again for every message, and handle() sends button clicks to the methods
 * that do the work. The settings dialog changes only a clone of the tool; the tool dialog takes
 * the clone over on OK, has the ward save it, and puts the former values back when the save fails.
 * After each message handled, the view-only rules of a read-only ward are applied again.
 */
#include "plugins/tools/Lupica/CsvToolDlg.h"

#include "core/interfaces/CoErrorInfoProtocol.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ViewOnlyDialog.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Static.h"
#include "platform/dialogs/DialogStyles.h"
#include "platform/dialogs/FolderDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/ShownPath.h"
#include "plugins/tools/Lupica/CoCsvTool.h"

using namespace plat;

namespace {

// The items with id -1 are texts that no code looks up. The others are found through GetDlgItem()
// or arrive as the low word of WM_COMMAND.
const DialogItem kToolItems[] = {
    {WC_STATIC,
     u"実行ボタンを押すとCSV出力します。\n実行結果はステータスで確認してください。\n"
     u"ボタンを有効にするには、設定でCSV出力を有効にしてください。",
     -1, 7, 7, 300, 26, kDlgLabel},
    {WC_BUTTON, u"実行(&E)", IDC_RUN, 7, 38, 50, 14, kDlgTab | BS_DEFPUSHBUTTON},
    {WC_STATIC, u"ステータス(&S):", -1, 7, 59, 100, 8, kDlgLabel},
    {WC_LISTBOX, u"", IDC_STATUS, 7, 69, 306, 80, kDlgTab | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT},
    {WC_BUTTON, u"設定(&T)...", IDC_SETUP, 7, 155, 60, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_STATIC, u"出力先や出力の内容が設定できます", -1, 72, 158, 170, 8, kDlgLabel},
    {WC_BUTTON, u"戻る", IDOK, 263, 155, 50, 14, kDlgTab | BS_PUSHBUTTON},
};

// WS_GROUP on the symbol button starts the radio group and WS_GROUP on OK ends it, so an item put
// between them joins the group. The last item has no size and no visible style: ok() sends it the
// messages that show a balloon at the folder field.
const DialogItem kSetupItems[] = {
    {WC_BUTTON, u"CSV出力する(&U)", IDC_ENABLE, 7, 7, 120, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"出力フォルダ(&I):", -1, 7, 23, 100, 8, kDlgLabel},
    {WC_EDIT, u"", IDC_FOLDER, 7, 33, 228, 12, kDlgTab | WS_BORDER | ES_AUTOHSCROLL},
    {WC_BUTTON, u"...", IDC_BROWSE, 238, 32, 20, 14, kDlgTab | BS_PUSHBUTTON},
    {WC_BUTTON, u"出力の内容", -1, 7, 51, 251, 52, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"スタッフ名(&N)", IDC_STAFFNAME, 14, 63, 80, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, u"スタッフコード(&C)", IDC_STAFFCODE, 100, 63, 100, 10, kDlgTab | BS_AUTOCHECKBOX},
    {WC_STATIC, u"スタッフコードはスタッフの高度な設定で定義します", -1, 14, 77, 240, 8, kDlgLabel},
    {WC_STATIC, u"勤務コードは勤務の高度な設定で定義します", -1, 14, 88, 240, 8, kDlgLabel},
    {WC_BUTTON, u"勤務の出力方法(&D)", -1, 7, 107, 251, 28, WS_VISIBLE | BS_GROUPBOX},
    {WC_BUTTON, u"勤務シンボル", IDC_SYMBOL, 14, 119, 72, 10, kDlgTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"勤務名称", IDC_DUTYNAME, 92, 119, 62, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"勤務コード", IDC_DUTYCODE, 160, 119, 72, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_BUTTON, u"OK", IDOK, 151, 142, 50, 14, kDlgTab | WS_GROUP | BS_DEFPUSHBUTTON},
    {WC_BUTTON, u"キャンセル", IDCANCEL, 208, 142, 50, 14, kDlgTab | BS_PUSHBUTTON},
    {kInfoClass, u"", IDC_BALLOON, 0, 0, 0, 0, 0},
};

const DialogTemplate kToolForm{
    IDD_CSVTOOL, kDlgModal, 0, 0, 0, 320, 176, u"標準CSV出力 - Version 1.0", u"MS UI Gothic", 9, kToolItems};
const DialogTemplate kSetupForm{IDD_CSVSETUP,         kDlgModal,       0, 0,          0, 265, 163,
                                u"標準CSV出力の設定", u"MS UI Gothic", 9, kSetupItems};

// A ward open for reference or while a calculation runs: the dialogs only show.
bool readOnly(const CoCsvTool& tool)
{
    // A tool without an owner counts as writable.
    const CoScheduleInterface* service = tool.GetOwner();
    return service && service->IsReadOnly();
}

// The object behind a dialog window. WM_INITDIALOG brings its pointer, which is stored in the
// window for later messages. Messages that arrive before it, such as WM_SETFONT, get null, so
// callers must test the result.
template <class Dlg> Dlg* selfOf(HWND dlg, UINT msg, LPARAM lParam)
{
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        return reinterpret_cast<Dlg*>(lParam);
    }
    return reinterpret_cast<Dlg*>(GetWindowLongPtr(dlg, DWLP_USER));
}

void addLine(HWND list, const QString& text)
{
    // The pointer is good only as long as the text lives, which is enough because SendMessage()
    // returns after the list has handled it.
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.utf16()));
}

// The line in pieces that each fit the width: a long path is broken after a separator, a piece
// without one between characters.
QStringList wrapped(const QString& line, const Font& font, int width)
{
    QStringList pieces;
    QString rest = line;
    // Each turn cuts off at least one character, so the loop ends even when a single character is
    // wider than the width. The whole rest is too wide here, so fit stays below its length and the
    // last piece is not left empty.
    while (rest.size() > 1 && font.textWidth(rest) > width) {
        qsizetype fit = 1;
        while (fit < rest.size() && font.textWidth(rest.left(fit + 1)) <= width)
            ++fit;
        // A character outside the basic plane takes two UTF-16 units: a piece that would end on
        // the first of them leaves it to the next piece.
        if (fit > 1 && rest[fit - 1].isHighSurrogate())
            --fit;
        // With "/data/export/file.CSV" and room for 15 characters, the last separator that fits is
        // at index 12, so cut is 13 and the pieces are "/data/export/" and "file.CSV". A separator
        // at index 0 does not count, as it would leave "/" alone on a line.
        const qsizetype slash = rest.lastIndexOf(u'/', fit - 1);
        const qsizetype cut = slash > 0 ? slash + 1 : fit;
        pieces << rest.left(cut);
        rest = rest.mid(cut);
    }
    pieces << rest;
    return pieces;
}

} // namespace

const DialogTemplate& csvToolForm()
{
    return kToolForm;
}

const DialogTemplate& csvSetupForm()
{
    return kSetupForm;
}

// ---- the tool dialog ----

INT_PTR CsvToolDlg::DoModal(HWND parent)
{
    // Returns only when the dialog has ended, so handing over a plain pointer to this object is
    // enough.
    return DialogBoxIndirectParam(moduleOf(&kToolForm), &kToolForm, parent, dialogProc,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CsvToolDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = selfOf<CsvToolDlg>(dlg, msg, lParam);
    if (!self)
        return FALSE;
    // A read-only ward writes no file: the settings may be looked at, nothing is exported.
    const auto follow = [&] {
        return viewonly::follow(
            dlg, msg, lParam, readOnly(self->m_tool), [](int id) { return id == IDC_SETUP; },
            self->m_tool.GetOwner());
    };
    // The button follows the tool's own setting first and the view-only rules second, so that
    // these have the last word. FALSE tells the dialog manager to leave the focus alone, TRUE to
    // set the default one.
    if (msg == WM_INITDIALOG) {
        self->m_dlg = dlg;
        EnableWindow(GetDlgItem(dlg, IDC_RUN), self->m_tool.enabled);
        return follow() ? FALSE : TRUE;
    }
    // run() and setup() may enable the run button again, so follow() must come after them. The
    // window still stands after EndDialog(), which only marks the dialog as finished.
    const INT_PTR result = self->handle(msg, wParam);
    follow();
    return result;
}

INT_PTR CsvToolDlg::handle(UINT msg, WPARAM wParam)
{
    // Enter and Esc pass this test too: the dialog manager sends them as WM_COMMAND with a high
    // word of 0, which is BN_CLICKED. That is how IDCANCEL arrives although no button here has
    // that id.
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_RUN:
        run();
        return TRUE;
    case IDC_SETUP:
        setup();
        return TRUE;
    case IDOK:
    case IDCANCEL:
        EndDialog(m_dlg, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void CsvToolDlg::run()
{
    HWND button = GetDlgItem(m_dlg, IDC_RUN);
    HWND list = GetDlgItem(m_dlg, IDC_STATUS);
    // Export() runs on this thread and no painting happens meanwhile, so the waiting line is drawn
    // at once by UpdateWindow() before it starts.
    EnableWindow(button, FALSE);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    addLine(list, QStringLiteral("出力しています…しばらくお待ちください…"));
    UpdateWindow(list);
    const bool ok = m_tool.Export();
    addLine(list, ok ? QStringLiteral("終了しました。") : QStringLiteral("出力に失敗しました。"));
    // Room for the scroll bar the lines may bring.
    RECT client;
    GetClientRect(list, &client);
    const int width = client.right - client.left - kItemTextInset - 2 - GetSystemMetrics(SM_CXVSCROLL);
    const auto* font = reinterpret_cast<HFONT>(SendMessage(list, WM_GETFONT, 0, 0));
    // Skipping empty parts keeps the line break that ends a status from adding a blank row.
    // Without a font nothing can be measured, and each line goes in unbroken.
    for (const QString& line : m_tool.status.split(u'\n', Qt::SkipEmptyParts))
        for (const QString& piece : font ? wrapped(line, *font, width) : QStringList{line})
            addLine(list, piece);
    UpdateWindow(list);
    EnableWindow(button, TRUE);
}

// Edits the settings on a clone, so a cancelled dialog leaves the tool as it was.
void CsvToolDlg::setup()
{
    CoItem* editedItem = nullptr;
    CoItem* backupItem = nullptr;
    m_tool.Clone(&editedItem);
    m_tool.Clone(&backupItem);
    CoItemPtr<CoCsvTool> edited(static_cast<CoCsvTool*>(editedItem));
    CoItemPtr<CoCsvTool> backup(static_cast<CoCsvTool*>(backupItem));
    // Both clones are needed before the dialog opens: without the backup a failed save could not
    // be undone.
    if (edited && backup) {
        CsvSetupDlg dialog(*edited);
        if (dialog.DoModal(m_dlg) == IDOK) {
            // The tool must hold the new values before the service is asked to save. Without a
            // service nothing can be saved, which counts as a failed save.
            m_tool.Assign(edited.get());
            CoScheduleInterface* service = m_tool.GetOwner();
            if (!service || !service->SaveTools(0))
                m_tool.Assign(backup.get());
        }
    }
    // Reached after OK, Cancel and a failed save alike, so the button matches whatever settings
    // the tool holds now.
    EnableWindow(GetDlgItem(m_dlg, IDC_RUN), m_tool.enabled);
}

// ---- the settings dialog ----

INT_PTR CsvSetupDlg::DoModal(HWND parent)
{
    return DialogBoxIndirectParam(moduleOf(&kSetupForm), &kSetupForm, parent, dialogProc,
                                  reinterpret_cast<LPARAM>(this));
}

INT_PTR CsvSetupDlg::dialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* self = selfOf<CsvSetupDlg>(dlg, msg, lParam);
    if (!self)
        return FALSE;
    // No control is named as an exception here, unlike IDC_SETUP in the tool dialog.
    const auto follow = [&] {
        return viewonly::follow(
            dlg, msg, lParam, readOnly(self->m_edited), [](int) { return false; }, self->m_edited.GetOwner());
    };
    if (msg == WM_INITDIALOG) {
        self->m_dlg = dlg;
        self->load();
        return follow() ? FALSE : TRUE;
    }
    const INT_PTR result = self->handle(msg, wParam);
    follow();
    return result;
}

INT_PTR CsvSetupDlg::handle(UINT msg, WPARAM wParam)
{
    if (msg != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDC_BROWSE:
        browse();
        return TRUE;
    case IDOK:
        ok();
        return TRUE;
    case IDCANCEL:
        EndDialog(m_dlg, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

void CsvSetupDlg::load()
{
    CheckDlgButton(m_dlg, IDC_ENABLE, m_edited.enabled ? BST_CHECKED : BST_UNCHECKED);
    // The whole path, so that the user sees where the files go; stored relative when it lies in
    // the data folder.
    const QString folder = m_edited.OutputFolder();
    SetDlgItemText(m_dlg, IDC_FOLDER, reinterpret_cast<LPCWSTR>(folder.utf16()));
    CheckDlgButton(m_dlg, IDC_STAFFNAME, m_edited.staffName ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(m_dlg, IDC_STAFFCODE, m_edited.staffCode ? BST_CHECKED : BST_UNCHECKED);
    // A stored style outside 1 to 3 is shown as 1. The ids of the three buttons must follow one
    // another in the order of the styles: style 3 checks IDC_SYMBOL + 2, which has to be
    // IDC_DUTYCODE.
    const int style = m_edited.dutyStyle >= 1 && m_edited.dutyStyle <= 3 ? m_edited.dutyStyle : 1;
    CheckRadioButton(m_dlg, IDC_SYMBOL, IDC_DUTYCODE, IDC_SYMBOL + style - 1);
}

void CsvSetupDlg::browse()
{
    BROWSEINFO info;
    info.hwndOwner = m_dlg;
    info.lpszTitle = u"CSVファイル出力フォルダを選択して下さい";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    const QString chosen = SHBrowseForFolder(&info);
    // An empty result keeps the text already typed. A chosen folder is only put in the field; ok()
    // checks it like a typed one.
    if (!chosen.isEmpty())
        SetDlgItemText(m_dlg, IDC_FOLDER, reinterpret_cast<LPCWSTR>(chosen.utf16()));
}

// Settles the folder first and reads the other controls last, so each early return leaves the
// dialog open and the edited tool with its former values.
void CsvSetupDlg::ok()
{
    HWND balloon = GetDlgItem(m_dlg, IDC_BALLOON);
    SendMessage(balloon, EIM_CLEAR, 0, 0);
    const QString folder = windowText(GetDlgItem(m_dlg, IDC_FOLDER));
    if (folder.trimmed().isEmpty()) {
        const QString text = QStringLiteral("フォルダを指定してください");
        SendMessage(balloon, EIM_ADD, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, IDC_FOLDER)),
                    reinterpret_cast<LPARAM>(text.utf16()));
        SendMessage(balloon, EIM_SHOW, 0, 0);
        return;
    }
    // A folder outside the data folder is asked about once, whoever typed it or stored it in
    // the ward's settings: the answer is this user's own. It is asked about again once its path
    // leads to another folder; one whose path cannot be taken is refused, and the dialog stays
    // with the folder as typed.
    const QString before = m_edited.folder;
    // OutputFolder(), FolderChoice() and ConfirmFolder() take no folder but work on the tool's
    // own, so the typed one is set before they are called.
    m_edited.folder = folder;
    CoScheduleInterface* service = m_edited.GetOwner();
    const QString path = m_edited.OutputFolder();
    // why: what the user is told of a folder refused; empty after a No.
    const auto keepTyping = [&](const QString& why) {
        // Both markers are filled in one call, so a path that itself holds "%2" is not replaced by
        // the reason.
        if (service && !why.isEmpty())
            service->ShowMessage(m_dlg,
                                 QStringLiteral("出力フォルダ「%1」にはCSVファイルを出力できません。\n%2\n"
                                                "別のフォルダを指定してください。")
                                     .arg(plat::ShownPath(path), why),
                                 MB_OK | MB_ICONEXCLAMATION);
        m_edited.folder = before;
        SetFocus(GetDlgItem(m_dlg, IDC_FOLDER));
    };
    QString why;
    const CoCsvTool::Choice choice = m_edited.FolderChoice(&why);
    // Asking would not help here: a yes could not make the path acceptable or could not be kept.
    if (choice == CoCsvTool::Choice::Refused)
        return keepTyping(why);
    if (choice != CoCsvTool::Choice::Confirmed) {
        // The path is filled into this text before the reason is joined to it, so a percent sign
        // in the reason is not taken for a marker.
        const QString changed =
            QStringLiteral("出力フォルダ「%1」は、前に確認したときのフォルダではなくなりました。\n"
                           "（名前が変えられたか、削除されたか、別のフォルダに置き換えられました）\n");
        const QString outside = QStringLiteral("出力フォルダ「%1」はデータフォルダの外にあります。\n");
        const bool untrusted = choice == CoCsvTool::Choice::Untrusted;
        // Settings that others may write are made the user's alone by a yes, which the user is told.
        const QString question =
            (untrusted ? why : QString()) +
            (choice == CoCsvTool::Choice::Changed ? changed : outside).arg(plat::ShownPath(path)) +
            QStringLiteral("このフォルダにCSVファイルを出力しますか？") +
            (untrusted
                 ? QStringLiteral("\n「はい」を押すと、設定ファイルをほかのユーザーが書き込めないようにし、"
                                  "記録されていたほかのCSV出力フォルダの確認はすべて取り消します。")
                 : QString());
        // Without a service the question cannot be asked, which counts as a No. No is also the
        // default button, so pressing Enter does not confirm a folder.
        if (!service ||
            service->ShowMessage(m_dlg, question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
            return keepTyping(QString());
        // Settings that cannot be written leave the folder unconfirmed, which its export then says.
        why.clear();
        if (!m_edited.ConfirmFolder(&why) && !why.isEmpty())
            return keepTyping(why);
    }
    m_edited.enabled = IsDlgButtonChecked(m_dlg, IDC_ENABLE) == BST_CHECKED;
    m_edited.staffName = IsDlgButtonChecked(m_dlg, IDC_STAFFNAME) == BST_CHECKED;
    m_edited.staffCode = IsDlgButtonChecked(m_dlg, IDC_STAFFCODE) == BST_CHECKED;
    // With neither the code nor the name button checked the style is 1, the symbol.
    m_edited.dutyStyle = IsDlgButtonChecked(m_dlg, IDC_DUTYCODE) == BST_CHECKED   ? 3
                         : IsDlgButtonChecked(m_dlg, IDC_DUTYNAME) == BST_CHECKED ? 2
                                                                                  : 1;
    m_edited.SetModified(1);
    // IDOK is what makes CsvToolDlg::setup() take over the edited clone and save it.
    EndDialog(m_dlg, IDOK);
}
