// The CSV export on the generated sample ward: the file read back by a CSV reader and compared
// cell by cell with the roster in each output style, the file's name and place, the file
// replaced whole, and the export after each save that was not vetoed.
#include "core/interfaces/CoDataFiles.h"
#include "core/model/CoDuty.h"
#include "core/model/CoRosterCell.h"
#include "core/model/CoStaff.h"
#include "platform/system/File.h"
#include "platform/system/SysError.h"
#include "plugins/tools/Lupica/CoCsvTool.h"
#include "plugins/tools/tests/ToolFixture.h"
#include "testing/OtherUser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <optional>
#include <string_view>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include <algorithm>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace csvexporttest {

using namespace tooltest;
using Rows = std::vector<std::vector<QString>>;

namespace {

// A CSV reader: CR LF ends a record, a comma a field, double quotes may enclose a field.
Rows readCsv(const QString& text)
{
    // Walks the text once, keeping a single state: inside or outside quotes. The input "a""b",c
    // with CR LF after it gives one row of two fields, a"b and c. Inside quotes commas and line
    // breaks are plain text.
    Rows rows;
    std::vector<QString> row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // A doubled quote stands for one quote and does not close the field, so it has to be
            // tested before the single closing quote. The bound check keeps a quote at the very
            // end of the text from looking past it.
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
            // The comma pushes the field before it, so the last field of a record is pushed here.
            // A record that ends with a comma therefore yields an empty last field, which
            // expected() also counts on.
            row.push_back(field);
            rows.push_back(row);
            row.clear();
            field.clear();
            ++i;
        } else {
            // A CR or LF standing alone outside quotes lands here as part of the field. A line
            // ended by LF only is then run together with the next one, and the comparison of rows
            // fails.
            field += c;
        }
    }
    // Text left over after the loop means the last CR LF is missing; that record is not added to
    // the rows. It is an EXPECT since an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(row.empty() && field.isEmpty()) << "the last record ends with CR LF";
    return rows;
}

// The file as Python's csv module reads it, a reader that common CSV tools agree with.
Rows readWithStandardReader(const QString& path)
{
    // The utf-16 codec takes the byte order from the mark at the start and drops it. newline=''
    // keeps CR LF inside quoted fields as written, and strict makes malformed quoting raise an
    // error, which ends Python with a nonzero code.
    const QString script = QStringLiteral("import csv, json, sys\n"
                                          "with open(sys.argv[1], encoding='utf-16', newline='') as f:\n"
                                          "    json.dump(list(csv.reader(f, strict=True)), sys.stdout)\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // Waits without a time limit. The call is also false when python3 could not be started, so a
    // machine without it fails here and not with a puzzling empty table.
    EXPECT_TRUE(python.waitForFinished(-1));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    Rows rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        rows.emplace_back();
        for (const QJsonValue& field : row.toArray())
            rows.back().push_back(field.toString());
    }
    return rows;
}

// The child's exit code for a failed setup. It must differ from 0, with which a finished export
// ends, whether the export succeeded or not.
constexpr int kChildNotSetUp = 3;

// Runs the export in a child process once `prepare` has set the child up: the status it tells,
// or nothing when the child died or could not be set up (then `notSetUp` says so).
std::optional<QString> exportInChild(CoCsvTool& tool, const std::function<bool()>& prepare,
                                     bool* notSetUp = nullptr)
{
    // The child works on its own copy of the tool, so the status it sets is not seen in the
    // parent's tool. The pipe carries that text back as UTF-8, and the exit code tells how the
    // child ended.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        if (!prepare())
            _exit(kChildNotSetUp);
        tool.Export();
        const QByteArray status = tool.status.toUtf8();
        (void)!write(pipeFds[1], status.constData(), size_t(status.size()));
        // _exit leaves at once, without returning into the test framework or running the
        // destructors and exit handlers copied from the parent, which could clean up folders the
        // parent still uses.
        _exit(0);
    }
    // The parent has to give up its own writing end. While it is open the read loop below would
    // never see the end of the pipe, even after the child is gone.
    close(pipeFds[1]);
    QByteArray status;
    char buffer[512];
    // Reads to the end before waiting for the child. The other way round, a child whose status
    // filled the pipe would wait for a reader while the parent waited for the child.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        status.append(buffer, n);
    close(pipeFds[0]);
    int code = 0;
    waitpid(pid, &code, 0);
    // A child killed by a signal has not exited, so it gives false here and no status below. That
    // lets a caller tell a setup that failed from an export that was cut off.
    if (notSetUp)
        *notSetUp = WIFEXITED(code) && WEXITSTATUS(code) == kChildNotSetUp;
    if (!WIFEXITED(code) || WEXITSTATUS(code) != 0)
        return std::nullopt;
    return QString::fromUtf8(status);
}

bool writeText(const char* path, const QByteArray& text)
{
    // Opened without O_CREAT, as the files under /proc are there already. The text goes out in one
    // write and anything shorter counts as failure, since the kernel takes an id map in a single
    // write.
    const int fd = open(path, O_WRONLY);
    const bool ok = fd >= 0 && write(fd, text.constData(), size_t(text.size())) == text.size();
    if (fd >= 0)
        close(fd);
    return ok;
}

// In the child: the folder becomes a small file system of its own, filled up to the last byte.
bool fillUp(const QString& folder)
{
    // The ids are read before unshare, because inside the new namespace they show as unmapped
    // until the maps are written. For user 1000 the map is "0 1000 1": the namespace's user 0 is
    // user 1000 outside, for one id.
    const QByteArray uid = QByteArray::number(getuid()), gid = QByteArray::number(getgid());
    // The order matters: the process needs its new user namespace before it may mount, and without
    // privileges the kernel accepts a group map only once setgroups is denied.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + uid + " 1") || !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
        return false;
    // Makes the mounts of this namespace private, so that the small file system mounted next does
    // not spread to the rest of the machine. It goes away with the child.
    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    const QByteArray native = folder.toLocal8Bit();
    if (mount("tmpfs", native.constData(), "tmpfs", 0, "size=64k") != 0)
        return false;
    // The filler is written in blocks until a write yields nothing. A block that fits only in part
    // still returns a positive count, and the loop goes on to the write that fails.
    const int fd = open((native + "/filler").constData(), O_WRONLY | O_CREAT, 0600);
    const QByteArray block(1024, 'x');
    while (fd >= 0 && write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    // One more byte must be refused, and for lack of space. Any other error would let the test
    // check the wrong cause, so it makes the setup count as failed.
    const bool full = fd >= 0 && write(fd, "x", 1) < 0 && errno == ENOSPC;
    if (fd >= 0)
        close(fd);
    return full;
}

// In the child: no longer the superuser, whom no folder refuses.
bool unprivileged()
{
    // The group is given up before the user, since a process that is no longer the superuser may
    // not change its group. A process that is not the superuser to begin with passes unchanged.
    return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
}

// Gives each test the sample ward open and a tool that is switched on, owned by the service and
// pointed at a folder outside the data folder. The folder itself is not made here; the export
// makes it.
class CsvExportTest : public SampleWardTest
{
  protected:
    void SetUp() override
    {
        // The base comes first, as the service and the temporary folders used below are its
        // members. The folder is confirmed after it is set; a test that exports to another folder
        // outside the data folder has to confirm again.
        SampleWardTest::SetUp();
        openWard();
        tool.SetOwner(service.get());
        tool.enabled = true;
        tool.folder = outside.filePath(QStringLiteral("out"));
        ASSERT_TRUE(tool.ConfirmFolder());
        // The children that stand in for this user without the superuser's rights read it too.
        const QString store = settings.filePath(QStringLiteral("Registry.json"));
        const auto readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther;
        ASSERT_TRUE(QFile::setPermissions(store, readable));
    }
    void TearDown() override
    {
        // The tool is detached before the base tears down, while the service it was given as owner
        // is still the one in use.
        tool.Detach();
        SampleWardTest::TearDown();
    }

    QString csvPath() const
    {
        // Built from the tool's folder and the ward's name at the time of the call, with month and
        // day padded to two digits: 2009年04月01日. The ward's name goes in as it is, so for a name
        // with separators this is not the path the export uses.
        const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
        return tool.folder + QStringLiteral("/%1年%2月%3日%4.CSV")
                                 .arg(begin.Year)
                                 .arg(begin.Month, 2, 10, QChar(u'0'))
                                 .arg(begin.Day, 2, 10, QChar(u'0'))
                                 .arg(service->GetCurrentSection()->GetName());
    }
    Rows readBack() const
    {
        // The mark is cut off before parsing, or it would become the first character of the first
        // field and keep a quote there from being the field's first character.
        const QString text = fromUtf16Le(readFile(csvPath()));
        EXPECT_TRUE(text.startsWith(QChar(0xFEFF))) << "the byte-order mark comes first";
        return readCsv(text.mid(1));
    }

    // The roster as the file should show it, built from the service's cells.
    Rows expected(int style, bool name, bool code)
    {
        // Rebuilds the table without the tool's own code. Days run from SPQ_FIRST to SPQ_LAST, and
        // a cell is found by the day and the position in the staff order, not by the staff
        // member's ID.
        CoDuties* duties = nullptr;
        service->GetDuties(&duties, 0);
        const PackedDate begin = service->GetPeriodInfo(SPQ_BEGIN);
        Rows rows;
        for (int p = 0; p < service->GetStaffCount(); ++p) {
            // An empty place in the order and a staff member outside the ward for the whole period
            // give no row. Row numbers can therefore fall behind positions in the order.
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
                // The actual duty wins over the planned one, and a day outside the ward counts as
                // duty 0 with look 0. A cell both fixed and with an actual duty gets look 2, not
                // 1.
                const int id = !member ? 0 : cell->HasActual() ? cell->GetActual() : cell->GetDuty();
                const int look = !member ? 0 : cell->HasActual() ? 2 : cell->GetFixed() ? 1 : 0;
                auto* duty = static_cast<CoDuty*>(duties->GetByID(id));
                // Only the name style leaves duty 0 blank. Symbols and codes are taken from the
                // duty even for ID 0, so the duties must hold an entry for it.
                row.push_back(style == 1 ? duty->GetSymbol(look)
                              : style == 2 ? (id == 0 ? QString() : duty->GetName())
                                           : duty->GetCode());
            }
            row.push_back(QString()); // every field, the last too, is followed by a comma
            rows.push_back(row);
        }
        return rows;
    }

    // A member of the test object, which the framework makes anew for each test, so settings
    // changed in one test do not reach the next.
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
    // A code made from the duty's position, C0, C1 and so on, gives each duty a text of its own.
    // In the code style a cell showing the wrong duty is then noticed.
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
    // The same tool exports to the same path in each round, so every style but the first also
    // replaces the file of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tool.dutyStyle = c.style;
        tool.staffName = c.name;
        tool.staffCode = c.code;
        ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
        EXPECT_EQ(tool.status, QStringLiteral("出力ファイルは\n") + csvPath() + QStringLiteral("\nです。\n"));
        const Rows rows = readBack();
        const Rows want = expected(c.style, c.name, c.code);
        // The sizes are asserted, not merely expected, because the loops below index both tables
        // with the same numbers.
        ASSERT_EQ(rows.size(), want.size());
        EXPECT_EQ(rows.size(), 30u) << "the sample's thirty staff";
        const int days = service->GetPeriodInfo(SPQ_LAST) - service->GetPeriodInfo(SPQ_FIRST) + 1;
        for (size_t r = 0; r < rows.size(); ++r) {
            // One field for each day, one each for name and code when chosen, and the empty one
            // after the last comma. A period of 30 days with both name and code gives 33.
            ASSERT_EQ(rows[r].size(), size_t(days + (c.name ? 1 : 0) + (c.code ? 1 : 0) + 1)) << "line " << r;
            for (size_t f = 0; f < rows[r].size(); ++f)
                EXPECT_EQ(rows[r][f], want[r][f]) << "line " << r << " field " << f;
        }
    }
    // The marks differ from the planned look where the sample's duties draw them differently.
    EXPECT_FALSE(readBack().empty());
}

TEST_F(CsvExportTest, FieldsWithCommasQuotesAndLineBreaksReadBackWholeAndOthersStayAsTheyWere)
{
    const PackedDate begin = service->GetPeriodInfo(SPQ_BEGIN);
    const int first = service->GetPeriodInfo(SPQ_FIRST);
    const char* names[] = {"青木,\"A\"", "\"引用\"", "改\r\n行", "末尾\n"};
    // The names are set on the history entry valid on the first day, the day whose name expected()
    // asks for. Between them they hold a comma, quotes, a CR LF pair and a lone LF at the end of
    // the field.
    for (int p = 0; p < 4; ++p)
        service->GetStaff(p)->GetHistoryAt(begin)->SetName(QString::fromUtf8(names[p]));
    service->GetStaff(4)->SetCode(QStringLiteral("C,7"));
    // A fixed look of its own for one cell's duty, so that a day's field needs quotes too.
    CoDuties* duties = nullptr;
    service->GetDuties(&duties, 0);
    CoRosterCell* cell = service->GetCell(first, 5);
    // Symbol 1 is the look of a fixed cell, which is why the cell is fixed next. The symbol
    // belongs to the duty, so other fixed cells of the same duty show it too.
    static_cast<CoDuty*>(duties->GetByID(cell->GetDuty()))->SetSymbol(1, QStringLiteral("日,\"F\""));
    cell->SetFixed(1);
    tool.staffName = true;
    tool.staffCode = true;

    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    const Rows want = expected(1, true, true);
    // Read by Python and not by readCsv, so a misreading of the quoting rules shared by this
    // file's reader and the export would still come out.
    const Rows rows = readWithStandardReader(csvPath());
    ASSERT_EQ(rows.size(), want.size());
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], want[r]) << "line " << r;
    EXPECT_EQ(rows[0][0], QString::fromUtf8(names[0]));
    // Field 2 is the first day, after the name and the code. Row 5 is the staff member at position
    // 5, as nobody before him is left out.
    EXPECT_EQ(rows[5][2], QStringLiteral("日,\"F\""));

    // A line without such a field is written as before: its fields joined by commas.
    const QString text = fromUtf16Le(readFile(csvPath()));
    int plain = 0;
    for (const auto& row : want) {
        const bool special = std::any_of(row.begin(), row.end(), [](const QString& f) {
            return f.contains(u',') || f.contains(u'"') || f.contains(u'\r') || f.contains(u'\n');
        });
        if (special)
            continue;
        QStringList fields(row.begin(), row.end());
        // The line is sought with the LF of the line before it and its own CR LF, so a match
        // inside a longer line does not count. The first line has no LF before it, but its name
        // needs quotes and it is skipped above.
        EXPECT_TRUE(text.contains(QStringLiteral("\n") + fields.join(u',') + QStringLiteral("\r\n")))
            << fields.join(u',').toStdString();
        ++plain;
    }
    // Guards against a loop that skipped every line and so compared nothing.
    EXPECT_GE(plain, 20);
}

TEST_F(CsvExportTest, StaffOfTheOrderOutsideTheWardThroughoutThePeriodGetNoLine)
{
    const CoDate begin = CoDate::FromPacked(service->GetPeriodInfo(SPQ_BEGIN));
    const CoDate end = CoDate::FromPacked(service->GetPeriodInfo(SPQ_END));
    const int ward = service->GetSectionId();
    // Two sections other than the ward: one for those who leave, one for where the later arrivals
    // are before they come.
    constexpr int kRetired = 2, kOnLeave = 3;
    // Each staff member: from when he is in the ward and from when he is not, by his history.
    const struct
    {
        const char* name;
        CoDate inWard;   // empty: in the ward from before the period
        CoDate outWard;  // empty: stays
        bool line;
    } cases[] = {
        {"前月に退職", {}, begin.PrevDay(), false},
        {"初日に退職", {}, begin, false},
        {"二日目に退職", {}, begin.NextDay(), true},
        {"末日に着任", end, {}, true},
        {"翌月に着任", end.NextDay(), {}, false},
    };
    for (int p = 0; p < int(std::size(cases)); ++p) {
        CoStaff* staff = service->GetStaff(p);
        const auto& c = cases[p];
        // All entries already in the history get the case's name, so the name is the same
        // whichever day is asked for. For an arrival they are also moved out of the ward, which
        // leaves the entry added below as the only one in it.
        for (int i = 0; i < staff->GetCount(); ++i) {
            auto* entry = static_cast<CoStaffHistory*>(staff->GetItem(i));
            entry->SetName(QString::fromUtf8(c.name));
            if (!c.inWard.IsEmpty())
                entry->SetSection(kOnLeave);
        }
        CoItem* added = nullptr;
        ASSERT_TRUE(staff->AddNew(&added));
        auto* change = static_cast<CoStaffHistory*>(added);
        change->SetName(QString::fromUtf8(c.name));
        // The entry takes effect on its date. Leaving on the first day means no day in the ward
        // and no line; leaving on the second day leaves one day, and arriving on the last day
        // gives one day too, each enough for a line.
        change->SetDate((c.inWard.IsEmpty() ? c.outWard : c.inWard).Pack());
        change->SetSection(c.inWard.IsEmpty() ? kRetired : ward);
        // The entry got its date only after it was added, so the history is put back in order of
        // date.
        staff->SortByDate();
    }

    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    const Rows rows = readBack();
    const int days = service->GetPeriodInfo(SPQ_LAST) - service->GetPeriodInfo(SPQ_FIRST) + 1;
    QStringList names;
    for (const auto& row : rows) {
        names << row[0];
        // The name, every day and the empty last field: someone in the ward for a single day still
        // has fields for the others, which keeps the columns in line.
        EXPECT_EQ(row.size(), size_t(days + 2)) << "every day of the period, on each line";
    }
    for (const auto& c : cases)
        EXPECT_EQ(names.contains(QString::fromUtf8(c.name)), c.line) << c.name;
    // Three of the five cases lose their line, and 30 less 3 is 27. The first two cases are among
    // them, which moves the third to the top.
    EXPECT_EQ(rows.size(), 27u) << "the other staff of the order keep their lines";
    EXPECT_EQ(names.indexOf(QString::fromUtf8(cases[2].name)), 0) << "in the order's order";
}

// A ward whose staff order is kept by hand lists its order, though each staff member's history
// names the ward he came from.
TEST_F(CsvExportTest, AWardKeptByHandHasALineForEachStaffMemberOfItsOrder)
{
    constexpr int kElsewhere = 3;
    // Switches the ward to an order kept by hand. The histories are then all moved elsewhere, so
    // an export that still went by them would find nobody and fail.
    service->GetCurrentSection()->SetIsNormal(0);
    QStringList order;
    for (int p = 0; p < service->GetStaffCount(); ++p) {
        CoStaff* staff = service->GetStaff(p);
        if (!staff)
            continue;
        for (int i = 0; i < staff->GetCount(); ++i)
            static_cast<CoStaffHistory*>(staff->GetItem(i))->SetSection(kElsewhere);
        order << staff->GetNameAt(service->GetPeriodInfo(SPQ_BEGIN));
    }
    // Without staff the comparison of names below would hold for two empty lists.
    ASSERT_FALSE(order.isEmpty());

    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    const Rows rows = readWithStandardReader(csvPath());
    QStringList names;
    for (const auto& row : rows)
        names << row.front();
    EXPECT_EQ(names, order);
    const int days = service->GetPeriodInfo(SPQ_LAST) - service->GetPeriodInfo(SPQ_FIRST) + 1;
    for (const auto& row : rows)
        EXPECT_EQ(row.size(), size_t(days + 2)) << "every day of the period, on each line";
}

// An export that would write no line writes nothing and says why.
TEST_F(CsvExportTest, AnExportWithoutLinesWritesNothingAndSaysWhy)
{
    // The two cases share one ward and run in this order. Neither may write a file, so the check
    // that none exists stays valid for the second.
    const struct
    {
        const char* what;
        BOOL followsHistories;
        QString why;
    } cases[] = {
        {"a ward of histories whose staff all belong elsewhere", 1,
         QStringLiteral("この期間にこの病棟に所属するスタッフがいません。\n")},
        {"a ward kept by hand whose order is empty", 0,
         QStringLiteral("この病棟の勤務表にスタッフがいません。\n「編集」の「スタッフの追加」でスタッフを加え"
                        "てください。\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        service->GetCurrentSection()->SetIsNormal(c.followsHistories);
        // Goes from the last position to the first, so that a removal that shortens the order does
        // not shift the places still to be visited.
        for (int p = service->GetStaffCount() - 1; p >= 0; --p) {
            CoStaff* staff = service->GetStaff(p);
            if (!staff)
                continue;
            if (c.followsHistories) {
                for (int i = 0; i < staff->GetCount(); ++i)
                    static_cast<CoStaffHistory*>(staff->GetItem(i))->SetSection(3);
            } else {
                ASSERT_TRUE(service->RemoveStaffFromOrder(staff->GetID()));
            }
        }
        EXPECT_FALSE(tool.Export());
        // The first line is common to both cases; the second gives the reason that fits the kind
        // of ward, as the user has to act differently in each.
        EXPECT_EQ(tool.status,
                  QStringLiteral("出力するスタッフがいないため、出力しませんでした。\n") + c.why);
        EXPECT_FALSE(QFileInfo::exists(csvPath()));
    }
}

TEST_F(CsvExportTest, AFolderInsideTheDataFolderIsStoredRelativeAndFollowsTheDataFolder)
{
    // The folder beside the data folder begins with the same text, so comparing beginnings alone
    // would take it for one inside. The data folder itself is stored as a dot, distinct from the
    // empty text that Attach turns into the default folder. A slash at the end is dropped.
    const struct
    {
        const char* what;
        QString folder;
        QString stored;
    } cases[] = {
        {"the standard folder", dataFolder + QStringLiteral("/StandardCSV"), QStringLiteral("StandardCSV")},
        {"a folder deeper in it", dataFolder + QStringLiteral("/出力/月次/"), QStringLiteral("出力/月次")},
        {"the data folder itself", dataFolder, QStringLiteral(".")},
        {"a folder beside it", dataFolder + QStringLiteral("-csv"), dataFolder + QStringLiteral("-csv")},
        {"a folder outside", outside.filePath(QStringLiteral("csv")), outside.filePath(QStringLiteral("csv"))},
    };
    const QString file = dataFolder + u'/' + service->GetCurrentSection()->GetFolder() + QStringLiteral("/ToolTest.xml");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tool.folder = c.folder;
        tool.SetModified(1);
        ASSERT_TRUE(service->SaveObject(wardId, &tool, DFK_TOOLS, QStringLiteral("ToolTest.xml"), QStringLiteral("Tool")));
        const QString text = fromUtf16Le(readFile(file));
        const QString element = QStringLiteral("出力フォルダ");
        const qsizetype at = text.indexOf(element);
        ASSERT_GE(at, 0);
        // Takes the text between the end of the opening tag and the next angle bracket, which is
        // the folder as stored and not as the tool holds it in memory.
        const qsizetype from = text.indexOf(u'>', at) + 1;
        EXPECT_EQ(text.mid(from, text.indexOf(u'<', from) - from), c.stored);
    }

    // The data folder carried elsewhere: its own folder takes the files, and the status says where.
    tool.folder = dataFolder + QStringLiteral("/出力");
    tool.SetModified(1);
    ASSERT_TRUE(service->SaveObject(wardId, &tool, DFK_TOOLS, QStringLiteral("ToolTest.xml"), QStringLiteral("Tool")));
    // The ward is closed before its folder is copied and removed. With the old folder gone, a
    // stored absolute path could not pass by still leading to a folder that exists.
    service->CloseWard();
    const QString carried = outside.filePath(QStringLiteral("carried"));
    ASSERT_TRUE(copyFolder(dataFolder, carried));
    ASSERT_TRUE(QDir(dataFolder).removeRecursively());
    ASSERT_TRUE(service->SetDataFolder(carried));
    ASSERT_TRUE(service->LoadSections());
    openWard();
    // A new tool, so the folder can come only from the stored settings. It exports without
    // ConfirmFolder, as its folder lies inside the data folder.
    CoCsvTool loaded;
    loaded.SetOwner(service.get());
    ASSERT_TRUE(service->LoadObject(wardId, &loaded, DFK_TOOLS, QStringLiteral("ToolTest.xml"), QStringLiteral("Tool")));
    loaded.enabled = true;
    EXPECT_EQ(loaded.OutputFolder(), carried + QStringLiteral("/出力"));
    ASSERT_TRUE(loaded.Export()) << loaded.status.toStdString();
    const QStringList written = QDir(carried + QStringLiteral("/出力")).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(loaded.status, QStringLiteral("出力ファイルは\n") + carried + QStringLiteral("/出力/") + written[0] +
                                 QStringLiteral("\nです。\n"));
    EXPECT_FALSE(QFileInfo::exists(dataFolder)) << "nothing goes back to the old data folder";
}

TEST_F(CsvExportTest, TheFileIsNamedAfterThePeriodAndTheWardAndStaysInTheFolder)
{
    // The name is checked on its own first. In the table each slash, backslash or control
    // character becomes one underscore while dots stay: ../../x turns into .._.._x, which is a
    // plain file name.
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
    // The folder is listed because csvPath() puts the ward's name in unchanged and would look for
    // the file in another place.
    const QStringList written = QDir(tool.folder).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(written[0].endsWith(QStringLiteral(".._escaped.CSV"))) << written[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(outside.filePath(QStringLiteral("escaped.CSV"))));
}

TEST_F(CsvExportTest, AnOldFileIsReplacedWholeAndALinkIsNotFollowed)
{
    QDir().mkpath(tool.folder);
    {
        // The block closes the file before the export, so all 200000 bytes are on disk. They are
        // meant to outlast a shorter new file if the old one were merely overwritten from its
        // start.
        QFile old(csvPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
    }
    ASSERT_TRUE(tool.Export());
    const QByteArray bytes = readFile(csvPath());
    // In UTF-16 an ASCII x is followed by a zero byte, so two of them in a row point to the old
    // contents.
    EXPECT_FALSE(bytes.contains("xx")) << "nothing of the old file is left behind";
    EXPECT_EQ(readBack().size(), 30u);
    EXPECT_EQ(QDir(tool.folder).entryList(QDir::Files), QStringList{QFileInfo(csvPath()).fileName()})
        << "no copy is left beside it";

    // A link in the file's place would lead the file elsewhere.
    const QString elsewhere = outside.filePath(QStringLiteral("elsewhere.txt"));
    // Makes an empty file for the link to lead to. Its size is checked at the end: a single byte
    // written through the link would show.
    QFile(elsewhere).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::remove(csvPath()));
    ASSERT_TRUE(QFile::link(elsewhere, csvPath()));
    EXPECT_FALSE(tool.Export());
    EXPECT_TRUE(tool.status.startsWith(QStringLiteral("ファイルが作成できませんでした。\n") + csvPath()));
    EXPECT_EQ(QFileInfo(elsewhere).size(), 0);
}

TEST_F(CsvExportTest, EachFailureNamesItsCauseAndLeavesTheOldFileAsItWas)
{
    // The contents planted and later compared. The helper reports success only when all of it was
    // written, and the file is closed as the helper returns.
    const QByteArray old = "old roster";
    const auto plantOld = [&] {
        QFile file(csvPath());
        return file.open(QIODevice::WriteOnly) && file.write(old) == old.size();
    };
    // Each case sets up one obstacle with plant. Where inChild is given, the export runs in a
    // separate process, because giving up the superuser's rights or mounting a file system would
    // otherwise affect the tests that follow.
    const struct
    {
        const char* what;
        std::function<bool()> plant;   // in the test's own process
        std::function<bool()> inChild; // the export runs in a child set up by this
        const char* cause;
    } cases[] = {
        {"a link in the file's place",
         [&] { return QFile::link(outside.filePath(QStringLiteral("elsewhere.txt")), csvPath()); }, nullptr,
         "同じ名前のリンクがあるため、出力しませんでした。"},
        {"a folder in the file's place", [&] { return QDir().mkdir(csvPath()); }, nullptr,
         "同じ名前のフォルダがあります。"},
        {"a read-only file",
         [&] { return plantOld() && QFile::setPermissions(csvPath(), QFileDevice::ReadOwner); }, nullptr,
         "同じ名前のファイルが読み取り専用になっています。"},
        {"a read-only folder",
         [&] {
             // The old file is written first, since the folder accepts none afterwards. The folder
             // above gets the right to pass through for others, or the child that gave up its
             // rights would fail on the way and not at the read-only folder itself.
             return plantOld() && QFile::setPermissions(outside.path(), QFile::permissions(outside.path()) |
                                                                            QFileDevice::ExeOther) &&
                    QFile::setPermissions(tool.folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
         },
         unprivileged, "出力フォルダに書き込む権限がありません。"},
        {"a full disk", [] { return true; }, [&] { return fillUp(tool.folder); },
         "ディスクに十分な空き領域がありません。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left the folder read-only, and its contents could then not be
        // removed. The rights are given back first so that each case starts with an empty folder.
        QFile::setPermissions(tool.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(tool.folder).removeRecursively();
        ASSERT_TRUE(QDir().mkdir(tool.folder));
        ASSERT_TRUE(c.plant());
        const QFileInfo before(csvPath());
        std::optional<QString> status;
        if (c.inChild) {
            bool notSetUp = false;
            status = exportInChild(tool, c.inChild, &notSetUp);
            // A machine that refuses user namespaces (a locked-down container) cannot give the
            // child a small file system of its own; the other causes are still checked there.
            if (!status && notSetUp && std::string_view(c.what) == "a full disk") {
                std::cout << "[ SKIPPED  ] " << c.what << ": no user namespace for a small file system\n";
                continue;
            }
        } else {
            // Without a child the status is read straight from the tool. The status of a child
            // comes through the pipe, as the tool in this process is not touched by it.
            EXPECT_FALSE(tool.Export());
            status = tool.status;
        }
        ASSERT_TRUE(status.has_value()) << "the child could not be set up";
        EXPECT_EQ(*status, QStringLiteral("ファイルが作成できませんでした。\n") + csvPath() + u'\n' +
                               QString::fromUtf8(c.cause) + u'\n');
        const QFileInfo after(csvPath());
        EXPECT_EQ(after.isSymLink(), before.isSymLink());
        EXPECT_EQ(after.isDir(), before.isDir());
        // Applies to the two cases that plant an old file. A link or folder is covered by the
        // comparisons above. In the full disk case the child's file system is not visible here.
        if (before.isFile() && !before.isSymLink()) {
            EXPECT_EQ(readFile(csvPath()), old) << "the old file is left as it was";
        }
        // The export first writes to a copy with this ending beside the file. A failure must not
        // leave that copy behind.
        EXPECT_FALSE(QFileInfo::exists(csvPath() + QStringLiteral(".saving")));
    }
}

TEST_F(CsvExportTest, AnExportKilledMidwayLeavesNoEmptyFileAndTheOldFileWhole)
{
    // Killed once the first piece of the new contents is out.
    const auto killedInTheWrite = [] {
        // The counter is shared with the hook, which stays in place after this function has
        // returned. SIGKILL cannot be caught, so the child gets no chance to tidy up, as with a
        // sudden loss of power to the program.
        auto pieces = std::make_shared<int>(0);
        plat::SetWriteHookForTests([pieces] {
            if (++*pieces == 2)
                raise(SIGKILL);
        });
        // Tells exportInChild that the child is ready. The hook is set in the child alone, so
        // exports in this process run to their end.
        return true;
    };
    tool.dutyStyle = 2; // duty names: a file of more than one piece
    EXPECT_FALSE(exportInChild(tool, killedInTheWrite).has_value()) << "the child was killed";
    EXPECT_TRUE(QFileInfo(tool.folder).isDir());
    EXPECT_FALSE(QFileInfo::exists(csvPath())) << "no empty file in the new file's place";

    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    const QByteArray whole = readFile(csvPath());
    // Only a file written in more than one piece can be cut off midway, hence the demand on its
    // size before the second kill.
    ASSERT_GT(whole.size(), 4096);
    // Adding the staff codes changes the contents. An untouched old file can then be told from a
    // new one, both after the kill and after the export that follows.
    tool.staffCode = true;
    EXPECT_FALSE(exportInChild(tool, killedInTheWrite).has_value());
    EXPECT_EQ(readFile(csvPath()), whole) << "the old file stays whole";

    // The next export puts the new file in place and leaves no copy behind.
    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    EXPECT_NE(readFile(csvPath()), whole);
    EXPECT_EQ(readBack().size(), 30u);
    EXPECT_EQ(QDir(tool.folder).entryList(QDir::Files), QStringList{QFileInfo(csvPath()).fileName()});
}

// Another user of the folder puts a link back at the copy's name right after the export cleared
// it: the export never writes through it, nor leaves the file's own name a link.
TEST_F(CsvExportTest, ALinkPutBackAtTheCopysNameIsNeverWrittenThrough)
{
    ASSERT_TRUE(QDir().mkpath(tool.folder));
    const QString copy = csvPath() + QStringLiteral(".saving");
    const QString secret = outside.filePath(QStringLiteral("secret.txt"));
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private");
    }
    // Only the owner may read or write the file. The rights are compared at the end, so the test
    // also notices an export that changed them through the link without writing.
    ASSERT_TRUE(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The first link is there before the export starts, for the export to clear. The hook then
    // plants the second one just before the copy is created.
    ASSERT_TRUE(QFile::link(secret, copy));
    bool planted = false;
    plat::SetBeforeCreateHookForTests([&](const QByteArray& name) {
        // The hook is given a bare file name, so only that part of the path is compared.
        // std::exchange sets the flag and returns its old value, which makes the link go back once
        // and not at later calls.
        if (name == QFileInfo(copy).fileName().toLocal8Bit() && !std::exchange(planted, true))
            QFile::link(secret, copy);
    });
    const bool exported = tool.Export();
    // The hook refers to local variables of this test and must not outlive them. It is cleared
    // before the first check that could end the test early.
    plat::SetBeforeCreateHookForTests(nullptr);
    // Without this check the test would also pass if the hook had never been called for the copy.
    EXPECT_TRUE(planted);
    EXPECT_FALSE(exported);
    EXPECT_EQ(tool.status, QStringLiteral("ファイルが作成できませんでした。\n") + csvPath() + u'\n' +
                               plat::errorText(plat::ERROR_ALREADY_EXISTS) + u'\n');
    EXPECT_EQ(readFile(secret), QByteArray("private"));
    EXPECT_EQ(QFile::permissions(secret), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser);
    // exists() follows links and is false for one that leads nowhere, so a link under the file's
    // name is asked for separately.
    EXPECT_FALSE(QFileInfo::exists(csvPath()) || QFileInfo(csvPath()).isSymLink());

    // With the name free the export goes through, and its copy is a file of its own.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    EXPECT_FALSE(QFileInfo(csvPath()).isSymLink());
    EXPECT_EQ(readBack().size(), 30u);
    EXPECT_EQ(readFile(secret), QByteArray("private"));
}

// Another user of the data folder puts a link to a private folder of the exporting user's in place
// of StandardCSV: the export writes nothing there and names the link. An output folder the settings
// name outside the data folder, confirmed by this user, is the user's choice, links and all.
TEST_F(CsvExportTest, AStandardCsvFolderThatIsALinkIsNeverEnteredWhileAChosenFolderIsTheUsers)
{
    // With an empty folder setting Attach chooses StandardCSV in the data folder, the place the
    // link is planted at below.
    tool.folder.clear();
    tool.Attach();
    const QString standard = dataFolder + QStringLiteral("/StandardCSV");
    ASSERT_EQ(tool.folder, standard);
    const QString mine = outside.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkpath(mine));
    ASSERT_TRUE(QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner));
    // Has the very name the export would use, so an export that went through the link would
    // overwrite this file and be caught by its contents.
    const QString myCsv = mine + u'/' + QFileInfo(csvPath()).fileName();
    {
        QFile file(myCsv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("my own CSV");
    }
    ASSERT_TRUE(vtest::shareWithOtherUser(dataFolder));
    ASSERT_TRUE(vtest::plantLinkAsOtherUser(mine, standard));

    EXPECT_FALSE(tool.Export());
    EXPECT_EQ(tool.status,
              QStringLiteral("「%1」はリンクのため、使用できません。\n出力先の設定を確認してください。\n")
                  .arg(standard));
    // Emptied so that the count below covers the save alone. SaveWard triggers the export, whose
    // failure is shown as one message while the save still returns success.
    messages.shown.clear();
    ASSERT_TRUE(service->SaveWard(QString(), QString(), 1, 0)) << "the roster itself is saved";
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(
        QStringLiteral("「%1」はリンクのため、使用できません。").arg(standard)));
    EXPECT_EQ(readFile(myCsv), QByteArray("my own CSV"));
    // Hidden entries are counted too, so a leftover copy under any name would raise the number
    // above the one file planted.
    EXPECT_EQ(QDir(mine).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);

    // Chosen by this user, a folder outside the data folder is taken as its path leads.
    tool.folder = outside.filePath(QStringLiteral("chosen"));
    // The chosen folder is itself a link to the same private folder. What differs from the refused
    // case is that the path lies outside the data folder and is confirmed.
    ASSERT_TRUE(QFile::link(mine, tool.folder));
    ASSERT_TRUE(tool.ConfirmFolder());
    ASSERT_TRUE(tool.Export()) << tool.status.toStdString();
    EXPECT_EQ(readBack().size(), 30u);
}

// Another user of the data folder puts a FIFO, file, socket or device in place of StandardCSV: the
// export neither enters nor opens it, leaves it as it stands and says what stands there.
TEST_F(CsvExportTest, WhatIsNoFolderInPlaceOfStandardCsvIsNamed)
{
    using vtest::Odd;
    tool.folder.clear();
    tool.Attach();
    const QString standard = dataFolder + QStringLiteral("/StandardCSV");
    ASSERT_EQ(tool.folder, standard);
    ASSERT_TRUE(vtest::shareWithOtherUser(dataFolder));
    for (const Odd odd : {Odd::Fifo, Odd::File, Odd::Socket, Odd::Device}) {
        SCOPED_TRACE(vtest::oddName(odd));
        if (odd == Odd::Device && geteuid() != 0)
            continue; // only the superuser makes a device node
        // Two ways of clearing the place: the first removes a folder with its contents, the second
        // anything that is not a folder. Their results are ignored, as there may be nothing to
        // remove.
        QDir(standard).removeRecursively();
        ::unlink(standard.toLocal8Bit().constData());
        ASSERT_TRUE(vtest::plantOddAsOtherUser(odd, standard));
        // Recorded before the export, so that comparing it afterwards shows whether the export
        // replaced or changed what stands there.
        const vtest::Entry planted = vtest::entryAt(standard);
        EXPECT_FALSE(tool.Export());
        EXPECT_EQ(tool.status,
                  QStringLiteral(
                      "「%1」はフォルダではないため、使用できません。\n出力先の設定を確認してください。\n")
                      .arg(standard));
        EXPECT_EQ(vtest::entryAt(standard), planted) << "what was planted stands as it was";
        ::unlink(standard.toLocal8Bit().constData());
    }
}

TEST_F(CsvExportTest, AFolderThatCannotBeMadeIsReported)
{
    // Two levels are missing here. The export makes the last folder of its path, as the other
    // tests rely on, but not the one above it, so it fails with the path not found. Confirming
    // does not need the folder to exist.
    tool.folder = outside.filePath(QStringLiteral("missing/deeper"));
    ASSERT_TRUE(tool.ConfirmFolder());
    EXPECT_FALSE(tool.Export());
    EXPECT_EQ(tool.status, QStringLiteral("フォルダが作成できませんでした。\n") + tool.folder +
                               QStringLiteral("\n指定されたパスが見つかりません。\n出力先の設定を確認してください。\n"));
}

TEST_F(CsvExportTest, EachSaveRewritesTheFileAndAFailureIsShownWithoutStoppingTheSave)
{
    tool.folder.clear();
    tool.Attach();
    EXPECT_EQ(tool.folder, dataFolder + QStringLiteral("/StandardCSV")) << "an empty folder becomes the default";

    // The export is reached through the save, not called directly. A successful one shows no
    // message, which leaves the list empty for the count after the failing save.
    ASSERT_TRUE(service->SaveWard(QString(), QString(), 1, 0));
    EXPECT_EQ(readBack().size(), 30u);
    EXPECT_TRUE(messages.shown.empty());

    // A read-only file of that name: the user is told, the save itself succeeds.
    ASSERT_TRUE(QFile::setPermissions(csvPath(), QFileDevice::ReadOwner));
    ASSERT_TRUE(service->SaveWard(QString(), QString(), 1, 0));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("勤務表は保存されましたが、CSV出力に失敗しました。\n"
                                                     "ファイルが作成できませんでした。\n") +
                                          csvPath() + QStringLiteral("\n同じ名前のファイルが読み取り専用になっています。\n"));
    EXPECT_EQ(messages.shown[0].style, 48u);
}

TEST_F(CsvExportTest, NothingIsWrittenWhenTheToolIsOffOrTheSaveWasVetoedOrNotASaveEnd)
{
    // Each case departs from a wanted export in one condition only: the switch, the veto, the
    // stage or the kind of event.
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
        // Looks for the folder and not just the file, as SetUp does not make it: an event that is
        // passed over must not even create the output folder.
        EXPECT_FALSE(QFileInfo::exists(tool.folder)) << c.what;
    }
    EXPECT_TRUE(messages.shown.empty());
    tool.enabled = true;
    // The same call with every condition met does write. This shows that the cases above were held
    // back by their one condition and not by a fault in the setup.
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
    // Each search starts just past the previous hit, so the texts must follow one another in this
    // order. That matters for 出力する, which is listed twice and would otherwise match the same place
    // both times.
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
    // This folder lies outside the data folder, so it is stored and read back in full, without
    // being made relative.
    EXPECT_EQ(loaded.folder, QStringLiteral("/tmp/出力"));
    EXPECT_EQ(loaded.GetName(), QStringLiteral("CSV出力"));

    // Clone and CopyFrom carry the settings.
    CoItem* copy = nullptr;
    ASSERT_TRUE(loaded.Clone(&copy));
    CoItemPtr<CoCsvTool> clone(static_cast<CoCsvTool*>(copy));
    EXPECT_EQ(clone->dutyStyle, 3);
    EXPECT_EQ(clone->folder, loaded.folder);
    // Copied from the clone and not from the loaded tool, so a setting lost in either step is
    // missing at the end.
    CoCsvTool other;
    EXPECT_TRUE(other.CopyFrom(clone.get()));
    EXPECT_TRUE(other.staffCode);
}

} // namespace csvexporttest
