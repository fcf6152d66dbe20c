// Writes and reads large data files in both forms and prints megabytes per second.
// Usage: archive_bench [--quick] [folder]
#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The tree nests Roster, Row and Cell, with four values in each cell, so 100 staff over 93 days
// give 9300 cells and 37200 values. Row ids start at 101 and cell ids at 1.
void writePeriod(CoArchive& ar, int staff, int days)
{
    ar.BeginElement(u"Roster", 12, nullptr);
    for (std::int32_t s = 101; s < 101 + staff; ++s) {
        ar.BeginElement(u"Row", 13, &s);
        // Starts again at 1 April 2024 for each row and moves on together with d, so cell 93
        // carries 2 July 2024.
        CoDate day(2024, 4, 1);
        for (std::int32_t d = 1; d <= days; ++d, day.Increment()) {
            ar.BeginElement(u"Cell", 14, &d);
            // Duty ids stay within 100 to 106: staff 101 on day 1 gives 102 % 7 = 4 and so 104.
            // Every fifth day is marked as fixed. These are named variables because the exchange
            // calls take addresses.
            std::int32_t duty = 100 + (s + d) % 7, actual = duty, fixed = d % 5 == 0;
            PackedDate date = day.Pack();
            ar.ExchangeInt(u"Duty", &duty);
            ar.ExchangeInt(u"Actual", &actual);
            ar.ExchangeInt(u"Fixed", &fixed);
            ar.ExchangeDate(u"Date", &date);
            ar.EndElement();
        }
        ar.EndElement();
    }
    ar.EndElement();
}

void writeStaffs(CoArchive& ar, int members)
{
    ar.BeginElement(u"Staffs", 20, nullptr);
    for (int k = 0; k < members; ++k) {
        std::int32_t id = 101 + k; // collections hand out their ids themselves
        ar.BeginElement(u"Staff", 21, &id);
        // The number makes each name and code differ, and the code is padded with zeros to six
        // digits, so k = 12 gives N000012.
        QString name = QStringLiteral("山田 花子%1").arg(k), kana = QStringLiteral("ヤマダ ハナコ"),
                code = QStringLiteral("N%1").arg(k, 6, 10, QChar(u'0'));
        ar.ExchangeText(u"Name", name, 64);
        ar.ExchangeText(u"Kana", kana, 64);
        ar.ExchangeText(u"Code", code, 32);
        std::int32_t order = k;
        DWORD colour = 0x00FF8040;
        PackedDate from = CoDate(2020, 4, 1).Pack();
        ar.ExchangeInt(u"Order", &order);
        ar.ExchangeHex(u"Color", &colour);
        // The three entries share one start date and differ in their section, which runs from 2 to
        // 4.
        for (std::int32_t h = 1; h <= 3; ++h) {
            ar.BeginElement(u"History", 22, &h);
            ar.ExchangeDate(u"From", &from);
            std::int32_t section = 1 + h;
            ar.ExchangeInt(u"Section", &section);
            ar.EndElement();
        }
        ar.EndElement();
    }
    ar.EndElement();
}

// Siblings that all have different names, as a damaged or hostile file may hold: finding where
// each one ends must not search the rest of the file. Element names are the program's static
// texts, so they are made before the clock runs.
void writeDistinctNames(CoArchive& ar, const std::vector<std::u16string>& names)
{
    ar.BeginElement(u"Staffs", 20, nullptr);
    std::int32_t value = 0;
    for (const auto& name : names) {
        ++value;
        // The pointer goes into the caller's vector, which main keeps alive through every round.
        ar.ExchangeInt(name.c_str(), &value);
    }
    ar.EndElement();
}

std::vector<std::u16string> distinctNames(int count)
{
    std::vector<std::u16string> names;
    for (int k = 0; k < count; ++k)
        names.push_back(u"Note" + QString::number(k).toStdU16String());
    return names;
}

// Reads every value back, as the objects do at load.
std::int64_t readAll(CoArchive& ar)
{
    std::int64_t sum = 0;
    // Held in a std::function because a lambda has no name by which to call itself. The walk keeps
    // the archive's position in step with the node: BeginElement goes into the child before the
    // recursion, and EndElement leaves it only where BeginElement succeeded.
    std::function<void(const CoArchiveNode&)> walk = [&](const CoArchiveNode& node) {
        for (const auto& child : node.Children) {
            std::int32_t id = child->ItemID;
            if (child->IsLeaf()) {
                // Zeroed for each leaf, so one that delivers nothing adds nothing to the sum. The
                // size passed below is that of v.
                std::int32_t v = 0;
                ar.ExchangeBytes(child->Name.c_str(), child->DataID, &v, 4, &id);
                sum += v;
            } else if (ar.BeginElement(child->Name.c_str(), child->DataID, &id)) {
                walk(*child);
                ar.EndElement();
            }
        }
    };
    walk(*ar.GetRoot());
    return sum;
}

// The best of several rounds, so that other work on the machine does not decide the figure.
void run(const QString& folder, const char* what, int format, int rounds,
         const std::function<void(CoArchive&)>& fill)
{
    const QString file = QStringLiteral("bench.xml");
    // Far longer than a round can take, so the first round's times replace these values.
    double w = 1e9, r = 1e9;
    std::int64_t sum = 0;
    for (int round = 0; round < rounds; ++round) {
        // Done before the clock starts, so removing the previous round's file is not counted as
        // writing.
        QFile::remove(folder + "/" + file);
        const auto t0 = Clock::now();
        {
            // The block ends the archive's life before t1 is taken, so its destruction belongs to
            // the write time. The reading block below does the same for t2.
            CoArchive ar;
            if (!ar.OpenFile(folder, "/", file, 0x10006, false, format, nullptr)) {
                std::printf("%s: cannot open for writing (%u)\n", what, ar.GetLastError());
                return;
            }
            fill(ar);
            // Closing is part of the timed work, and its result is tested because a write error
            // may show up only here.
            if (!ar.Close()) {
                std::printf("%s: cannot write (%u)\n", what, ar.GetLastError());
                return;
            }
        }
        const auto t1 = Clock::now();
        {
            CoArchive ar;
            if (!ar.OpenFile(folder, "/", file, 0x10006, true, format, nullptr)) {
                std::printf("%s: cannot read back (%u)\n", what, ar.GetLastError());
                return;
            }
            sum = readAll(ar);
        }
        const auto t2 = Clock::now();
        // The two minima are kept apart, so the printed write and read figures may come from
        // different rounds.
        w = std::min(w, std::chrono::duration<double>(t1 - t0).count());
        r = std::min(r, std::chrono::duration<double>(t2 - t1).count());
    }
    // Size of the file left by the last round. A file of 10 MB written in 0.05 s counts as 200
    // MB/s.
    const double mb = double(QFileInfo(folder + "/" + file).size()) / (1024.0 * 1024.0);
    std::printf("%-28s %-6s %8.2f MB  write %8.1f MB/s  read %8.1f MB/s  (check %lld)\n", what,
                format == ARF_TEXT ? "text" : "binary", mb, mb / w, mb / r, static_cast<long long>(sum));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool quick = false;
    QString folder;
    for (int i = 1; i < argc; ++i) {
        // An argument other than --quick is taken as the folder, and if several are given the last
        // one counts.
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    // Lives until main returns, so the scratch folder is there for every run.
    QTemporaryDir temp;
    if (folder.isEmpty())
        folder = temp.path();
    // A quick run divides the sizes by ten, giving 10 staff, 200 members and 2000 names, and makes
    // one round of each.
    const int scale = quick ? 10 : 1;
    const int rounds = quick ? 1 : 10;
    const auto names20k = distinctNames(20000 / scale);
    const auto names80k = quick ? std::vector<std::u16string>() : distinctNames(80000);
    for (int format : {ARF_TEXT, ARF_BINARY}) {
        run(folder, "period 100 staff x 93 days", format, rounds,
            [&](CoArchive& ar) { writePeriod(ar, 100 / scale, 93); });
        run(folder, "staff file 2000 members", format, rounds,
            [&](CoArchive& ar) { writeStaffs(ar, 2000 / scale); });
        if (!quick) // four times the size: the time must grow about four times, not sixteen
            run(folder, "staff file 8000 members", format, rounds,
                [&](CoArchive& ar) { writeStaffs(ar, 8000); });
        run(folder, "20000 differently named", format, rounds,
            [&](CoArchive& ar) { writeDistinctNames(ar, names20k); });
        if (!quick)
            run(folder, "80000 differently named", format, rounds,
                [&](CoArchive& ar) { writeDistinctNames(ar, names80k); });
    }
    return 0;
}
