#include "platform/File.h"
#include "platform/SysError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace plat;
using Access = File::Access;

TEST(File, OpenErrorsCarryTheSystemCodes)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    ASSERT_EQ(mkfifo((dir.path() + "/fifo").toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        QString path;
        Access access;
        DWORD error;
    };
    const Case cases[] = {
        {dir.path() + "/missing.xml", Access::ReadShared, ERROR_FILE_NOT_FOUND},
        {dir.path() + "/missing.xml", Access::ReadWriteExisting, ERROR_FILE_NOT_FOUND},
        {dir.path() + "/nofolder/x.xml", Access::ReadShared, ERROR_PATH_NOT_FOUND},
        {dir.path() + "/nofolder/x.xml", Access::ReadWriteCreate, ERROR_PATH_NOT_FOUND},
        {dir.path() + "/sub", Access::ReadShared, ERROR_ACCESS_DENIED},
        {dir.path() + "/sub", Access::ReadWriteCreate, ERROR_ACCESS_DENIED},
        // A special file is refused without blocking on it.
        {dir.path() + "/fifo", Access::ReadShared, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        File f;
        SetLastError(0);
        EXPECT_FALSE(f.open(c.path, c.access)) << c.path.toStdString();
        EXPECT_EQ(f.error(), c.error) << c.path.toStdString();
        EXPECT_EQ(GetLastError(), c.error) << c.path.toStdString();
    }
}

TEST(File, ShareModesBetweenHandles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.xml";
    File writer;
    ASSERT_TRUE(writer.open(path, Access::ReadWriteCreate));
    File other;
    EXPECT_FALSE(other.open(path, Access::ReadShared));
    EXPECT_EQ(other.error(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(other.open(path, Access::ReadWriteExisting));
    EXPECT_EQ(other.error(), ERROR_SHARING_VIOLATION);
    writer.close();

    File r1, r2, w;
    ASSERT_TRUE(r1.open(path, Access::ReadShared));
    EXPECT_TRUE(r2.open(path, Access::ReadShared));
    EXPECT_FALSE(w.open(path, Access::ReadWriteExisting));
    EXPECT_EQ(w.error(), ERROR_SHARING_VIOLATION);
    r1.close();
    r2.close();
    EXPECT_TRUE(w.open(path, Access::ReadWriteExisting));
}

TEST(File, WriteTruncateReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/data.bin";
    File f;
    ASSERT_TRUE(f.open(path, Access::ReadWriteCreate));
    ASSERT_TRUE(f.writeAt(0, "0123456789", 10));
    ASSERT_TRUE(f.writeAt(2, "ab", 2));
    ASSERT_TRUE(f.truncate(6));
    ASSERT_TRUE(f.flush());
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(f.readAll(data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "01ab45");
    char past[4];
    EXPECT_FALSE(f.readAt(4, past, 4)); // short read
    EXPECT_TRUE(f.closeChecked());
    EXPECT_FALSE(f.isOpen());

    FileTime creation, access, write;
    ASSERT_TRUE(GetFileTimesByPath(path, &creation, &access, &write));
    EXPECT_GT(write.value(), 0u);
    EXPECT_FALSE(GetFileTimesByPath(dir.path() + "/none", nullptr, nullptr, &write));
}
