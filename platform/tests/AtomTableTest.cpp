/*
 * Checks the numbering of names, first on tables of the test's own, where size and order are
 * known, then through the window message and clipboard format calls, which share their names. The
 * last test lets several threads add the same names to one table and compares what each was told.
 */
#include "platform/system/AtomTable.h"
#include "platform/system/Clipboard.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// A namespace of its own: the test files of an area compile together as one unit.
namespace atomtabletest {

using namespace plat;

TEST(AtomTableTest, NumbersRunFromTheFirstAtomUntilTheTableIsFull)
{
    // Room for three names. The empty name and the respelled one use no place, so 勤務 still gets
    // the third number and the next new name is refused.
    detail::AtomTable table(3);
    EXPECT_EQ(table.add(QString()), 0u);
    EXPECT_EQ(table.add(QStringLiteral("Vantor Engine Message")), kFirstAtom);
    EXPECT_EQ(table.add(QStringLiteral("Vantor Tray Message")), kFirstAtom + 1);
    EXPECT_EQ(table.add(QStringLiteral("VANTOR engine message")), kFirstAtom); // case does not count
    EXPECT_EQ(table.add(QStringLiteral("勤務")), kFirstAtom + 2);
    EXPECT_EQ(table.add(QStringLiteral("one too many")), 0u);
    EXPECT_EQ(table.add(QStringLiteral("勤務")), kFirstAtom + 2); // known names still answer
    EXPECT_EQ(table.name(kFirstAtom), u"Vantor Engine Message");
    EXPECT_EQ(table.name(kFirstAtom + 2), u"勤務");
    EXPECT_FALSE(table.name(kFirstAtom + 3));
    EXPECT_FALSE(table.name(kFirstAtom - 1));
}

TEST(AtomTableTest, TheWholeRangeEndsAtTheLastAtom)
{
    detail::AtomTable table;
    UINT last = 0;
    // The bound is inclusive: one name for each number of the range, so the last one added must
    // get kLastAtom.
    for (int i = 0; i <= int(kLastAtom - kFirstAtom); ++i)
        last = table.add(QString::number(i));
    EXPECT_EQ(last, kLastAtom);
    EXPECT_EQ(table.add(QStringLiteral("past the end")), 0u);
}

TEST(AtomTableTest, WindowMessagesAndClipboardFormatsShareNames)
{
    // Other names may be registered already, so only the range and equality are checked, not an
    // exact number.
    const UINT message = RegisterWindowMessage(u"Vantor Shared Name");
    EXPECT_GE(message, kFirstAtom);
    EXPECT_LE(message, kLastAtom);
    EXPECT_EQ(RegisterWindowMessage(u"vantor shared NAME"), message);
    EXPECT_EQ(RegisterClipboardFormat(u"Vantor Shared Name"), message);
    EXPECT_NE(RegisterWindowMessage(u"Vantor Other Name"), message);
    EXPECT_EQ(RegisterWindowMessage(u""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST(AtomTableTest, ThreadsRegisteringTheSameNamesAgreeOnTheirNumbers)
{
    detail::AtomTable table;
    constexpr int kThreads = 8, kNames = 200;
    // Sized before the threads start, and each thread writes only its own row, so the results need
    // no lock.
    std::vector<std::vector<UINT>> seen(kThreads, std::vector<UINT>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Each thread walks the names from a different place.
            for (int i = 0; i < kNames; ++i) {
                // Thread 7 starts at 259 % 200 = 59 and wraps after 199; each thread still adds
                // every name once.
                const int n = (i + t * 37) % kNames;
                seen[t][n] = table.add(QStringLiteral("name %1").arg(n));
            }
        });
    for (auto& t : threads)
        t.join();
    std::vector<bool> used(kNames, false);
    for (int n = 0; n < kNames; ++n) {
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[t][n], seen[0][n]) << "name " << n;
        // Unsigned, so a refused name's 0 wraps to a huge index and fails the next check before
        // used is touched.
        const UINT index = seen[0][n] - kFirstAtom;
        ASSERT_LT(index, UINT(kNames));
        EXPECT_FALSE(used[index]);
        used[index] = true;
    }
}

} // namespace atomtabletest
