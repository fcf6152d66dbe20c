// The display-options sheet and the design-save dialog, opened from the roster window's command
// and driven through their pages as a user would: the roster follows each change at once, OK saves
// Options.xml, Cancel brings the options back, "初期化" resets them, the tab-stop page refuses gaps,
// and designs are saved, overwritten and deleted in the common list; pictures checked at key pixels.
#include "LabelFit.h"
#include "RosterFixture.h"

#include "app/roster/Mesk5View.h"
#include "app/roster/Options.h"
#include "app/roster/SaveDesignDlg.h"
#include "app/shell/Commands.h"
#include "core/controls/CoErrorInfo.h"
#include "core/interfaces/CoColorProtocol.h"
#include "core/interfaces/CoDutyListProtocol.h"
#include "core/interfaces/CoGridProtocol.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/TabControl.h"
#include "platform/dialogs/Dialog.h"
#include "platform/dialogs/PropertySheet.h"
#include "platform/framework/PrintPreview.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/WindowObject.h"
#include "testing/FileFaults.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"
#include "testing/ViewOnlyCheck.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace optionsheettest {

using namespace rostertest;
using namespace mesk5;

namespace {

// Each test queues lambdas, one for each dialog it expects in the order they open, then sends the
// frame its menu command; the lambdas run while that command is still being handled, and the test
// judges options, view and files once it returns. Inside a step, a page is reached by clicking its
// tab, so the page numbers here are tab positions, and controls are then addressed by id on the
// page's window. Message boxes are dialogs too, so each question needs a step of its own that
// presses a key.
enum Page { kDesign, kGroups, kWarnings, kOther, kCalc, kTabStop };
enum : int { IDC_BACK = 1006, IDC_DESIGN = 1075, IDC_SAVE = 262, IDC_LINE = 1044, IDC_MINUTES = 1042 };
enum : int { IDC_BYPATTERN = 1083, IDC_DUTY1 = 5001, IDC_TABINFO = 2064, IDC_MAXPREVIEW = 1021 };

// The ward is open before a test body starts, so a test that wants another kind of ward has to end
// this run first.
class OptionSheetTest : public RosterTest
{
  protected:
    void SetUp() override
    {
        RosterTest::SetUp();
        startWithWard();
    }
    // Looked up afresh at each call, so it still answers the current ward's options after a test
    // has closed one run and started another.
    Options& options() const { return *doc()->m_pOptions; }
    // Answers how many dialogs opened, questions included: a sheet whose Cancel asked twice gives
    // 3. Steps are matched to dialogs by order alone, so a dialog opened from within a step takes
    // the next one in the list.
    int command(std::vector<uitest::Step> steps)
    {
        uitest::ModalScript script;
        for (auto& s : steps)
            script.then(std::move(s));
        // The script must be complete before this call, because it comes back only when the sheet
        // has closed and the steps have run inside it.
        SendMessage(frame()->hwnd(), WM_COMMAND, ID_DISPLAY_OPTIONS, 0);
        // Replaced as a whole by each command, so a test that runs two commands has to check the
        // first one's boxes in between.
        boxes = script.messageBoxes();
        return script.dialogsSeen();
    }
    // Clicks the page's tab and answers the page's window.
    static HWND showPage(HWND sheet, int page)
    {
        HWND tab = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETTABCONTROL));
        RECT r{};
        // The rectangle comes in the tab control's own client coordinates, which is what the click
        // takes.
        SendMessage(tab, TCM_GETITEMRECT, WPARAM(page), reinterpret_cast<LPARAM>(&r));
        uitest::click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // Asked after the click, since the answer is the page current at that moment.
        return reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND));
    }
    // Clicks close to the left edge, where a check box has its mark, but within a narrow control:
    // one 80 wide is hit at x = 6, one 8 wide at x = 4.
    static void clickControl(HWND dlg, int id)
    {
        HWND control = GetDlgItem(dlg, id);
        RECT r{};
        GetClientRect(control, &r);
        uitest::click(control, std::min(6, r.right / 2), r.bottom / 2);
    }
    // A choice in a drop-down list, as its list reports it.
    static void choose(HWND page, int id, int index)
    {
        HWND combo = GetDlgItem(page, id);
        SendMessage(combo, CB_SETCURSEL, WPARAM(index));
        // CB_SETCURSEL moves the choice without telling the parent, so the notification a user's
        // pick would raise is sent by hand; without it the page would not learn of the change.
        SendMessage(page, WM_COMMAND, MAKEWPARAM(WORD(id), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
    }
    static int indexOfData(HWND page, int id, LPARAM data)
    {
        HWND combo = GetDlgItem(page, id);
        for (int i = 0; i < int(SendMessage(combo, CB_GETCOUNT)); ++i)
            if (SendMessage(combo, CB_GETITEMDATA, WPARAM(i)) == data)
                return i;
        return -1;
    }
    // The background the roster shows behind its first day's number, at the box's corner.
    QRgb rosterCellPixel() const
    {
        CMesk5View* v = view();
        // Paints what is still pending, so that a change just made in the sheet is on the view
        // before the picture is taken.
        UpdateWindow(v->hwnd());
        const QImage shot = uitest::renderToImage(v->hwnd());
        // One pixel past the names and the line after them: with names 100 wide and a line of 2
        // this is x = 103. The widths are read from the view at each call, so the point moves
        // along when the line width changes.
        const int x = v->m_nNameWidth + v->m_nLineWidth + 1;
        const int y = v->m_nLineWidth + v->m_nSymbolHeight + 1;
        // The alpha byte is dropped, so expected colours have to be masked in the same way before
        // they are compared.
        return shot.pixel(x, y) & 0xFFFFFF;
    }
    // Reads the file into a fresh object rather than asking the open document, whose options
    // change during the preview whether or not anything was saved.
    bool savedLineWidthIs(int width)
    {
        Owned<Options> reloaded(new Options(service()));
        service()->LoadObject(wardId, reloaded.p, kOptionsFileKind, QStringLiteral("Options.xml"),
                              QStringLiteral("Options"));
        return reloaded->LineWidth == width;
    }
    static void keep(const QImage& shot, const QString& name)
    {
        // Succeeds as well when the folder is already there, so tests may call this in any order.
        QDir().mkpath(QStringLiteral(VANTOR_ARTEFACTS));
        shot.save(QDir(QStringLiteral(VANTOR_ARTEFACTS)).filePath(name + QStringLiteral(".png")));
    }
    // Used further up in the class before it is declared, which works because member function
    // bodies are compiled with the whole class known.
    template <class T> using Owned = mesk5test::Owned<T>;

    // The message boxes of the latest command, in the order they appeared.
    std::vector<MessageBoxParams> boxes;
};

TEST_F(OptionSheetTest, EveryPageShowsItsLabelsWhole)
{
    command({[&](HWND sheet) {
        // Runs from the first enumerator to the last, so a page added to the enum has to stay
        // between these two to be covered.
        for (int page = kDesign; page <= kTabStop; ++page) {
            showPage(sheet, page);
            // Measured after the page is brought up because hidden windows are skipped: a single
            // call for the whole sheet would miss the pages not in front.
            EXPECT_EQ(clippedLabels(sheet), std::vector<QString>{}) << "page " << page;
            if (page == kDesign)
                keep(uitest::screenImage(sheet), QStringLiteral("options-design"));
        }
        // The loop has left the tab-stop page in front.
        keep(uitest::screenImage(sheet), QStringLiteral("options-tabstop"));
        // Nothing was changed, so Cancel closes the sheet without a question and no second step is
        // queued.
        clickControl(sheet, IDCANCEL);
    }});
}

// Each colour field of the design page is labelled, just before it, with the name the design's
// colour goes by.
TEST_F(OptionSheetTest, TheDesignPageLabelsEachColourByItsName)
{
    const struct
    {
        int id;
        const char16_t* label;
    } fields[] = {
        {1005, u"文字"},          {1006, u"背景"},      {1007, u"日曜"},        {1008, u"土曜"},
        {1009, u"マウス"},        {1010, u"選択"},      {1011, u"区切線"},      {253, u"内側の縦線"},
        {254, u"内側の横線"},     {1012, u"太線の色"},  {260, u"２行時の縦線"}, {261, u"２行時の横線"},
        {256, u"２行の間の線"},   {257, u"４週区切り"}, {1014, u"範囲の背景"},  {1015, u"範囲"},
        {1016, u"いない所"},      {1017, u"外側"},      {1018, u"幅変更"},      {258, u"未定勤務・予定"},
        {259, u"未定勤務・実績"},
    };
    command({[&](HWND sheet) {
        HWND page = showPage(sheet, kDesign);
        for (const auto& f : fields) {
            HWND field = GetDlgItem(page, f.id);
            ASSERT_TRUE(field) << f.id;
            // The previous sibling in the dialog's window order, so each label must come directly
            // before its field; a control put between the two breaks this test even if the screen
            // looks the same.
            HWND label = GetWindow(field, GW_HWNDPREV);
            EXPECT_EQ(windowText(label), QString::fromUtf16(f.label)) << f.id;
        }
        clickControl(sheet, IDCANCEL);
    }});
}

// The font lists offer the installed faces, the one each font is drawn with first and chosen;
// a stored face the machine lacks stays stored until another is picked.
TEST_F(OptionSheetTest, TheFontListsOfferTheInstalledFacesTheDrawnOneFirst)
{
    enum : int { IDC_TEXTFONT = 1031, IDC_NUMBERFONT = 1033 };
    ColorSet& set = *options().GetColorSet();
    // Both faces are set before the sheet opens, so the page builds its lists with them already
    // stored.
    set.SetTextFont(makeLogFont(QStringLiteral("MS UI Gothic"), 14));
    set.SetNumberFont(makeLogFont(QStringLiteral("ＭＳ 明朝"), 14));
    const std::vector<QString> installed = screenFontFaces();
    const auto items = [](HWND combo) {
        std::vector<QString> out;
        for (int i = 0; i < int(SendMessage(combo, CB_GETCOUNT)); ++i) {
            // CB_GETLBTEXTLEN leaves out the terminating zero, hence one character more for the
            // buffer.
            std::vector<char16_t> text(std::size_t(SendMessage(combo, CB_GETLBTEXTLEN, WPARAM(i))) + 1);
            SendMessage(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
            out.push_back(QString::fromUtf16(text.data()));
        }
        return out;
    };
    const auto face = [](const LogFont& font) { return QString::fromUtf16(font.lfFaceName); };
    command({[&](HWND sheet) {
                 HWND page = showPage(sheet, kDesign);
                 // The faces that are drawn for the two stored names, so the test depends on these
                 // fonts being installed on the machine that runs it.
                 const struct
                 {
                     int id;
                     QString first;
                 } lists[] = {{IDC_TEXTFONT, QStringLiteral("IPAGothic")},
                              {IDC_NUMBERFONT, QStringLiteral("IPAMincho")}};
                 for (const auto& l : lists) {
                     HWND combo = GetDlgItem(page, l.id);
                     std::vector<QString> listed = items(combo);
                     ASSERT_FALSE(listed.empty());
                     // The order is checked before the sort below, which destroys it.
                     EXPECT_EQ(listed.front(), l.first) << l.id;
                     EXPECT_EQ(SendMessage(combo, CB_GETCURSEL), 0) << l.id;
                     // Moving the drawn face to the front is the one departure from the alphabet
                     // allowed here; once sorted without regard to case, the list must equal the
                     // installed faces exactly, so a missing, doubled or foreign entry shows up.
                     std::sort(listed.begin(), listed.end(), [](const QString& a, const QString& b) {
                         return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                     });
                     EXPECT_EQ(listed, installed) << "installed faces only, each once";
                 }
                 LogFont text;
                 set.GetTextFont(&text);
                 // The list stands on IPAGothic at this point, yet merely opening the page must
                 // not write that choice over the stored name.
                 EXPECT_EQ(face(text), QStringLiteral("MS UI Gothic")) << "shown, not changed";
                 // Read again in the list's own order, because the copy above was sorted and its
                 // positions no longer match the combo box.
                 const std::vector<QString> textFaces = items(GetDlgItem(page, IDC_TEXTFONT));
                 const auto other =
                     std::find(textFaces.begin(), textFaces.end(), QStringLiteral("IPAMincho"));
                 ASSERT_NE(other, textFaces.end());
                 // The distance from the beginning is the entry's index in the combo box: a face
                 // found third gives 2.
                 choose(page, IDC_TEXTFONT, int(other - textFaces.begin()));
                 set.GetTextFont(&text);
                 EXPECT_EQ(face(text), QStringLiteral("IPAMincho"));
                 EXPECT_EQ(drawnFace(face(text)), QStringLiteral("IPAMincho"))
                     << "the face picked is the face drawn";
                 // The font was changed, so Cancel asks; the second step agrees with the Enter
                 // key.
                 clickControl(sheet, IDCANCEL);
             },
             [](HWND) { uitest::pressKey(VK_RETURN); }});
}

TEST_F(OptionSheetTest, ALineWidthShowsAtOnceAndOkSavesIt)
{
    const int before = options().LineWidth;
    // Takes a width that differs from the stored one, 6 if that is 5 and 5 otherwise, so the
    // checks can't pass on the old value. Both lie within the list of 0 to 8.
    const int wanted = before == 5 ? 6 : 5;
    const int seen = command({[&](HWND sheet) {
        EXPECT_EQ(windowText(sheet), QStringLiteral("表示オプション"));
        // The sheet's Apply button serves as the reset button, so it carries another caption and
        // is enabled before any change is made.
        EXPECT_EQ(windowText(GetDlgItem(sheet, ID_APPLY_NOW)), QStringLiteral("初期化"));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        HWND page = showPage(sheet, kOther);
        EXPECT_EQ(SendDlgItemMessage(page, IDC_LINE, CB_GETCOUNT, 0, 0), 9) << "0 to 8 dots";
        // The list starts at 0 dots, so an entry's index is also its width.
        choose(page, IDC_LINE, wanted);
        EXPECT_EQ(view()->m_nLineWidth, wanted) << "the roster follows at once";
        keep(uitest::screenImage(sheet), QStringLiteral("options-other"));
        clickControl(sheet, IDOK);
        EXPECT_TRUE(dialogEnded(sheet));
    }});
    // The sheet alone: OK saves without asking.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(options().LineWidth, wanted);
    EXPECT_TRUE(savedLineWidthIs(wanted));
}

TEST_F(OptionSheetTest, TheOtherPagesMaximisedPreviewBoxIsStoredAndTheNextPreviewOpensMaximised)
{
    // The frame must not start out maximised, or its state after the preview would say nothing
    // about the option.
    ShowWindow(frame()->hwnd(), SW_RESTORE);
    const bool before = options().MaxPreview != 0;
    // The opposite value first, then the original one, so each pass makes a real change and the
    // ward ends with the setting it began with.
    for (const bool wanted : {!before, before}) {
        SCOPED_TRACE(wanted);
        command({[&](HWND sheet) {
            HWND page = showPage(sheet, kOther);
            // On opening, the box still shows the state the previous pass left, the reverse of
            // what this pass wants; the click then toggles it.
            EXPECT_EQ(IsDlgButtonChecked(page, IDC_MAXPREVIEW) == BST_CHECKED, !wanted);
            clickControl(page, IDC_MAXPREVIEW);
            clickControl(sheet, IDOK);
        }});
        EXPECT_EQ(options().MaxPreview != 0, wanted);
        // A new object filled from the file shows what was stored, not what the document holds in
        // memory.
        Owned<Options> reloaded(new Options(service()));
        service()->LoadObject(wardId, reloaded.p, kOptionsFileKind, QStringLiteral("Options.xml"),
                              QStringLiteral("Options"));
        EXPECT_EQ(reloaded->MaxPreview != 0, wanted) << "stored in the ward's options";
        frame()->runCommand(mesk5::ID_FILE_PRINT_PREVIEW);
        PreviewView* preview = PreviewView::of(*frame());
        ASSERT_TRUE(preview);
        EXPECT_EQ(bool(IsZoomed(frame()->hwnd())), wanted);
        preview->close();
        // Lets events left over from closing the preview run before the frame's state is judged.
        QCoreApplication::processEvents();
        // Leaving the preview has to take the maximising back, and the second pass relies on
        // starting from a frame that is not maximised.
        EXPECT_FALSE(IsZoomed(frame()->hwnd()));
    }
}

TEST_F(OptionSheetTest, CancelAsksAndBringsBackTheColoursTheRosterShowedBefore)
{
    // Taken before the sheet opens, as the preview repaints the roster while the sheet is still
    // up.
    const QRgb before = rosterCellPixel();
    const DWORD back = options().GetColorSet()->GetColor(ColorSet::Back);
    const int seen =
        command({[&](HWND sheet) {
                     HWND page = showPage(sheet, kDesign);
                     SendDlgItemMessage(page, IDC_BACK, CLRM_SETCOLOR, RGB(0, 255, 0), 1);
                     // Pure green reads the same whether red or blue stands in the low byte, so
                     // the Windows colour and the picture's can be compared: both are 0x00FF00
                     // once masked.
                     EXPECT_EQ(rosterCellPixel(), qRgb(0, 255, 0) & 0xFFFFFF) << "previewed";
                     clickControl(sheet, IDCANCEL); // asks; Cancel keeps the sheet
                     EXPECT_FALSE(dialogEnded(sheet));
                     // The second Cancel asks again, and this time the Enter key agrees to drop
                     // the changes.
                     clickControl(sheet, IDCANCEL);
                     EXPECT_TRUE(dialogEnded(sheet));
                 },
                 [](HWND) { uitest::pressKey(VK_ESCAPE); }, [](HWND) { uitest::pressKey(VK_RETURN); }});
    // The sheet and its two questions.
    EXPECT_EQ(seen, 3);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("設定が変更されましたが保存せずに終了しますか？"));
    // The stored colour and the painted one are checked separately, since bringing back the
    // options does not by itself prove that the view was told.
    EXPECT_EQ(options().GetColorSet()->GetColor(ColorSet::Back), back);
    EXPECT_EQ(rosterCellPixel(), before) << "the roster shows the old colours again";
}

TEST_F(OptionSheetTest, ResetAsksThenBringsEveryPageToTheDefaults)
{
    // Set in memory before the sheet opens, to a value in the list that is not the default, so
    // that both the refused and the accepted reset can be seen.
    options().LineWidth = 7;
    command({[&](HWND sheet) {
                 HWND page = showPage(sheet, kOther);
                 EXPECT_EQ(SendDlgItemMessage(page, IDC_LINE, CB_GETCURSEL, 0, 0), 7);
                 // The first question gets Escape, the second Enter, in the order of the steps
                 // queued below.
                 clickControl(sheet, ID_APPLY_NOW);
                 EXPECT_EQ(options().LineWidth, 7) << "the question's Cancel resets nothing";
                 clickControl(sheet, ID_APPLY_NOW);
                 EXPECT_EQ(options().LineWidth, 2);
                 EXPECT_EQ(SendDlgItemMessage(page, IDC_LINE, CB_GETCURSEL, 0, 0), 2) << "the page reloaded";
                 EXPECT_EQ(view()->m_nLineWidth, 2);
                 clickControl(sheet, IDOK);
             },
             [](HWND) { uitest::pressKey(VK_ESCAPE); }, [](HWND) { uitest::pressKey(VK_RETURN); }});
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("初期状態に戻します\nよろしいですか？"));
    // OK after the reset writes the default to the file, so the reset is not confined to the open
    // document.
    EXPECT_TRUE(savedLineWidthIs(2));
}

TEST_F(OptionSheetTest, OutOfListWidthsAndAZeroTimeAreStoredByTheirRules)
{
    // Beyond the list's last entry of 8, so no entry matches and the page has to fall back to one.
    options().LineWidth = 12;
    options().SumLineWidth = 12;
    command({[&](HWND sheet) {
        HWND page = showPage(sheet, kOther);
        EXPECT_EQ(SendDlgItemMessage(page, IDC_LINE, CB_GETCURSEL, 0, 0), 2);
        SetFocus(GetDlgItem(page, IDC_MINUTES));
        SendMessage(GetDlgItem(page, IDC_MINUTES), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"0"));
        clickControl(sheet, IDOK);
    }});
    // No width was picked by hand, yet OK stores the fallbacks: 12 becomes 2 for the line and 3
    // for the sum line.
    EXPECT_EQ(options().LineWidth, 2);
    EXPECT_EQ(options().SumLineWidth, 3);
    EXPECT_EQ(options().CancelTime, 0);
    // Entering 0 minutes also leaves this setting at 0, not just the time itself.
    EXPECT_EQ(options().InputCancel, 0);
}

TEST_F(OptionSheetTest, ATabStopPatternWithAGapIsRefusedAtTheEmptyList)
{
    CoDuties* duties = nullptr;
    ASSERT_TRUE(service()->GetDuties(&duties, 0));
    // The lists take a duty's id, not its position, and the saved pattern is compared with that id
    // below.
    const int duty = duties->GetItem(1)->GetID();
    command({[&](HWND sheet) {
        HWND page = showPage(sheet, kTabStop);
        clickControl(page, IDC_BYPATTERN);
        // Fills the first, second and fourth lists, ids 5001, 5002 and 5004, and leaves 5003 for
        // the gap. Each is emptied first, so duties stored earlier can't blur the pattern.
        for (int k : {0, 1, 3}) {
            SendDlgItemMessage(page, IDC_DUTY1 + k, DLM_RESETLIST, 0, 0);
            SendDlgItemMessage(page, IDC_DUTY1 + k, DLM_ADDDUTY, WPARAM(duty), 0);
        }
        SendDlgItemMessage(page, IDC_DUTY1 + 2, DLM_RESETLIST, 0, 0);
        clickControl(sheet, IDOK);
        EXPECT_FALSE(dialogEnded(sheet)) << "refused";
        std::vector<HWND> at;
        // If the control has no such object the vector stays empty, and the count below fails
        // instead of the test crashing.
        if (auto* info = windowObjectOf<CoErrorInfo>(GetDlgItem(page, IDC_TABINFO)))
            for (HWND b : info->balloonsOut())
                at.push_back(b);
        EXPECT_EQ(at.size(), 1u) << "one fault, at the third list";
        keep(uitest::screenImage(sheet), QStringLiteral("options-tabstop-gap"));
        // With the fourth list empty as well, the pattern is two filled lists followed by empty
        // ones, which is accepted: only an empty list with a filled one after it counts as a gap.
        SendDlgItemMessage(page, IDC_DUTY1 + 3, DLM_RESETLIST, 0, 0);
        clickControl(sheet, IDOK);
        EXPECT_TRUE(dialogEnded(sheet));
    }});
    EXPECT_EQ(options().TabStopType, 2);
    EXPECT_EQ(options().TabStopDuty[0], std::vector<std::int32_t>{duty});
    EXPECT_TRUE(options().TabStopDuty[3].empty());
}

TEST_F(OptionSheetTest, AReadOnlyWardOpensWithOkDisabledAndClosesWithoutAQuestion)
{
    // The fixture has already opened the ward for writing, so that run is ended before the ward is
    // opened again for reading.
    finish();
    startWithWard(true);
    const int seen = command({[&](HWND sheet) {
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDOK)));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, ID_APPLY_NOW)));
        // Every page may be looked at, none takes a change.
        for (const int k : {kDesign, kGroups, kWarnings, kOther, kCalc, kTabStop}) {
            // Names the page in a failure message, as the check itself is the same for each page.
            SCOPED_TRACE(k);
            vtest::expectLocked(showPage(sheet, k), {});
        }
        HWND page = showPage(sheet, kDesign);
        // Sent straight to the field, past the locked controls, to show that even then Cancel
        // finds nothing worth asking about.
        SendDlgItemMessage(page, IDC_BACK, CLRM_SETCOLOR, RGB(0, 0, 255), 1);
        clickControl(sheet, IDCANCEL);
        EXPECT_TRUE(dialogEnded(sheet));
    }});
    EXPECT_EQ(seen, 1);
}

TEST_F(OptionSheetTest, ADesignIsSavedUnderANameOverwrittenAndDeletedAfterAQuestion)
{
    // A reference to the document's own list, so later counts see what the dialogs added or
    // removed.
    ColorSets& designs = *doc()->m_pColorSets;
    const int count = designs.GetCount();
    const auto typeName = [](HWND dlg, const QString& name) {
        HWND edit = GetDlgItem(dlg, CoSaveDesignDlg::IDC_NAME);
        SetFocus(edit);
        // Selects the whole text, so that what is typed replaces the suggested name instead of
        // joining it.
        SendMessage(edit, EM_SETSEL, 0, -1);
        uitest::typeText(name);
    };
    // A new design under a new name; then a second save under that name on the new row is refused.
    command({[&](HWND sheet) {
                 HWND page = showPage(sheet, kDesign);
                 SendDlgItemMessage(page, IDC_BACK, CLRM_SETCOLOR, RGB(1, 2, 3), 1);
                 // The save dialog opens inside this click and its step runs to the end before the
                 // next line, so the page already shows the new name there.
                 clickControl(page, IDC_SAVE);
                 EXPECT_EQ(windowText(GetDlgItem(page, IDC_DESIGN)), QStringLiteral("病棟の色"));
                 // Opens the dialog a second time, answered by the third step.
                 clickControl(page, IDC_SAVE);
                 clickControl(sheet, IDOK);
             },
             [&](HWND dlg) {
                 EXPECT_EQ(windowText(dlg), QStringLiteral("デザインの保存"));
                 EXPECT_EQ(clippedLabels(dlg), std::vector<QString>{});
                 HWND grid = GetDlgItem(dlg, CoSaveDesignDlg::IDC_GRID);
                 EXPECT_EQ(SendMessage(grid, GRM_GETROWCOUNT), count + 1) << "the new entry";
                 // The new entry comes after the existing designs and is chosen at the start: with
                 // 5 designs there are 6 rows and the current one is row 5.
                 EXPECT_EQ(SendMessage(grid, GRM_GETCURROW), count);
                 EXPECT_EQ(windowText(GetDlgItem(dlg, CoSaveDesignDlg::IDC_NAME)),
                           QStringLiteral("新しいデザイン"));
                 // The new entry is not a stored design yet, so there is nothing to delete.
                 EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDesignDlg::IDC_DELETE)));
                 // The blanks around the name are typed on purpose; the design is later found
                 // under the name without them.
                 typeName(dlg, QStringLiteral("  病棟の色 "));
                 keep(uitest::screenImage(dlg), QStringLiteral("design-save"));
                 clickControl(dlg, IDOK);
                 EXPECT_TRUE(dialogEnded(dlg));
             },
             [&](HWND dlg) {
                 typeName(dlg, QStringLiteral("病棟の色"));
                 clickControl(dlg, IDOK);
                 EXPECT_FALSE(dialogEnded(dlg)) << "the name is taken";
                 typeName(dlg, QStringLiteral("   "));
                 clickControl(dlg, IDOK);
                 EXPECT_FALSE(dialogEnded(dlg)) << "blanks are no name";
                 clickControl(dlg, IDCANCEL);
                 EXPECT_TRUE(dialogEnded(dlg));
             }});
    // One more than before, so the refused names added nothing.
    ASSERT_EQ(designs.GetCount(), count + 1);
    const auto find = [&](const QString& name) -> ColorSet* {
        for (int i = 0; i < designs.GetCount(); ++i)
            if (auto* d = static_cast<ColorSet*>(designs.GetItem(i)); d->GetName() == name)
                return d;
        return nullptr;
    };
    ColorSet* saved = find(QStringLiteral("病棟の色"));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetColor(ColorSet::Back), RGB(1, 2, 3));
    EXPECT_EQ(options().ColorSetName, QStringLiteral("病棟の色"));
    // Kept because the id still identifies the design after it is overwritten, while its row has
    // to be looked up in each dialog.
    const int id = saved->GetID();

    // Overwritten from its own row: the entry keeps its id; then deleted after a question.
    command(
        {[&](HWND sheet) {
             HWND page = showPage(sheet, kDesign);
             SendDlgItemMessage(page, IDC_BACK, CLRM_SETCOLOR, RGB(4, 5, 6), 1);
             // Three saves open three dialogs: the first overwrites, the second has its deletion
             // refused, the third deletes. The two questions take steps of their own in between.
             clickControl(page, IDC_SAVE);
             clickControl(page, IDC_SAVE);
             clickControl(page, IDC_SAVE);
             clickControl(sheet, IDOK);
         },
         [&](HWND dlg) {
             HWND grid = GetDlgItem(dlg, CoSaveDesignDlg::IDC_GRID);
             int row = -1;
             for (int i = 0; i < designs.GetCount(); ++i)
                 if (designs.GetItem(i)->GetID() == id)
                     row = i;
             // Rows are in the order of the shared list, so the index found there chooses the row.
             SendMessage(grid, GRM_SETCURROW, WPARAM(row), 1);
             EXPECT_EQ(windowText(GetDlgItem(dlg, CoSaveDesignDlg::IDC_NAME)), QStringLiteral("病棟の色"));
             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, CoSaveDesignDlg::IDC_DELETE)));
             // The same name was refused on the new entry; on the design's own row it means
             // overwriting.
             clickControl(dlg, IDOK);
         },
         [&](HWND dlg) {
             HWND grid = GetDlgItem(dlg, CoSaveDesignDlg::IDC_GRID);
             // Any stored design will do here, as the question is answered with Escape.
             SendMessage(grid, GRM_SETCURROW, 0, 1);
             clickControl(dlg, CoSaveDesignDlg::IDC_DELETE); // the question's Cancel keeps it
             EXPECT_FALSE(dialogEnded(dlg));
             clickControl(dlg, IDCANCEL);
         },
         [](HWND) { uitest::pressKey(VK_ESCAPE); },
         [&](HWND dlg) {
             HWND grid = GetDlgItem(dlg, CoSaveDesignDlg::IDC_GRID);
             int row = -1;
             for (int i = 0; i < designs.GetCount(); ++i)
                 if (designs.GetItem(i)->GetID() == id)
                     row = i;
             ASSERT_GE(row, 0);
             // Checked before the deletion, the last moment the overwritten colour can be read
             // from the list.
             EXPECT_EQ(static_cast<ColorSet*>(designs.GetItem(row))->GetColor(ColorSet::Back), RGB(4, 5, 6))
                 << "overwritten under its own id";
             SendMessage(grid, GRM_SETCURROW, WPARAM(row), 1);
             clickControl(dlg, CoSaveDesignDlg::IDC_DELETE);
             // A confirmed deletion closes the dialog by itself, whereas the refused one above
             // left it open.
             EXPECT_TRUE(dialogEnded(dlg));
         },
         [](HWND) { uitest::pressKey(VK_RETURN); }});
    EXPECT_EQ(designs.GetCount(), count) << "deleted";
    EXPECT_EQ(find(QStringLiteral("病棟の色")), nullptr);
    // Loaded into a separate list, so the count comes from the file and not from the one in
    // memory.
    Owned<ColorSets> reloaded(new ColorSets(service()));
    service()->LoadObject(1, reloaded.p, kColorSetsFileKind, QStringLiteral("ColorSets.xml"),
                          QStringLiteral("ColorSets"));
    EXPECT_EQ(reloaded->GetCount(), count) << "and the file left it out";
}

TEST_F(OptionSheetTest, ADesignWhoseSaveFailedIsNotNamedByTheWard)
{
    ColorSets& designs = *doc()->m_pColorSets;
    const int count = designs.GetCount();
    const QString before = options().ColorSetName;
    command({[&](HWND sheet) {
                 HWND page = showPage(sheet, kDesign);
                 // Lives until the end of this step, and the save dialog opened by the next line
                 // runs within it, so its attempt to write falls under the fault.
                 vtest::NoFileWrites full;
                 clickControl(page, IDC_SAVE);
                 clickControl(sheet, IDCANCEL);
             },
             [&](HWND dlg) {
                 HWND edit = GetDlgItem(dlg, CoSaveDesignDlg::IDC_NAME);
                 SetFocus(edit);
                 SendMessage(edit, EM_SETSEL, 0, -1);
                 uitest::typeText(QStringLiteral("保存できない"));
                 clickControl(dlg, IDOK);
             },
             // The service tells of the failed save.
             [](HWND) { uitest::pressKey(VK_RETURN); }});
    ASSERT_FALSE(boxes.empty());
    // The design must not stay in memory after its file could not be written.
    EXPECT_EQ(designs.GetCount(), count) << "the list the wards share is as it was";
    EXPECT_EQ(options().ColorSetName, before) << "no name of a design that is in no list";
}

TEST_F(OptionSheetTest, TheViolationBoxesFollowTheirSwitchAndTheGroupMarksChooseTheGroupsShown)
{
    enum : int { IDC_VIEW = 1069, IDC_HINT = 1073, IDC_GROUPS = 1077 };
    // The switch starts on so that the hint box is enabled, and the hint starts off so that one
    // click has to turn it on.
    options().WarningView = 1;
    options().WarningHint = 0;
    // A copy, since the sheet changes the original while it is open.
    const std::vector<std::int32_t> shownBefore = options().DispGroup;
    command({[&](HWND sheet) {
        HWND page = showPage(sheet, kWarnings);
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_HINT)));
        clickControl(page, IDC_HINT);
        EXPECT_EQ(options().WarningHint, 1) << "written back at once";
        clickControl(page, IDC_VIEW);
        EXPECT_EQ(options().WarningView, 0);
        // The ids directly after the switch, 1070 to 1073, belong to the boxes that depend on it,
        // so they must stay consecutive.
        for (int id = IDC_VIEW + 1; id <= IDC_HINT; ++id)
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;

        // The groups page is another window, so the handle is fetched anew before its grid is
        // looked up.
        page = showPage(sheet, kGroups);
        HWND grid = GetDlgItem(page, IDC_GROUPS);
        const int rows = int(SendMessage(grid, GRM_GETROWCOUNT));
        // At least one set must be left unshown, or the row marked below would not exist.
        ASSERT_GT(rows, int(shownBefore.size())) << "every group set is listed";
        for (std::size_t i = 0; i < shownBefore.size(); ++i)
            EXPECT_EQ(SendMessage(grid, GRM_GETMARK, WPARAM(i)), 1) << "the shown sets first, marked";
        // The user marks the first set not shown yet.
        const int row = int(shownBefore.size());
        RECT r{};
        // Column 0 takes the click that sets the mark; its rectangle is in the grid's client
        // coordinates.
        SendMessage(grid, GRM_GETCELLRECT, MAKEWPARAM(WORD(row), 0), reinterpret_cast<LPARAM>(&r));
        uitest::click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_EQ(SendMessage(grid, GRM_GETMARK, WPARAM(row)), 1);
        clickControl(sheet, IDOK);
    }});
    EXPECT_EQ(options().DispGroup.size(), shownBefore.size() + 1);
    EXPECT_EQ(options().WarningView, 0);
    // Turning the switch off disables the hint box but keeps its value, so the 1 set earlier is
    // still stored.
    EXPECT_EQ(options().WarningHint, 1);
}

} // namespace

} // namespace optionsheettest
