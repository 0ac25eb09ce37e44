// progress_test.cpp -- the headless replay's progress line: on a terminal only, one line in place
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runner/progress.h"

namespace {

// Everything readable now from fd, which must not block.
std::string Drain(int fd)
{
    // Collects what is readable now by reading until read returns 0 or -1; on an empty
    // non-blocking descriptor read fails with EAGAIN, which ends the loop instead of waiting.
    std::string text;
    char buffer[4096];
    for (ssize_t got = read(fd, buffer, sizeof buffer); got > 0;
         got = read(fd, buffer, sizeof buffer))
        text.append(buffer, (size_t)got);
    return text;
}

// A pseudo-terminal in raw mode, so that what is written arrives as it was written.
class ProgressTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The pseudo-terminal must be granted and unlocked before the name from ptsname can be
        // opened as its terminal end.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(0, grantpt(master));
        ASSERT_EQ(0, unlockpt(master));
        terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(terminal, 0);
        termios mode = {};
        ASSERT_EQ(0, tcgetattr(terminal, &mode));
        // Raw mode turns off output processing, so a "\n" is not sent as "\r\n" and the expected
        // strings can match byte for byte.
        cfmakeraw(&mode);
        ASSERT_EQ(0, tcsetattr(terminal, TCSANOW, &mode));
        // Non-blocking, so that Drain returns once the written bytes are read rather than waiting
        // for more.
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    void TearDown() override
    {
        if (terminal >= 0)
            close(terminal);
        if (master >= 0)
            close(master);
    }

    int master = -1;
    int terminal = -1;
};

TEST_F(ProgressTest, OnATerminalOneLineIsRewrittenAndEndedWithANewline)
{
    Progress progress(terminal, 3);
    progress.Step();
    std::string first = Drain(master);
    // One frame of three shows as 33%, so the percentage here is rounded down, not to the nearest.
    EXPECT_EQ("\rzaf: frame 1 of 3 (33%)", first) << "the first frame is shown at once";
    progress.Step();
    progress.Step();
    progress.Step(); // the read past the end, which finds the demo over
    progress.End();
    std::string rest = Drain(master);
    EXPECT_NE(std::string::npos, rest.find("\rzaf: frame 3 of 3 (100%)")) << rest;
    ASSERT_FALSE(rest.empty());
    EXPECT_EQ('\n', rest.back());
    // The only newline is the last byte: the frames are separated by "\r", so the terminal keeps
    // one line that each frame overwrites.
    EXPECT_EQ(rest.size() - 1, rest.find('\n')) << "more than one line: " << rest;
    EXPECT_EQ(std::string::npos, rest.find("4 of 3")) << rest;
}

TEST_F(ProgressTest, AnEndedRunShowsHowFarItGot)
{
    Progress progress(terminal, 200);
    for (int i = 0; i < 50; i++)
        progress.Step();
    progress.End();
    std::string said = Drain(master);
    // A run ended early still leaves its last count on screen: 50 steps of 200 is 25%, followed by
    // the newline.
    EXPECT_NE(std::string::npos, said.find("\rzaf: frame 50 of 200 (25%)\n")) << said;
}

TEST_F(ProgressTest, NotATerminalGetsNothing)
{
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(0, pipe(pipeEnds));
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    Progress progress(pipeEnds[1], 3);
    for (int i = 0; i < 3; i++)
        progress.Step();
    progress.End();
    // A pipe is not a terminal, so the three steps and End write nothing at all.
    EXPECT_EQ("", Drain(pipeEnds[0]));
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(ProgressTest, NothingStepsNothingShown)
{
    Progress progress(terminal, 3);
    // End without any Step writes nothing, not even the closing newline.
    progress.End();
    EXPECT_EQ("", Drain(master));
}

} // namespace
