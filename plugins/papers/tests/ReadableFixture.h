#pragma once
// The roster sheet as a ward manager meets its check of what can be read: a ward of twelve staff
// and three duties, the paper's printer set up as ファイル > プリンタの設定 sets it, the rows
// page's values typed and OK pressed, and print and preview jobs prepared.
#include "core/controls/ControlRegistry.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/SysColors.h"
#include "platform/tests/PrintingFixture.h"
#include "plugins/papers/tests/SettingsScript.h"
#include "plugins/papers/tests/SheetFixture.h"
#include "testing/UiScript.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace sheettest {

// ファイル > プリンタの設定: the paper and its orientation chosen, OK.
inline void setUpPrinter(CoPaper& paper, short orientation, const QString& paperName = QStringLiteral("A4"))
{
    uitest::ModalScript script;
    script.then([&](HWND dialog) {
        HWND papers = GetDlgItem(dialog, kPdPaper);
        SendMessage(papers, CB_SETCURSEL,
                    WPARAM(SendMessage(papers, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(paperName.utf16()))));
        SendMessage(GetDlgItem(dialog, orientation == DMORIENT_LANDSCAPE ? kPdLandscape : kPdPortrait),
                    BM_CLICK);
        SendMessage(GetDlgItem(dialog, IDOK), BM_CLICK);
    });
    ASSERT_EQ(paper.PrinterSetup(), 1);
}

// The staff count a text advises: "… N 以下 …"; nothing when it names none.
inline std::optional<int> advisedStaffs(const QString& text)
{
    const auto match = QRegularExpression(QStringLiteral("(\\d+) 以下")).match(text);
    return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
}

class ReadableSheetTest : public printtest::PrintingTest
{
  protected:
    static constexpr int kDay = 3, kEvening = 4, kNight = 5;
    static constexpr int kWordingPage = 0, kRowsPage = 3;

    void SetUp() override
    {
        PrintingTest::SetUp();
        ReleaseCapture();
        ctl::registerSharedControls(&ward);
        ctl::setControlService(&ward);
        ward.duty(kDay, u"日勤", u"日").duty(kEvening, u"準夜", u"準").duty(kNight, u"深夜", u"深");
        for (int i = 0; i < 12; ++i)
            ward.staff(10 + i, QStringLiteral("職員%1").arg(i + 1));
    }
    void TearDown() override
    {
        ctl::setControlService(nullptr);
        PrintingTest::TearDown();
    }

    void addDaySums(int count)
    {
        for (int i = 0; i < count; ++i)
            addSum(paper->daySums(), QStringLiteral("縦計%1").arg(paper->daySums().GetCount() + 1), {kDay})
                .SetIsUse(1);
    }
    void setUpPrinter(short orientation, const QString& paperName = QStringLiteral("A4"))
    {
        sheettest::setUpPrinter(*paper, orientation, paperName);
    }
    // The settings opened, `work` done on them and OK pressed. Answers the balloons of the page
    // OK turned to when it was refused (the sheet is then cancelled), none when the sheet took
    // the values. The refusal stands at the field that puts it right: a footer line or the name
    // width it advises on the wording page, else the staff count on the rows page; the focus
    // there, the balloon's tip on it, the balloon inside the work area.
    std::vector<QString> confirm(const std::function<void(HWND sheet)>& work)
    {
        std::vector<QString> shown;
        uitest::ModalScript script;
        script.then([&](HWND sheet) {
            work(sheet);
            clickItem(sheet, IDOK);
            if (dialogEnded(sheet))
                return;
            shown = balloons(shownPage(sheet));
            EXPECT_FALSE(shown.empty()) << "OK refused with nothing said";
            const QString first = shown.empty() ? QString() : shown[0];
            int page = kRowsPage, field = CoPaperGyou::IDC_PAGESTAFFS;
            if (first.contains(QStringLiteral("「文言」でフッター上段")))
                page = kWordingPage, field = CoPaperMongen::IDC_FOOTUP;
            else if (first.contains(QStringLiteral("「文言」でフッター下段")))
                page = kWordingPage, field = CoPaperMongen::IDC_FOOTDN;
            else if (first.contains(QStringLiteral("「文言」で、スタッフ名の幅")))
                page = kWordingPage, field = CoPaperMongen::IDC_STAFFCHARS;
            EXPECT_EQ(shownPage(sheet), pageOf(sheet, page)) << "refused on another page than " << page;
            HWND at = GetDlgItem(pageOf(sheet, page), field);
            EXPECT_EQ(GetFocus(), at) << "the focus elsewhere than at field " << field;
            const std::vector<HWND> out = balloonWindows(shownPage(sheet));
            if (!out.empty()) {
                RECT b{}, f{}, work{};
                GetWindowRect(out[0], &b);
                GetWindowRect(at, &f);
                SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
                EXPECT_TRUE(b.bottom == f.top || b.top == f.bottom || b.right == f.left || b.left == f.right)
                    << "the balloon does not stand at field " << field;
                EXPECT_TRUE(b.left >= work.left && b.top >= work.top && b.right <= work.right &&
                            b.bottom <= work.bottom)
                    << "the balloon runs off the screen";
            }
            ward.messageAnswer = IDOK; // drop the changes
            clickItem(sheet, IDCANCEL);
        });
        paper->EditSettings();
        EXPECT_EQ(script.dialogsSeen(), 1);
        return shown;
    }
    // The rows page with those staff a page and top and bottom margins, then OK, as confirm.
    std::vector<QString> settle(int pageStaffs, int topBottom = 5)
    {
        return confirm([&](HWND sheet) {
            clickTab(sheet, kRowsPage);
            HWND rows = shownPage(sheet);
            typeInto(rows, CoPaperGyou::IDC_TOP, QString::number(topBottom));
            typeInto(rows, CoPaperGyou::IDC_BOTTOM, QString::number(topBottom));
            typeInto(rows, CoPaperGyou::IDC_PAGESTAFFS, QString::number(pageStaffs));
        });
    }
    // A print or preview job prepared on the paper; the messages it gave are added to `told`.
    bool prints(bool preview, std::vector<QString>* told = nullptr)
    {
        ward.messages.clear();
        SheetContext job;
        job.preview = preview;
        uitest::ModalScript noDialog;
        const BOOL prepared = paper->PreparePrinting(&job);
        for (const auto& m : ward.messages)
            if (told)
                told->push_back(m.text);
        return prepared == 1;
    }

    SheetWard ward; // May 2024
    PaperPtr paper = sheet(ward);
};

} // namespace sheettest
