/*
 * Checks the day and month names GetLocaleInfo gives for Japanese and US English, the fallback for
 * other locale ids, and its buffer size rules. Name lookups go through query(), while the size
 * checks call the function directly to see its return value and last error.
 */
#include "platform/system/Locale.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

#include <QString>

// A namespace of its own: the test files of an area compile together as one unit.
namespace localetest {

using namespace plat;

namespace {

QString query(LCID lcid, LCTYPE type)
{
    char16_t buffer[256] = {};
    // Zero means failure; the marker text makes a failed lookup show as a mismatch in the caller's
    // comparison.
    if (GetLocaleInfo(lcid, type, buffer, 256) == 0)
        return QStringLiteral("<failed>");
    return QString::fromUtf16(buffer);
}

} // namespace

TEST(Locale, JapaneseDayAndMonthNamesCountMondayAsOne)
{
    EXPECT_EQ(query(LOCALE_JAPANESE, dayNameType(1)), u"月曜日");
    EXPECT_EQ(query(LOCALE_JAPANESE, dayNameType(7)), u"日曜日");
    EXPECT_EQ(query(LOCALE_JAPANESE, abbrevDayNameType(6)), u"土");
    EXPECT_EQ(query(LOCALE_JAPANESE, monthNameType(12)), u"12月");
}

TEST(Locale, UnknownAndDefaultIdsFallBackToJapanese)
{
    EXPECT_EQ(query(LOCALE_USER_DEFAULT, dayNameType(7)), u"日曜日");
    EXPECT_EQ(query(0x7777, monthNameType(1)), u"1月");
    EXPECT_EQ(query(LOCALE_ENGLISH_US, dayNameType(7)), u"Sunday");
    EXPECT_EQ(query(LOCALE_ENGLISH_US, abbrevMonthNameType(2)), u"Feb");
}

TEST(Locale, BufferSizeRulesAndBadQueries)
{
    EXPECT_EQ(GetLocaleInfo(LOCALE_ENGLISH_US, dayNameType(3), nullptr, 0), 10); // "Wednesday" + zero
    char16_t small[9] = {};
    // Clears any earlier error, so the code checked below must come from the failing call.
    SetLastError(0);
    // Nine units hold the letters of "Wednesday" but not its terminating zero.
    EXPECT_EQ(GetLocaleInfo(LOCALE_ENGLISH_US, dayNameType(3), small, 9), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char16_t exact[10] = {};
    EXPECT_EQ(GetLocaleInfo(LOCALE_ENGLISH_US, dayNameType(3), exact, 10), 10);
    EXPECT_EQ(QString::fromUtf16(exact), u"Wednesday");
    EXPECT_EQ(GetLocaleInfo(LOCALE_JAPANESE, 0x9999, exact, 10), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace localetest
