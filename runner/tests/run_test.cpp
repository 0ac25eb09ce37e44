// run_test.cpp -- the host a run fills from the options: which clock and input the game is
// given, and who sees its frames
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

// The first three flags are the options a case passes; the rest are what the host must then hold.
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

class HostTest : public testing::TestWithParam<RunCase> {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so dir holds the name of the folder it made.
        char dir[] = "/tmp/zaf-run-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
        // A short demo whose start tick is 7, which the RecordAReplay case reads back through the
        // recording's clock.
        std::ofstream(folder + "/in.dem") << "zaf-demo 1\nstart-tick 7\n1 2 0 1\n";
    }
    void TearDown() override
    {
        // The run is finished before its files are removed; both names a recording may use are
        // listed, and unlinking one that is absent simply fails.
        run.Finish(0);
        for (const char *name : {"/in.dem", "/out.dem", "/out.dem.part"})
            unlink((folder + name).c_str());
        rmdir(folder.c_str());
    }

    std::string folder;
    GameRun run;
};

TEST_P(HostTest, TakesEachSourceFromTheOptions)
{
    const RunCase &c = GetParam();
    RunOptions options;
    options.headless = c.headless;
    // windowed and integer scaling are set against headless so each check below can tell that the
    // option reached the host.
    options.windowed = !c.headless;
    options.integer = c.headless;
    if (c.replay)
        options.replayPath = folder + "/in.dem";
    if (c.record)
        options.recordPath = folder + "/out.dem";
    std::string error;
    ASSERT_TRUE(run.Prepare(options, &error)) << error;
    const Host &host = run.host();

    EXPECT_EQ(c.headless, host.video.headless);
    EXPECT_EQ(c.headless, host.sound.silent) << "nothing is heard where nothing is shown";
    EXPECT_EQ(!c.headless, host.video.windowed);
    EXPECT_EQ(c.headless, host.video.integerScaling);
    EXPECT_FALSE(host.kernel.dataDirs.empty());
    TickSource *ticks = host.kernel.ticks;
    // A null tick source means the game keeps the system clock.
    EXPECT_EQ(c.clock == SYSTEM_CLOCK, ticks == nullptr);
    EXPECT_EQ(c.clock == REPLAY_CLOCK, dynamic_cast<Replay *>(ticks) != nullptr);
    EXPECT_EQ(c.clock == RECORD_CLOCK, dynamic_cast<Recording *>(ticks) != nullptr);
    EXPECT_EQ(c.demoInput, dynamic_cast<Replay *>(host.input.source) != nullptr);
    // A null input source means the desktop's own keyboard and mouse; only a replay sets one.
    EXPECT_EQ(c.demoInput, host.input.source != nullptr) << "or else the desktop's devices";
    EXPECT_EQ(c.recordTaps, dynamic_cast<Recording *>(host.input.tap) != nullptr);
    EXPECT_EQ(c.recordTaps, host.input.tap != nullptr);
    EXPECT_EQ(c.escapeCloses, host.video.escapeCloses);
    EXPECT_FALSE(host.video.frameSinks.empty()) << "screenshots are taken from every run's frames";
    EXPECT_NE(nullptr, host.video.windowKeeper);
    // The run itself is told when the display is lost.
    EXPECT_EQ(&run, host.video.displayLoss);
    // When a replay is recorded, the recording's clock reads through to the demo's, so it starts
    // at the demo's start tick of 7.
    if (c.clock == RECORD_CLOCK && c.replay) {
        EXPECT_EQ(7u, ticks->ReadTicks()) << "the recording keeps the demo's own clock beneath it";
    }
}

// Recording takes the clock even over a replay, and only the cases that replay a demo read input
// from it or let Escape close the window.
INSTANTIATE_TEST_SUITE_P(Table, HostTest, testing::Values(
    RunCase{"Play", false, false, false, SYSTEM_CLOCK, false, false, false},
    RunCase{"HeadlessPlay", false, false, true, SYSTEM_CLOCK, false, false, false},
    RunCase{"ShownReplay", true, false, false, REPLAY_CLOCK, true, false, true},
    RunCase{"HeadlessReplay", true, false, true, REPLAY_CLOCK, true, false, true},
    RunCase{"Record", false, true, false, RECORD_CLOCK, false, true, false},
    RunCase{"RecordAReplay", true, true, true, RECORD_CLOCK, true, true, true}),
    [](const testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

} // namespace
