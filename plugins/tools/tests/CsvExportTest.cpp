// The CSV export on the generated sample ward: the file read back by a CSV reader and compared
// cell by cell with the roster in each output style, the file's name and place, the file
// replaced whole, and the export after each save that was not vetoed.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"
#include "plugins/tools/Lupica/CoCsvTool.h"
#include "plugins/tools/tests/ToolFixture.h"

#include <QFileInfo>

#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace csvexporttest {

using namespace tooltest;
using Rows = std::vector<std::vector<QString>>;

namespace {

// A CSV reader: CR LF ends a record, a comma a field, double quotes may enclose a field.
Rows readCsv(const QString& text)
{
    Rows rows;
    std::vector<QString> row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += text[++i];
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.push_back(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    EXPECT_TRUE(row.empty() && field.isEmpty()) << "the last record ends with CR LF";
    return rows;
}

class CsvExportTest : public SampleWardTest
{
  protected:
    void SetUp() override
    {
        SampleWardTest::SetUp();
        openWard();
        tool.SetOwner(service.get());
        tool.enabled = true;
        tool.folder = outside.filePath(QStringLiteral("out"));
    }
    void TearDown() override { tool.Detach(); }

    QString csvPath() const
    {
        const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
        return tool.folder + QStringLiteral("/%1年%2月%3日%4.CSV")
                                 .arg(begin.Year)
                                 .arg(begin.Month, 2, 10, QChar(u'0'))
                                 .arg(begin.Day, 2, 10, QChar(u'0'))
                                 .arg(service->GetCurrentSection()->GetName());
    }
    Rows readBack() const
    {
        const QString text = fromUtf16Le(readFile(csvPath()));
        EXPECT_TRUE(text.startsWith(QChar(0xFEFF))) << "the byte-order mark comes first";
        return readCsv(text.mid(1));
    }

    // The roster as the file should show it, built from the service's cells.
    Rows expected(int style, bool name, bool code)
    {
        CoDuties* duties = nullptr;
        service->GetDuties(&duties, 0);
        const PackedDate begin = service->GetPeriodInfo(SPQ_BEGIN);
        Rows rows;
        for (int p = 0; p < service->GetStaffCount(); ++p) {
            CoStaff* staff = service->GetStaff(p);
            if (!staff || !staff->IsInSectionDuring(service->GetSectionId(), begin, service->GetPeriodInfo(SPQ_END)))
                continue;
            std::vector<QString> row;
            if (name)
                row.push_back(staff->GetNameAt(begin));
            if (code)
                row.push_back(staff->GetCode());
            for (int day = service->GetPeriodInfo(SPQ_FIRST); day <= service->GetPeriodInfo(SPQ_LAST); ++day) {
                CoRosterCell* cell = service->GetCell(day, p);
                const bool member = !cell->GetNonMember();
                const int id = !member ? 0 : cell->HasActual() ? cell->GetActual() : cell->GetDuty();
                const int look = !member ? 0 : cell->HasActual() ? 2 : cell->GetFixed() ? 1 : 0;
                auto* duty = static_cast<CoDuty*>(duties->GetByID(id));
                row.push_back(style == 1 ? duty->GetSymbol(look)
                              : style == 2 ? (id == 0 ? QString() : duty->GetName())
                                           : duty->GetCode());
            }
            row.push_back(QString()); // every field, the last too, is followed by a comma
            rows.push_back(row);
        }
        return rows;
    }

    CoCsvTool tool;
};

} // namespace

TEST_F(CsvExportTest, TheSampleWardReadsBackCellByCellInEachOutputStyle)
{
    // A fixed cell and an actual duty, so that every display style shows up.
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    const int first = service->GetPeriodInfo(SPQ_FIRST);
    service->GetCell(first, 0)->SetFixed(1);
    service->GetCell(first + 1, 1)->SetActual(duties->GetItem(2)->GetID());
    for (int i = 0; i < duties->GetCount(); ++i)
        static_cast<CoDuty*>(duties->GetItem(i))->SetCode(QStringLiteral("C%1").arg(i));

    const struct
    {
        const char* what;
        int style;
        bool name, code;
    } cases[] = {
        {"symbols with names", 1, true, false},
        {"duty names with names and codes", 2, true, true},
        {"duty codes alone", 3, false, false},
        {"symbols with codes", 1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tool.dutyStyle = c.style;
        tool.staffName = c.name;
        tool.staffCode = c.code;
        ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
        EXPECT_EQ(tool.status, QStringLiteral("出力ファイルは\n") + csvPath() + QStringLiteral("\nです。\n"));
        const Rows rows = readBack();
        const Rows want = expected(c.style, c.name, c.code);
        ASSERT_EQ(rows.size(), want.size());
        EXPECT_EQ(rows.size(), 30u) << "the sample's thirty staff";
        const int days = service->GetPeriodInfo(SPQ_LAST) - service->GetPeriodInfo(SPQ_FIRST) + 1;
        for (size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), size_t(days + (c.name ? 1 : 0) + (c.code ? 1 : 0) + 1)) << "line " << r;
            for (size_t f = 0; f < rows[r].size(); ++f)
                EXPECT_EQ(rows[r][f], want[r][f]) << "line " << r << " field " << f;
        }
    }
    // The marks differ from the planned look where the sample's duties draw them differently.
    EXPECT_FALSE(readBack().empty());
}

TEST_F(CsvExportTest, TheFileIsNamedAfterThePeriodAndTheWardAndStaysInTheFolder)
{
    EXPECT_EQ(csvexport::fileName(CoDate(2009, 4, 1).Pack(), QStringLiteral("東病棟")),
              QStringLiteral("2009年04月01日東病棟.CSV"));
    const struct
    {
        const char* what;
        const char* ward;
        const char* file;
    } cases[] = {
        {"a plain name", "西3", "2009年04月01日西3.CSV"},
        {"a separator", "a/b", "2009年04月01日a_b.CSV"},
        {"climbing out", "../../x", "2009年04月01日.._.._x.CSV"},
        {"a backslash", "..\\x", "2009年04月01日.._x.CSV"},
        {"control characters", "a\nb\tc", "2009年04月01日a_b_c.CSV"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvexport::fileName(CoDate(2009, 4, 1).Pack(), QString::fromUtf8(c.ward)), QString::fromUtf8(c.file))
            << c.what;

    // A ward whose name climbs out of the folder still writes into it.
    service->GetCurrentSection()->SetName(QStringLiteral("../escaped"));
    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    const QStringList written = QDir(tool.folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(".._escaped.CSV"))) << written[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("escaped.CSV"))));
}

TEST_F(CsvExportTest, AnOldFileIsReplacedWholeAndALinkIsNotFollowed)
{
    QDir().mkpath(tool.folder);
    {
        QFile old(csvPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
    }
    ASSERT_TRUE(tool.Export());
    const QByteArray bytes = readFile(csvPath());
    EXPECT_FALSE(bytes.contains("xx")) << "nothing of the old file is left behind";
    EXPECT_EQ(readBack().size(), 30u);
    EXPECT_EQ(QDir(tool.folder).entryList(QDir::Files), QStringList{QFileInfo(csvPath()).fileName()})
        << "no copy is left beside it";

    // A link in the file's place would lead the file elsewhere.
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.txt"));
    QFile(elsewhere).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::remove(csvPath()));
    ASSERT_TRUE(QFile::link(elsewhere, csvPath()));
    EXPECT_FALSE(tool.Export());
    EXPECT_TRUE(tool.status.startsWith(QStringLiteral("ファイルが作成できませんでした。\n") + csvPath()));
    EXPECT_EQ(QFileInfo(elsewhere).size(), 0);
}

TEST_F(CsvExportTest, AFolderThatCannotBeMadeIsReported)
{
    tool.folder = outside.filePath(QStringLiteral("missing/deeper"));
    EXPECT_FALSE(tool.Export());
    EXPECT_EQ(tool.status, QStringLiteral("フォルダが作成できませんでした。\n出力先の設定を確認してください。\n"));
}

TEST_F(CsvExportTest, EachSaveRewritesTheFileAndAFailureIsShownWithoutStoppingTheSave)
{
    tool.folder.clear();
    tool.Attach();
    EXPECT_EQ(tool.folder, dataFolder + QStringLiteral("/StandardCSV")) << "an empty folder becomes the default";

    ASSERT_TRUE(service->SaveWard(QString(), QString(), 1, 0));
    EXPECT_EQ(readBack().size(), 30u);
    EXPECT_TRUE(messages.shown.empty());

    // A read-only file of that name: the user is told, the save itself succeeds.
    ASSERT_TRUE(QFile::setPermissions(csvPath(), QFileDevice::ReadOwner));
    ASSERT_TRUE(service->SaveWard(QString(), QString(), 1, 0));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("ファイルが作成できませんでした。\n") + csvPath() +
                                          QStringLiteral("\nを開いている場合は閉じてからもう一度実行してください。\n"));
    EXPECT_EQ(messages.shown[0].style, 48u);
}

TEST_F(CsvExportTest, NothingIsWrittenWhenTheToolIsOffOrTheSaveWasVetoedOrNotASaveEnd)
{
    const struct
    {
        const char* what;
        bool enabled;
        int kind, stage;
        BOOL vetoed;
    } cases[] = {
        {"tool off", false, SEV_SAVE, SES_END, 0},
        {"vetoed", true, SEV_SAVE, SES_END, 1},
        {"save begins", true, SEV_SAVE, SES_BEGIN, 0},
        {"ward opened", true, SEV_OPEN, SES_END, 0},
    };
    for (const auto& c : cases) {
        tool.enabled = c.enabled;
        EXPECT_EQ(tool.OnScheduleEvent(c.kind, c.stage, c.vetoed, 0), 1) << c.what << ": never a veto";
        EXPECT_FALSE(QFileInfo::exists(tool.folder)) << c.what;
    }
    EXPECT_TRUE(messages.shown.empty());
    tool.enabled = true;
    EXPECT_EQ(tool.OnScheduleEvent(SEV_SAVE, SES_END, 0, 0), 1);
    EXPECT_TRUE(QFileInfo::exists(csvPath()));
}

TEST_F(CsvExportTest, TheSettingsAreStoredAsTextsInTheirOrderAndReadBack)
{
    tool.enabled = true;
    tool.staffName = false;
    tool.staffCode = true;
    tool.dutyStyle = 3;
    tool.folder = QStringLiteral("/tmp/出力");
    tool.SetModified(1);
    ASSERT_TRUE(service->SaveObject(wardId, &tool, DFK_TOOLS, QStringLiteral("ToolTest.xml"), QStringLiteral("Tool")));
    const QString file = fromUtf16Le(readFile(dataFolder + u'/' + service->GetCurrentSection()->GetFolder() +
                                              QStringLiteral("/ToolTest.xml")));
    qsizetype at = 0;
    for (const char* text : {"ＣＳＶ", "出力する", "スタッフ名", "出力しない", "スタッフコード", "出力する", "出力タイプ",
                             "コード", "出力フォルダ", "/tmp/出力", "CSV出力"}) {
        const qsizetype next = file.indexOf(QString::fromUtf8(text), at);
        ASSERT_GE(next, 0) << text << " in order";
        at = next + 1;
    }
    CoCsvTool loaded;
    loaded.SetOwner(service.get());
    ASSERT_TRUE(service->LoadObject(wardId, &loaded, DFK_TOOLS, QStringLiteral("ToolTest.xml"), QStringLiteral("Tool")));
    EXPECT_TRUE(loaded.enabled);
    EXPECT_FALSE(loaded.staffName);
    EXPECT_TRUE(loaded.staffCode);
    EXPECT_EQ(loaded.dutyStyle, 3);
    EXPECT_EQ(loaded.folder, QStringLiteral("/tmp/出力"));
    EXPECT_EQ(loaded.GetName(), QStringLiteral("CSV出力"));

    // Clone and CopyFrom carry the settings.
    CoItem* copy = nullptr;
    ASSERT_TRUE(loaded.Clone(&copy));
    CoItemPtr<CoCsvTool> clone(static_cast<CoCsvTool*>(copy));
    EXPECT_EQ(clone->dutyStyle, 3);
    EXPECT_EQ(clone->folder, loaded.folder);
    CoCsvTool other;
    EXPECT_TRUE(other.CopyFrom(clone.get()));
    EXPECT_TRUE(other.staffCode);
}

} // namespace csvexporttest
