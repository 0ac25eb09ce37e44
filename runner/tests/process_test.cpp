// process_test.cpp -- the process made ready: closed standard descriptors filled, and the
// signals of a failed write ignored so that the write fails with its reason
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "runner/process.h"
#include "tests/support/test_process.h"

namespace {

struct Closed {
    const char *name;
    std::vector<int> descriptors;
};

void PrintTo(const Closed &c, std::ostream *out)
{
    *out << c.name;
}

class ClosedDescriptors : public testing::TestWithParam<Closed> {};

// A file opened afterwards (a recording's part file) never becomes stdin, stdout or stderr.
TEST_P(ClosedDescriptors, AreFilledSoThatNoFileTakesTheirPlace)
{
    int status = InChild([this] {
        for (int fd : GetParam().descriptors)
            close(fd);
        std::string error;
        if (!ReadyProcess(&error))
            return 2;
        for (int fd = 0; fd <= 2; fd++)
            if (fcntl(fd, F_GETFD) == -1)
                return 3;
        int opened = open("/dev/null", O_RDONLY);
        return opened > 2 ? 0 : 4;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "2: refused, 3: still closed, 4: a file took its place";
}

INSTANTIATE_TEST_SUITE_P(Table, ClosedDescriptors, testing::Values(
    Closed{"Stdin", {0}},
    Closed{"Stdout", {1}},
    Closed{"Stderr", {2}},
    Closed{"StdoutAndStderr", {1, 2}},
    Closed{"AllThree", {0, 1, 2}},
    Closed{"None", {}}),
    [](const testing::TestParamInfo<Closed> &info) { return std::string(info.param.name); });

struct FailedWrite {
    const char *name;
    // Makes a write fail as the case does; the descriptor to write to.
    int (*prepare)(void);
    int reason;
};

void PrintTo(const FailedWrite &c, std::ostream *out)
{
    *out << c.name;
}

// stderr's reader gone.
int ClosedPipe(void)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    close(ends[0]);
    return ends[1];
}

// A file at the size limit, as `ulimit -f` sets it.
int FileAtItsSizeLimit(void)
{
    char path[] = "/tmp/zaf-process-XXXXXX";
    int file = mkstemp(path);
    unlink(path);
    struct rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    return file;
}

class FailedWrites : public testing::TestWithParam<FailedWrite> {};

TEST_P(FailedWrites, FailWithTheirReasonInsteadOfKillingTheProcess)
{
    int status = InChild([this] {
        std::string error;
        if (!ReadyProcess(&error))
            return 2;
        int file = GetParam().prepare();
        if (file < 0)
            return 3;
        ssize_t wrote = write(file, "x", 1);
        return wrote == -1 && errno == GetParam().reason ? 0 : 4;
    });
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by " << strsignal(WTERMSIG(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}

INSTANTIATE_TEST_SUITE_P(Table, FailedWrites, testing::Values(
    FailedWrite{"ToAPipeWithNoReader", ClosedPipe, EPIPE},
    FailedWrite{"BeyondTheFileSizeLimit", FileAtItsSizeLimit, EFBIG}),
    [](const testing::TestParamInfo<FailedWrite> &info) { return std::string(info.param.name); });

} // namespace
