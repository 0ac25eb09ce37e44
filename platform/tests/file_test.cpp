// file_test.cpp -- the old Windows file calls over POSIX: open, read, seek from the end, close
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/winbase.h"

namespace {

// Each test gets a new temporary file holding exactly the ten bytes "0123456789", so offsets count
// from a known size of 10; TearDown removes it.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkstemp rewrites the six X's in place, so the name has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/zaf_file_testXXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        path = name;
        // fdopen takes over fd, so the fclose below closes the descriptor too.
        FILE *file = fdopen(fd, "wb");
        ASSERT_NE(file, nullptr);
        fputs("0123456789", file);
        fclose(file);
    }
    void TearDown() override { remove(path.c_str()); }
    std::string path;
};

TEST_F(FileTest, ReadsFromAPositionCountedFromTheEnd)
{
    OFSTRUCT info = {};
    HFILE file = OpenFile(path.c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // Four zeroed bytes for a three-byte read keep the buffer terminated for EXPECT_STREQ.
    char head[4] = {};
    EXPECT_EQ(_lread(file, head, 3), 3u);
    EXPECT_STREQ(head, "012");
    // Ten bytes less four puts the position at offset 6, which is returned.
    EXPECT_EQ(_llseek(file, -4, FILE_END), 6);
    char tail[8] = {};
    // From offset 6 only four bytes remain, so a request for 7 returns 4 and the zeroed eighth
    // byte still terminates "6789".
    EXPECT_EQ(_lread(file, tail, 7), 4u) << "short at the end of the file";
    EXPECT_STREQ(tail, "6789");
    EXPECT_EQ(_lread(file, tail, 7), 0u);
    EXPECT_EQ(_llseek(file, 2, FILE_BEGIN), 2);
    // FILE_CURRENT adds to where the last seek left off: 2 + 3 = 5.
    EXPECT_EQ(_llseek(file, 3, FILE_CURRENT), 5);
    // Ten less twenty would be offset -10, before the first byte.
    EXPECT_EQ(_llseek(file, -20, FILE_END), HFILE_ERROR) << "before the start";
    EXPECT_EQ(_llseek(file, 0, 7), HFILE_ERROR) << "no such origin";
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(_lread(file, tail, 1), (UINT)-1) << "a closed file";
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
}

TEST(OpenFile, RefusesWhatCannotBeRead)
{
    OFSTRUCT info = {};
    // A path through a missing folder, a folder, and an empty name; each must fail and leave a
    // nonzero error code.
    const char *names[] = {"/nonexistent/zaf/cursor.bmp", "/tmp", ""};
    for (const char *name : names) {
        EXPECT_EQ(OpenFile(name, &info, OF_READ), HFILE_ERROR) << name;
        EXPECT_NE(info.nErrCode, 0) << name;
    }
    EXPECT_EQ(OpenFile(nullptr, &info, OF_READ), HFILE_ERROR);
}

// A FIFO with no writer would hold the open, and so the start-up, forever; a device is no file.
TEST(OpenFile, RefusesAFifoAndADeviceWithoutWaiting)
{
    // A private folder keeps the FIFO's name from meeting another run's and lets rmdir clean up.
    char dir[] = "/tmp/zaf-fifo-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    std::string fifo = std::string(dir) + "/cursor.bmp";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    OFSTRUCT info = {};
    EXPECT_EQ(OpenFile(fifo.c_str(), &info, OF_READ), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, ENODEV);
    EXPECT_EQ(OpenFile("/dev/zero", &info, OF_READ), HFILE_ERROR);
    EXPECT_EQ(info.nErrCode, ENODEV);
    unlink(fifo.c_str());
    rmdir(dir);
}

} // namespace
