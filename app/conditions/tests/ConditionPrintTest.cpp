// The condition window's printing: the paper reads the rows as the list shows them and the print
// command writes them on the PDF file printer.
#include "ConditionWindowFixture.h"

#include "app/shell/Mesk5App.h"
#include "core/model/CoDate.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/framework/PrintJob.h"
#include "platform/printing/PrintDlg.h"
#include "platform/printing/Printers.h"
#include "platform/tests/PrintingFixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace condwintest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionprinttest {
namespace {

// Sends the file printer's output to a temporary folder for the length of one test and puts both
// printing settings back afterwards.
class PrintTest : public ConditionTest
{
  protected:
    void SetUp() override
    {
        ConditionTest::SetUp();
        ASSERT_TRUE(output.isValid());
        detail::setSystemPrintersShown(false);
        setFileOutputFolder(output.path());
    }
    void TearDown() override
    {
        // These settings are made through free functions, not kept in the fixture, so without this
        // step they would carry over into the next test.
        detail::setSystemPrintersShown(true);
        setFileOutputFolder(QString());
        ConditionTest::TearDown();
    }
    // Deleted with its contents when the fixture is destroyed, which is after TearDown has
    // withdrawn the folder from the printer.
    QTemporaryDir output;
};

TEST_F(PrintTest, PaperReadsTheRowsAsTheListShowsThem)
{
    startWithWard();
    addFakeKind();
    addFakeItems(2);
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    CConditionView* v = view();
    ASSERT_NE(v->paper(), nullptr);
    // The cast gives the address of the view's ConditionListRows base, so this proves that the
    // paper reads from the view itself.
    EXPECT_EQ(v->paper()->rows(), static_cast<ConditionListRows*>(v));
    EXPECT_TRUE(v->showsTemplate());
    clickRow(setRow(kFakeKind));
    // Collapses the set, so the view's row count must shrink together with the list's.
    key(VK_LEFT);
    EXPECT_EQ(v->rowCount(), rowCount());
    int flags = 0;
    CoConditionSet* set = nullptr;
    CoConditionItem* item = nullptr;
    ASSERT_TRUE(v->locate(setRow(kFakeKind), &flags, &set, &item));
    EXPECT_EQ(flags, CRF_SET | CRF_COLLAPSED);
    EXPECT_EQ(set, templates()->GetByID(kFakeKind));
    EXPECT_EQ(item, nullptr);
    ASSERT_TRUE(v->locate(itemRow(templates()->GetItem(0)->GetID(), 0), &flags, &set, &item));
    // Masked, because an item row can carry first and last flags as well.
    EXPECT_EQ(flags & CRF_ITEM, CRF_ITEM);
    EXPECT_EQ(item, static_cast<CoCollection*>(templates()->GetItem(0))->GetItem(0));
    // Rows count from 0, so rowCount() is one past the last.
    EXPECT_FALSE(v->locate(rowCount(), &flags, &set, &item));
    run(ID_COND_SCHEDULE);
    EXPECT_FALSE(v->showsTemplate());
}

TEST_F(PrintTest, PrintCommandWritesTheListOnThePdfPrinter)
{
    startWithWard();
    openWindow();
    doc()->SetMode(CConditionDocument::ModeTemplate);
    EXPECT_TRUE(enabled(ID_COND_PRINT));
    uitest::ModalScript script;
    // Queued before the command runs, since a modal dialog would hold up run() until a step
    // answers it.
    script.then(printtest::printOnFilePrinter);
    script.pressKey(VK_RETURN);
    run(ID_COND_PRINT);
    const QString file = lastPrintedFile();
    const CoDate begin = CoDate::FromPacked(service()->GetBeginDate());
    // A width of 2 pads with a space, not a zero: April 2024 gives "2024年 4月".
    EXPECT_TRUE(file.endsWith(QStringLiteral("条件一覧 %1年%2月.pdf").arg(begin.Year, 4).arg(begin.Month, 2)))
        << file.toStdString();
    EXPECT_TRUE(file.startsWith(output.path()));
    // QFile reports size 0 for a file that does not exist, so this also fails when nothing was
    // written.
    EXPECT_GT(QFile(file).size(), 0);
}

} // namespace
} // namespace conditionprinttest
} // namespace condwintest
