/*
 * Checks how errno values become error codes, which Japanese text a code gets and that the last
 * error belongs to one thread. The refusal texts depend on a path set beforehand through
 * SetRefusedPath, so that test sets and clears it around each pair of checks.
 */
#include "platform/system/SysError.h"

#include "platform/system/Refusal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

// A namespace of its own: the test files of an area compile together as one unit.
namespace syserrortest {

using namespace plat;

TEST(SysError, ErrnoMapsToTheCodesCallersTest)
{
    struct Case
    {
        int err;
        DWORD code;
    };
    const Case cases[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},    {ENOTDIR, ERROR_NOT_A_FOLDER},
        {EACCES, ERROR_ACCESS_DENIED},     {EPERM, ERROR_ACCESS_DENIED},
        {EAGAIN, ERROR_SHARING_VIOLATION}, {EEXIST, ERROR_ALREADY_EXISTS},
        {ENOSPC, ERROR_DISK_FULL},         {0, ERROR_SUCCESS},
        {ELOOP, ERROR_STOPPED_ON_SYMLINK}, {EMLINK, ERROR_SECOND_NAME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorFromErrno(c.err), c.code) << "errno " << c.err;
}

TEST(SysError, JapaneseTexts)
{
    EXPECT_EQ(errorText(ERROR_FILE_NOT_FOUND), u"指定されたファイルが見つかりません。");
    EXPECT_EQ(errorText(ERROR_SHARING_VIOLATION),
              u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。");
    EXPECT_EQ(errorText(ERROR_ALREADY_EXISTS), u"既に存在するファイルを作成することはできません。");
    // Only the number is checked here, not the wording around it.
    EXPECT_TRUE(errorText(4242).contains(u"4242"));
}

// What stands where a file or a folder belongs is said with its name, once the refusal named it.
TEST(SysError, RefusalsSayWhatStandsWhere)
{
    const struct
    {
        DWORD code;
        const char16_t* text;
    } cases[] = {
        {ERROR_STOPPED_ON_SYMLINK, u"「/d/Log」はリンクのため、使用できません。"},
        {ERROR_NOT_A_FILE, u"「/d/Log」はファイルではないため、使用できません。"},
        {ERROR_NOT_A_FOLDER, u"「/d/Log」はフォルダではないため、使用できません。"},
        {ERROR_SECOND_NAME, u"「/d/Log」は別の名前（ハードリンク）もあるファイルのため、書き込めません。"},
    };
    for (const auto& c : cases) {
        SetRefusedPath(QStringLiteral("/d/Log"));
        EXPECT_EQ(errorText(c.code), QString::fromUtf16(c.text));
        SetRefusedPath(QString());
        // Without a path the text starts after the name and its particle: 「/d/Log」は is 9
        // characters, so mid(9) leaves the rest of the sentence.
        EXPECT_EQ(errorText(c.code), QString::fromUtf16(c.text).mid(QStringLiteral("「/d/Log」は").size()));
    }
}

TEST(SysError, LastErrorIsPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // A start value other than ERROR_SUCCESS, so that the check fails if the thread never wrote
    // it.
    DWORD seen = 99;
    // join() comes before the read, so the new thread's write to seen is complete.
    std::thread([&] { seen = GetLastError(); }).join();
    EXPECT_EQ(seen, ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

} // namespace syserrortest
