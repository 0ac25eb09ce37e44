// run_test.cpp -- the host table the runner fills from the options: which clock and input the
// game is given, who sees its frames, and what each run leaves behind for the next
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <ostream>
#include <string>

#include "platform/host.h"
#include "runner/options.h"
#include "runner/record.h"
#include "runner/replay.h"
#include "runner/run.h"

namespace {

// Where the game's clock comes from.
enum Clock { SYSTEM_CLOCK, REPLAY_CLOCK, RECORD_CLOCK };

struct RunCase {
    const char *name;
    bool replay;
    bool record;
    bool headless;
    // What the table must then hold.
    Clock clock;
    bool demoInput;   // the keyboard and mouse read from the demo
    bool recordTaps;  // the recorder sees each snapshot
    bool escapeCloses;
};

void PrintTo(const RunCase &run, std::ostream *out)
{
    *out << run.name;
}

class HostTableTest : public testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/zaf-run-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
        std::ofstream(folder + "/in.dem") << "zaf-demo 1\nstart-tick 7\n1 2 0 1\n";
    }
    void TearDown() override
    {
        FinishRun(0);
        for (const char *name : {"/in.dem", "/out.dem", "/out.dem.part"})
            unlink((folder + name).c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
};

DWORD StaleTicks(void)
{
    return 1;
}

void StaleKeyboard(BYTE keys[256])
{
    keys[0] = 0;
}

TEST_P(HostTableTest, TakesEachSourceFromTheOptionsAndNothingFromAnEarlierTable)
{
    const RunCase &run = GetParam();
    RunOptions options;
    options.headless = run.headless;
    options.windowed = !run.headless;
    options.integer = run.headless;
    if (run.replay)
        options.replayPath = folder + "/in.dem";
    if (run.record)
        options.recordPath = folder + "/out.dem";
    HostTable host;
    host.readTicks = StaleTicks;
    host.readKeyboard = StaleKeyboard;
    host.escapeCloses = true;
    host.dataDir = "stale";
    std::string error;
    ASSERT_TRUE(PrepareRun(options, &host, &error)) << error;

    EXPECT_EQ(run.headless, host.headless);
    EXPECT_EQ(!run.headless, host.windowed);
    EXPECT_EQ(run.headless, host.integerScaling);
    ASSERT_NE(nullptr, host.dataDir);
    EXPECT_STRNE("stale", host.dataDir);
    DWORD (*clock)(void) = run.clock == REPLAY_CLOCK   ? ReplayTick
                           : run.clock == RECORD_CLOCK ? RecordTick
                                                       : nullptr;
    EXPECT_EQ(clock, host.readTicks);
    EXPECT_EQ(run.demoInput ? ReplayKeyboard : nullptr, host.readKeyboard);
    EXPECT_EQ(run.demoInput ? ReplayMouse : nullptr, host.readMouse);
    EXPECT_EQ(run.recordTaps ? RecordKeyboard : nullptr, host.tapKeyboard);
    EXPECT_EQ(run.recordTaps ? RecordMouse : nullptr, host.tapMouse);
    EXPECT_EQ(run.escapeCloses, host.escapeCloses);
    EXPECT_NE(nullptr, host.framePresented) << "screenshots are taken from every run's frames";
    EXPECT_NE(nullptr, host.screenshotKey);
    if (run.clock == RECORD_CLOCK && run.replay)
        EXPECT_EQ(7u, host.readTicks()) << "the recording keeps the demo's own clock beneath it";
}

INSTANTIATE_TEST_SUITE_P(Table, HostTableTest, testing::Values(
    RunCase{"Play", false, false, false, SYSTEM_CLOCK, false, false, false},
    RunCase{"HeadlessPlay", false, false, true, SYSTEM_CLOCK, false, false, false},
    RunCase{"ShownReplay", true, false, false, REPLAY_CLOCK, true, false, true},
    RunCase{"HeadlessReplay", true, false, true, REPLAY_CLOCK, true, false, true},
    RunCase{"Record", false, true, false, RECORD_CLOCK, false, true, false},
    RunCase{"RecordAReplay", true, true, true, RECORD_CLOCK, true, true, true}),
    [](const testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

} // namespace
