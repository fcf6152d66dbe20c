#include "platform/system/DateFormat.h"
#include "platform/system/Locale.h"
#include "platform/system/SysError.h"

#include <gtest/gtest.h>

// A namespace of its own: the test files of an area compile together as one unit.
namespace dateformattest {

using namespace plat;

TEST(DateFormatTest, JapaneseErasStartOnTheirFirstDay)
{
    struct Case
    {
        int year, month, day;
        DWORD flags;
        LCID lcid;
        const char16_t* format;
        std::optional<QString> text;
    };
    const std::optional<QString> fails;
    const Case cases[] = {
        {2026, 12, 1, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("令和8年")},
        {2019, 5, 1, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("令和1年")},
        {2019, 4, 30, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("平成31年")},
        {1989, 1, 8, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("平成1年")},
        {1989, 1, 7, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("昭和64年")},
        {1926, 12, 25, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("昭和1年")},
        {1926, 12, 24, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("大正15年")},
        {1912, 7, 30, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("大正1年")},
        {1868, 9, 8, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", QStringLiteral("明治1年")},
        {1868, 9, 7, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", fails},
        {2026, 2, 30, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggy年", fails},
        {2026, 12, 1, 0, LOCALE_JAPANESE, u"ggy年", QStringLiteral("西暦26年")},
        {2026, 3, 5, DATE_USE_ALT_CALENDAR, LOCALE_JAPANESE, u"ggyy'年'MM'月'dd'日' ddd", QStringLiteral("令和08年03月05日 木")},
        {2026, 3, 5, 0, LOCALE_JAPANESE, u"yyyy/M/d dddd", QStringLiteral("2026/3/5 木曜日")},
        {2026, 3, 5, DATE_USE_ALT_CALENDAR, LOCALE_ENGLISH_US, u"yyyy-MM-dd", QStringLiteral("2026-03-05")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << QString::fromUtf16(c.format).toStdString());
        EXPECT_EQ(formatDate(c.lcid, c.flags, c.year, c.month, c.day, QString::fromUtf16(c.format)), c.text);
    }
}

TEST(DateFormatTest, TheBufferProtocol)
{
    SYSTEMTIME t;
    t.wYear = 2026;
    t.wMonth = 12;
    t.wDay = 14;
    EXPECT_EQ(GetDateFormat(LOCALE_JAPANESE, DATE_USE_ALT_CALENDAR, &t, u"ggy年", nullptr, 0), 5);
    char16_t small[4];
    SetLastError(0);
    EXPECT_EQ(GetDateFormat(LOCALE_JAPANESE, DATE_USE_ALT_CALENDAR, &t, u"ggy年", small, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char16_t buffer[256];
    EXPECT_EQ(GetDateFormat(LOCALE_JAPANESE, DATE_USE_ALT_CALENDAR, &t, u"ggy年", buffer, 256), 5);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("令和8年"));
    t.wMonth = 13;
    EXPECT_EQ(GetDateFormat(LOCALE_JAPANESE, DATE_USE_ALT_CALENDAR, &t, u"ggy年", buffer, 256), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetDateFormat(LOCALE_JAPANESE, 0, nullptr, u"y", buffer, 256), 0);
}

} // namespace dateformattest
