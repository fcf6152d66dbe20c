// The font dialog driven as its user drives it: the stored font shown, a face, style and size
// chosen from the lists or typed, effects and colour, refusals, a hook hiding the colour.
#include "TestWindows.h"

#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/FontFaces.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Paint.h"
#include "platform/graphics/SysColors.h"
#include "platform/windows/Input.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <algorithm>
#include <map>

// A namespace of its own: the test files of an area compile together as one unit.
namespace fontdialogtest {

using namespace plat;

namespace {

// The height is in lfHeight's own convention: negative for a character height, positive for a cell
// height, 0 for none given. It is stored again after makeLogFont, so 20 stays a cell height of 20.
LogFont fontOf(const QString& face, LONG height, LONG weight = FW_NORMAL)
{
    LogFont lf = makeLogFont(face, -height, weight);
    lf.lfHeight = height;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    return lf;
}

QString faceOf(const LogFont& lf)
{
    return QString::fromUtf16(lf.lfFaceName);
}

void clickControl(HWND c)
{
    RECT r;
    GetClientRect(c, &r);
    // The client rectangle starts at 0, 0, so these halves are its centre.
    uitest::click(c, r.right / 2, r.bottom / 2);
}

void clickItem(HWND dlg, int list, const QString& item)
{
    HWND l = GetDlgItem(dlg, list);
    // Starting from -1 searches the whole list. A missing item gives a negative index, and the
    // ASSERT then leaves this helper but not the step that called it.
    const LRESULT i = SendMessage(l, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(item.utf16()));
    ASSERT_GE(i, 0) << item.toStdString();
    // Scrolls the item into view before its rectangle is taken; a click on a row outside the
    // list's window would hit nothing.
    SendMessage(l, LB_SETTOPINDEX, WPARAM(i), 0);
    RECT r;
    SendMessage(l, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
    uitest::click(l, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void typeInto(HWND dlg, int id, const QString& text)
{
    HWND e = GetDlgItem(dlg, id);
    SetFocus(e);
    // Selects the whole text so that typing replaces it. Typing an empty string would press no key
    // and leave the old text, hence Delete.
    SendMessage(e, EM_SETSEL, 0, -1);
    if (text.isEmpty())
        uitest::pressKey(VK_DELETE);
    else
        uitest::typeText(text);
}

QString selectedItem(HWND dlg, int list)
{
    const LRESULT i = SendDlgItemMessage(dlg, list, LB_GETCURSEL, 0, 0);
    // Without a selection LB_GETCURSEL answers a negative value, given here as an empty string.
    if (i < 0)
        return QString();
    char16_t buffer[128] = {};
    SendDlgItemMessage(dlg, list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
    return QString::fromUtf16(buffer);
}

class FontDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetFocus(nullptr);
        SetActiveWindow(nullptr);
        cf.hwndOwner = owner;
        // The dialog reads its starting font from lf and writes its answer back there, so tests
        // set lf before run and check it afterwards.
        cf.lpLogFont = &lf;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    }
    void TearDown() override { DestroyWindow(owner); }

    // The dialog's step first, then steps for the dialogs it opens.
    BOOL run(uitest::Step step, std::vector<uitest::Step> more = {})
    {
        // ChooseFont blocks until the dialog ends, so all steps are queued first. Each further
        // step serves a dialog opened on top, and the boxes are collected before the script goes
        // out of scope.
        uitest::ModalScript script;
        script.then(std::move(step));
        for (auto& m : more)
            script.then(std::move(m));
        const BOOL r = ChooseFont(&cf);
        boxes = script.messageBoxes();
        return r;
    }

    HWND owner = testwin::makeTopLevel(400, 300);
    // 16 pixels are 12 points at 96 dpi: 16 * 72 / 96.
    LogFont lf = fontOf(QStringLiteral("IPAPGothic"), -16, FW_BOLD);
    CHOOSEFONT cf;
    std::vector<MessageBoxParams> boxes;
};

} // namespace

TEST(FontFacesTest, ListTheInstalledFacesOnlyOnceInOrder)
{
    const std::vector<QString> faces = screenFontFaces();
    for (const char* face : {"IPAGothic", "IPAMincho"})
        EXPECT_NE(std::find(faces.begin(), faces.end(), QString::fromLatin1(face)), faces.end()) << face;
    // A face that is not installed would be drawn with a substitute, and drawnFace would then give
    // another name.
    for (const QString& face : faces)
        EXPECT_EQ(drawnFace(face), face) << face.toStdString() << ": not installed";
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    }));
    // is_sorted accepts equal neighbours, so duplicates need their own check. In a sorted list
    // they stand next to each other, and names that differ only in case count as equal.
    EXPECT_EQ(std::adjacent_find(faces.begin(), faces.end(),
                                 [](const QString& a, const QString& b) {
                                     return QString::compare(a, b, Qt::CaseInsensitive) == 0;
                                 }),
              faces.end());
    for (const QString& face : faces)
        EXPECT_FALSE(face.endsWith(u']')) << face.toStdString() << ": a foundry in the name";
}

// A font list opens on the face the font prints with, the other installed faces after it.
TEST(FontFacesTest, AFontsListStartsWithTheFaceItIsDrawnWith)
{
    const std::vector<QString> installed = screenFontFaces();
    // Known Japanese names map to their matching faces, while an unknown or empty name falls back
    // to IPAGothic.
    const struct
    {
        QString stored;
        QString first;
    } cases[] = {
        {QStringLiteral("MS UI Gothic"), QStringLiteral("IPAGothic")},
        {QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho")},
        {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")},
        {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Nowhere Sans"), QStringLiteral("IPAGothic")},
        {QString(), QStringLiteral("IPAGothic")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        std::vector<QString> faces = screenFontFacesFor(c.stored);
        ASSERT_FALSE(faces.empty());
        EXPECT_EQ(faces.front(), c.first);
        EXPECT_EQ(drawnFace(c.stored), faces.front()) << "the face that prints";
        // The rest must be the installed list in its own order with the first face taken out, so
        // that face is moved to the front and not listed twice. Each expected first face must
        // therefore be installed.
        std::vector<QString> rest(faces.begin() + 1, faces.end());
        std::vector<QString> others = installed;
        others.erase(std::find(others.begin(), others.end(), c.first));
        EXPECT_EQ(rest, others);
    }
}

// The locale's language chooses neither the faces that draw nor the names the lists show: the
// same program under C.UTF-8 and ja_JP.UTF-8 draws the same pixels with the same faces.
TEST(FontFacesTest, TheLocaleChoosesNeitherTheFacesNorTheirNames)
{
    // Collects what each child prints, by locale. Separate processes are used because the locale
    // is settled when a program starts.
    std::map<QString, QString> outputs;
    for (const char* lang : {"C.UTF-8", "ja_JP.UTF-8"}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LANG"), lang);
        // LC_ALL outranks LANG. Left in place, it would give both children the same locale, and
        // the comparison would prove nothing.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LANGUAGE"));
        // Lets the child run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts");
        QDir().mkpath(folder);
        // The argument ends in fonts_C.UTF-8.png for the first locale, so the two runs are given
        // different file names.
        child.start(
            QCoreApplication::applicationDirPath() + QStringLiteral("/font_child"),
            {folder + QStringLiteral("/fonts_") + QString::fromLatin1(lang) + QStringLiteral(".png")});
        // Also fails when the child could not be started at all.
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        outputs[lang] = QString::fromUtf8(child.readAllStandardOutput());
    }
    const QString c = outputs[QStringLiteral("C.UTF-8")];
    // Two empty outputs would be equal too, so known lines are looked for before the outputs are
    // compared.
    EXPECT_TRUE(c.contains(QStringLiteral("MS UI Gothic -> IPAGothic\n"))) << c.toStdString();
    EXPECT_TRUE(c.contains(QStringLiteral("face IPAPGothic\n"))) << c.toStdString();
    EXPECT_EQ(outputs[QStringLiteral("ja_JP.UTF-8")].toStdString(), c.toStdString());
}

TEST(FontFacesTest, AFamilySeveralFoundriesMakeIsListedOnceWithoutTheFoundry)
{
    // Both Noto entries become one name once the bracketed ending is cut. Only the last bracket
    // goes, so [Test] stays. Names starting with @ or a dot and the empty one are dropped, and
    // [ABCD] is kept whole because nothing stands before its bracket.
    const QStringList families{QStringLiteral("Noto Sans CJK JP [GOOG]"),
                               QStringLiteral("Noto Sans CJK JP [ADBO]"),
                               QStringLiteral("IPAGothic"),
                               QStringLiteral("Sans [Test] Family [FNDR]"),
                               QStringLiteral("@IPAGothic"),
                               QStringLiteral(".Hidden"),
                               QString(),
                               QStringLiteral("[ABCD]")};
    // The order ignores case: '[' (0x5B) comes before 'i' (0x69), though it would follow a capital
    // 'I' (0x49).
    const std::vector<QString> expected{QStringLiteral("[ABCD]"), QStringLiteral("IPAGothic"),
                                        QStringLiteral("Noto Sans CJK JP"),
                                        QStringLiteral("Sans [Test] Family")};
    EXPECT_EQ(detail::fontFaceList(families), expected);
}

TEST_F(FontDialogTest, ShowsTheStoredFontAndAnswersTheOneChosen)
{
    const BOOL r = run([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("フォント"));
        EXPECT_EQ(selectedItem(dlg, lst1), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(selectedItem(dlg, lst2), QStringLiteral("太字"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, edt3)), QStringLiteral("12")) << "16 pixels at 96 dpi";
        EXPECT_EQ(selectedItem(dlg, lst3), QStringLiteral("12"));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, chx1))) << "no effects asked for";
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, cmb4)));

        // Four letters in lower case are enough: the search ignores case, and the fourth letter
        // tells IPAMincho from IPAPMincho.
        typeInto(dlg, edt1, QStringLiteral("ipam"));
        EXPECT_EQ(selectedItem(dlg, lst1), QStringLiteral("IPAMincho")) << "found as it is typed";
        clickItem(dlg, lst1, QStringLiteral("IPAPMincho"));
        EXPECT_EQ(windowText(GetDlgItem(dlg, edt1)), QStringLiteral("IPAPMincho"));
        // Choosing the plain italic style also takes away the bold the font was stored with, as
        // the weight and type checks below confirm.
        clickItem(dlg, lst2, QStringLiteral("斜体"));
        typeInto(dlg, edt3, QStringLiteral("14"));
        EXPECT_EQ(selectedItem(dlg, lst3), QStringLiteral("14"));
        clickControl(GetDlgItem(dlg, IDOK));
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(faceOf(lf), QStringLiteral("IPAPMincho"));
    // 14 points are 14 * 96 / 72 = 18.67 pixels, rounded to 19, and negative because it is a
    // character height.
    EXPECT_EQ(lf.lfHeight, -19);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET) << "what the dialog does not show is kept";
    // iPointSize counts tenths of a point.
    EXPECT_EQ(cf.iPointSize, 140);
    EXPECT_EQ(cf.nFontType, SCREEN_FONTTYPE | ITALIC_FONTTYPE);
}

TEST_F(FontDialogTest, StoredSizesAndFacesAsTheWardsKeepThem)
{
    struct Case
    {
        const char* what;
        LogFont in;
        QString face; // shown, chosen and listed first: the face that draws the stored one
        // 12 pixels are 9 points, and 13 are 9.75, shown as 10. The cell height of 20 would be 15
        // points as a character height but shows 14, since a cell holds more than the character.
        // Height 0 leaves the box empty.
        QString size;
    } cases[] = {
        {"a stored Japanese face", fontOf(QStringLiteral("ＭＳ Ｐゴシック"), -12),
         QStringLiteral("IPAPGothic"), QStringLiteral("9")},
        {"a face not installed", fontOf(QStringLiteral("Nowhere Sans"), -13), QStringLiteral("IPAGothic"),
         QStringLiteral("10")},
        {"a cell height", fontOf(QStringLiteral("IPAGothic"), 20), QStringLiteral("IPAGothic"),
         QStringLiteral("14")},
        {"no height", fontOf(QStringLiteral("IPAGothic"), 0), QStringLiteral("IPAGothic"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // cf keeps pointing at lf, so assigning to it is enough to start each case from its own
        // font.
        lf = c.in;
        run([&](HWND dlg) {
            EXPECT_EQ(windowText(GetDlgItem(dlg, edt1)), c.face);
            EXPECT_EQ(selectedItem(dlg, lst1), c.face);
            EXPECT_EQ(SendDlgItemMessage(dlg, lst1, LB_GETCURSEL, 0, 0), 0) << "listed first";
            EXPECT_EQ(windowText(GetDlgItem(dlg, edt3)), c.size);
            uitest::pressKey(VK_ESCAPE);
        });
        // Compares the whole record, so a field altered on the way to Escape would show.
        EXPECT_EQ(lf, c.in) << "a cancelled dialog changes nothing";
    }
}

// The face a stored font is shown in is the face it draws with: taken as it is, the font answered
// draws the same pixels.
TEST_F(FontDialogTest, TheFaceShownForAStoredFontDrawsAsItDid)
{
    lf = fontOf(QStringLiteral("ＭＳ 明朝"), -16);
    // Copied because OK overwrites lf with the face shown.
    const LogFont stored = lf;
    const BOOL r = run([&](HWND dlg) {
        EXPECT_EQ(selectedItem(dlg, lst1), QStringLiteral("IPAMincho"));
        clickControl(GetDlgItem(dlg, IDOK));
    });
    ASSERT_TRUE(r);
    EXPECT_EQ(faceOf(lf), QStringLiteral("IPAMincho"));
    // Draws one fixed text, mixing Japanese and digits, on a fresh white bitmap, so that two
    // results can differ through the font alone.
    const auto drawn = [](const LogFont& font) {
        Bitmap bitmap(200, 24);
        Dc dc;
        dc.selectBitmap(bitmap);
        dc.fillRect(RECT{0, 0, 200, 24}, RGB(255, 255, 255));
        const Font f(font);
        dc.selectFont(f);
        dc.textOut(2, 2, QStringLiteral("勤務表 日勤 0123"));
        // A deep copy, since the bitmap it is taken from ends with this function.
        return bitmap.image().copy();
    };
    // The two records name different faces, yet the pixels must be equal.
    EXPECT_EQ(drawn(lf), drawn(stored));
}

TEST_F(FontDialogTest, WhatWasTypedWrongIsRefusedWithAMessageAndTheDialogStays)
{
    // The first flag puts nSizeMin and nSizeMax in force; the second has an unknown face name
    // refused.
    cf.Flags |= CF_LIMITSIZE | CF_FORCEFONTEXIST;
    cf.nSizeMin = 8;
    cf.nSizeMax = 12;
    // Return closes a message box. Five refusals are provoked below, three for the size and two
    // for the face, so five of these are queued.
    auto answer = [](HWND) { uitest::pressKey(VK_RETURN); };
    const BOOL r = run(
        [&](HWND dlg) {
            EXPECT_EQ(SendDlgItemMessage(dlg, lst3, LB_GETCOUNT, 0, 0), 5) << "8 to 12 points";
            // Text and zero share one message, while 20 is a number but lies above the limit of 12
            // and gets the range message.
            for (const char* size : {"abc", "0", "20"}) {
                typeInto(dlg, edt3, QString::fromLatin1(size));
                clickControl(GetDlgItem(dlg, IDOK));
                EXPECT_EQ(GetFocus(), GetDlgItem(dlg, edt3)) << size;
            }
            // A valid size goes in first, so that the next two refusals can only concern the face.
            typeInto(dlg, edt3, QStringLiteral("10.5"));
            typeInto(dlg, edt1, QStringLiteral("Nowhere Sans"));
            clickControl(GetDlgItem(dlg, IDOK));
            typeInto(dlg, edt1, QString());
            clickControl(GetDlgItem(dlg, IDOK));
            EXPECT_FALSE(dialogEnded(dlg));
            typeInto(dlg, edt1, QStringLiteral("IPAGothic"));
            clickControl(GetDlgItem(dlg, IDOK));
        },
        {answer, answer, answer, answer, answer});
    EXPECT_TRUE(r);
    std::vector<QString> texts;
    for (const MessageBoxParams& b : boxes)
        texts.push_back(b.text);
    // The order of the messages matters, as each belongs to one attempt above.
    EXPECT_EQ(
        texts,
        (std::vector<QString>{
            QStringLiteral("サイズは数値で指定してください。"),
            QStringLiteral("サイズは数値で指定してください。"),
            QStringLiteral("サイズは 8 から 12 ポイントの範囲で指定してください。"),
            QStringLiteral("このフォント名のフォントはありません。\nフォントの一覧から選んでください。"),
            QStringLiteral("フォント名を指定してください。"),
        }));
    EXPECT_EQ(cf.iPointSize, 105);
    // 10.5 points are exactly 14 pixels at 96 dpi: 10.5 * 96 / 72.
    EXPECT_EQ(lf.lfHeight, -14);
}

namespace {
UINT_PTR noColourHook(HWND dlg, UINT msg, WPARAM, LPARAM lParam)
{
    // At this message lParam carries the caller's CHOOSEFONT, through which the hook reaches
    // lCustData. The changes made here must still stand when the test's step looks at the dialog.
    if (msg == WM_INITDIALOG) {
        EXPECT_EQ(reinterpret_cast<CHOOSEFONT*>(lParam)->lCustData, 5);
        ShowWindow(GetDlgItem(dlg, cmb4), SW_HIDE);
        ShowWindow(GetDlgItem(dlg, stc4), SW_HIDE);
        SetWindowText(dlg, u"文字のフォント");
    }
    // Zero leaves the message to the dialog's own handling.
    return 0;
}
} // namespace

TEST_F(FontDialogTest, EffectsComeAndGoAndAHookHidesTheColour)
{
    cf.Flags |= CF_EFFECTS | CF_ENABLEHOOK;
    cf.lpfnHook = noColourHook;
    cf.lCustData = 5;
    cf.rgbColors = RGB(255, 0, 0);
    // Underline starts on and strikeout off, so one click on each box must swap them: the answer
    // has lfStrikeOut 1 and lfUnderline 0.
    lf.lfUnderline = 1;
    const BOOL r = run([&](HWND dlg) {
        EXPECT_EQ(windowText(dlg), QStringLiteral("文字のフォント"));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, chx1)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, cmb4)));
        EXPECT_EQ(IsDlgButtonChecked(dlg, chx2), BST_CHECKED);
        clickControl(GetDlgItem(dlg, chx1));
        clickControl(GetDlgItem(dlg, chx2));

        // The screen shows the sample in red, and no colour list.
        SetFocus(GetDlgItem(dlg, IDOK));
        const QImage screen = uitest::screenImage(dlg);
        RECT wr, sr, cr;
        GetWindowRect(dlg, &wr);
        GetWindowRect(GetDlgItem(dlg, stc5), &sr);
        int red = 0;
        // Both rectangles are in screen coordinates, and subtracting the dialog's corner gives the
        // position in the image.
        for (int y = sr.top; y < sr.bottom; ++y)
            for (int x = sr.left; x < sr.right; ++x)
                red += uitest::isInk(screen.pixel(x - wr.left, y - wr.top), qRgb(255, 0, 0),
                                     toQRgb(GetSysColor(COLOR_3DFACE)));
        // A low bound shows that red text is there without depending on the exact shape of the
        // letters.
        EXPECT_GT(red, 30);
        // A hidden control keeps its rectangle, so the place where the list would be can still be
        // sampled; it must show the bare dialog colour.
        GetWindowRect(GetDlgItem(dlg, cmb4), &cr);
        EXPECT_EQ(fromQRgb(screen.pixel(cr.left + 5 - wr.left, cr.top + 5 - wr.top)),
                  GetSysColor(COLOR_3DFACE));
        clickControl(GetDlgItem(dlg, IDOK));
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(lf.lfUnderline, 0);
    // Hiding the colour list must not lose the colour the caller passed in.
    EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
}

TEST_F(FontDialogTest, RefusesARecordItCannotUse)
{
    cf.lpLogFont = nullptr;
    // No script is queued here: the call has to fail before a dialog opens, since nothing would
    // close it.
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    // The font is put back so that the second failure can come only from a minimum of 12 above a
    // maximum of 8.
    cf.lpLogFont = &lf;
    cf.Flags |= CF_LIMITSIZE;
    cf.nSizeMin = 12;
    cf.nSizeMax = 8;
    EXPECT_FALSE(ChooseFont(&cf));
    EXPECT_EQ(CommDlgExtendedError(), CFERR_MAXLESSTHANMIN);
}

TEST_F(FontDialogTest, SizesAtTheEndsOfTheRangeAreTakenAndATenthBeyondIsRefused)
{
    struct Case
    {
        int min, max; // 0, 0: no limit asked for
        const char* typed;
        // The expected iPointSize, so "8" gives 80.
        int tenths; // 0: refused
        int listed; // sizes the list offers
    };
    // Each limit is tried with the value on it and one a tenth outside: 12 is taken and 12.1
    // refused. With equal limits a single size is left. Without limits the dialog still holds to 1
    // through 1638 points.
    const std::vector<Case> cases{
        {8, 12, "7.9", 0, 5},      {8, 12, "8", 80, 5},     {8, 12, "12", 120, 5}, {8, 12, "12.1", 0, 5},
        {10, 10, "10", 100, 1},    {10, 10, "9.9", 0, 1},   {0, 0, "0.9", 0, 16},  {0, 0, "1", 10, 16},
        {0, 0, "1638", 16380, 16}, {0, 0, "1638.1", 0, 16},
    };
    // Closes the message box that a refused size brings up; the font dialog itself is cancelled by
    // the step below.
    const auto cancel = [](HWND) { uitest::pressKey(VK_RETURN); };
    for (const Case& k : cases) {
        // Built afresh for each case, so that CF_LIMITSIZE does not carry over into the cases
        // without limits.
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | (k.min ? CF_LIMITSIZE : 0);
        cf.nSizeMin = k.min;
        cf.nSizeMax = k.max;
        // Reset so that an earlier case's answer cannot pass for this one's.
        cf.iPointSize = 0;
        const BOOL r = run(
            [&](HWND dlg) {
                EXPECT_EQ(SendDlgItemMessage(dlg, lst3, LB_GETCOUNT, 0, 0), k.listed) << k.typed;
                typeInto(dlg, edt3, QString::fromLatin1(k.typed));
                clickControl(GetDlgItem(dlg, IDOK));
                // After a refusal the dialog is still open and would never return, so it is
                // cancelled, which also makes ChooseFont answer false.
                if (k.tenths == 0) {
                    EXPECT_FALSE(dialogEnded(dlg)) << k.typed;
                    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, edt3)) << k.typed;
                    clickControl(GetDlgItem(dlg, IDCANCEL));
                }
            },
            k.tenths ? std::vector<uitest::Step>{} : std::vector<uitest::Step>{cancel});
        // An accepted size must bring no message box, so no further step is queued for it; a
        // refused one brings exactly one.
        EXPECT_EQ(r, k.tenths != 0) << k.typed;
        EXPECT_EQ(boxes.size(), k.tenths ? 0u : 1u) << k.typed;
        if (k.tenths) {
            EXPECT_EQ(cf.iPointSize, k.tenths) << k.typed;
        }
    }
}

} // namespace fontdialogtest
