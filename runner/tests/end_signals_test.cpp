// end_signals_test.cpp -- the four end signals only mark the end, once each, and are given back
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <string>

#include "runner/end_signals.h"
#include "tests/support/test_process.h"

namespace {

struct EndSignal {
    const char *name;
    int signal;
};

void PrintTo(const EndSignal &end, std::ostream *out)
{
    *out << end.name;
}

class EndSignalTest : public testing::TestWithParam<EndSignal> {};

// Caught, the signal leaves the process running with the end marked, taken once.
TEST_P(EndSignalTest, OnlyMarksTheEndOnceTaken)
{
    int sig = GetParam().signal;
    int status = InChild([sig] {
        EndSignals ends;
        std::string error;
        if (!ends.Catch(&error))
            return 2;
        if (ends.Pending() || ends.TakeEnd())
            return 3;
        raise(sig);
        if (!ends.Pending() || !ends.TakeEnd())
            return 4;
        if (ends.Pending() || ends.TakeEnd())
            return 5;
        raise(sig);
        return ends.TakeEnd() ? 0 : 6;
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(0, WEXITSTATUS(status))
        << "2: not caught, 3: marked before, 4: not marked, 5: taken twice, 6: not again";
}

// A signal the process was started with ignored (nohup, a background job) stays ignored; the
// others come back as they were when the object goes.
TEST_P(EndSignalTest, IgnoredStaysIgnoredAndEachComesBackAsItWas)
{
    int sig = GetParam().signal;
    int status = InChild([sig] {
        signal(sig, SIG_IGN);
        {
            EndSignals ends;
            std::string error;
            if (!ends.Catch(&error))
                return 2;
            raise(sig);
            if (ends.Pending() || signal(sig, SIG_IGN) != SIG_IGN)
                return 3;
        }
        signal(sig, SIG_DFL);
        {
            EndSignals ends;
            std::string error;
            if (!ends.Catch(&error))
                return 2;
        }
        struct sigaction now = {};
        sigaction(sig, nullptr, &now);
        return now.sa_handler == SIG_DFL ? 0 : 4;
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "2: refused, 3: an ignored signal caught, 4: not given "
                                         "back";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, testing::Values(
    EndSignal{"Interrupt", SIGINT},
    EndSignal{"Terminate", SIGTERM},
    EndSignal{"HangUp", SIGHUP},
    EndSignal{"Quit", SIGQUIT}),
    [](const testing::TestParamInfo<EndSignal> &info) { return std::string(info.param.name); });

} // namespace
