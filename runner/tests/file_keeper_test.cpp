// file_keeper_test.cpp -- the keeper of written files: claims, whole writes, placing with and
// without replacing, permissions kept, folders synced, and no litter when anything fails
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "runner/file_keeper.h"
#include "tests/support/test_process.h"

namespace {

// What write does on one descriptor, a call at a time: a count of bytes really written, 0 for a
// write that takes nothing, or minus an errno. Other descriptors are written as usual.
struct ScriptedWrites {
    int file = -1;
    std::deque<long> results;
};
ScriptedWrites scripted;

} // namespace

// The one write in this program: the keeper's calls come here, and all but the scripted
// descriptor's go on to the system.
extern "C" ssize_t write(int file, const void *bytes, size_t size)
{
    if (file != scripted.file || scripted.results.empty())
        return syscall(SYS_write, file, bytes, size);
    long result = scripted.results.front();
    scripted.results.pop_front();
    if (result < 0) {
        errno = (int)-result;
        return -1;
    }
    if (result == 0)
        return 0;
    return syscall(SYS_write, file, bytes, std::min(size, (size_t)result));
}

namespace {

std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of the test's own; what a test changes of the process (the umask, a file size limit
// standing in for a full disk, and its signal) is given back afterwards.
class KeeperTest : public testing::Test {
protected:
    void SetUp() override
    {
        char dir[] = "/tmp/zaf-keeper-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        folder = dir;
        umaskBefore = umask(022);
        getrlimit(RLIMIT_FSIZE, &limitBefore);
        signalBefore = signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override
    {
        scripted = ScriptedWrites();
        umask(umaskBefore);
        setrlimit(RLIMIT_FSIZE, &limitBefore);
        signal(SIGXFSZ, signalBefore);
        std::system(("rm -rf " + folder).c_str());
    }

    void Put(const std::string &path, const std::string &text, mode_t mode = 0644)
    {
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), mode);
    }

    void FillDiskAt(rlim_t bytes)
    {
        struct rlimit small = limitBefore;
        small.rlim_cur = bytes;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    }

    // Every name in the folder, hidden ones too, in order.
    std::vector<std::string> Names() { return FolderNames(folder); }

    mode_t ModeOf(const std::string &path)
    {
        struct stat about = {};
        stat(path.c_str(), &about);
        return about.st_mode & 07777;
    }

    std::string folder;
    mode_t umaskBefore = 0;
    struct rlimit limitBefore = {};
    void (*signalBefore)(int) = nullptr;
};

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

// A claim never opens what is at the name: not a file, nor a link that would lead elsewhere.
struct ClaimCase {
    const char *name;
    const char *there; // "", "file" or "link"
    bool claimed;
};

void PrintTo(const ClaimCase &c, std::ostream *out)
{
    *out << c.name;
}

class ClaimTest : public KeeperTest, public testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimTest, TakesOnlyAFreeName)
{
    std::string path = folder + "/claimed", elsewhere = folder + "/elsewhere";
    if (std::string(GetParam().there) == "file")
        Put(path, "another's");
    if (std::string(GetParam().there) == "link") {
        ASSERT_EQ(0, symlink(elsewhere.c_str(), path.c_str()));
    }
    int file = ClaimFile(path);
    int why = errno;
    if (file >= 0)
        close(file);
    EXPECT_EQ(GetParam().claimed, file >= 0);
    if (!GetParam().claimed) {
        EXPECT_EQ(EEXIST, why);
    }
    if (std::string(GetParam().there) == "file") {
        EXPECT_EQ("another's", ReadAll(path));
    }
    EXPECT_NE(0, access(elsewhere.c_str(), F_OK)) << "the link was followed";
}

INSTANTIATE_TEST_SUITE_P(Table, ClaimTest, testing::Values(
    ClaimCase{"FreeName", "", true},
    ClaimCase{"FileThere", "file", false},
    ClaimCase{"LinkThere", "link", false}),
    CaseName<ClaimCase>);

// Each write's result in turn, and what WriteAll makes of them.
struct WriteCase {
    const char *name;
    std::vector<long> results;
    bool written;
    int error;
};

void PrintTo(const WriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class WriteAllTest : public KeeperTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(WriteAllTest, WritesEverythingOrSaysWhy)
{
    const std::string text = "zaf-demo 1\nstart-tick 5\n";
    std::string path = folder + "/out";
    int file = ClaimFile(path);
    ASSERT_LE(0, file);
    scripted.file = file;
    scripted.results.assign(GetParam().results.begin(), GetParam().results.end());
    errno = 0;
    bool written = WriteAll(file, text.data(), text.size());
    int why = errno;
    close(file);
    EXPECT_EQ(GetParam().written, written);
    if (GetParam().written) {
        EXPECT_EQ(text, ReadAll(path));
    } else {
        EXPECT_EQ(GetParam().error, why) << std::strerror(why);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WriteAllTest, testing::Values(
    WriteCase{"AtOnce", {}, true, 0},
    WriteCase{"ShortWritesAreCarriedOn", {3, 1, 7}, true, 0},
    WriteCase{"AnInterruptedWriteIsTriedAgain", {-EINTR, -EINTR, 5}, true, 0},
    WriteCase{"AWriteThatTakesNothingIsNoSpace", {0}, false, ENOSPC},
    WriteCase{"NothingTakenAfterSomeIsNoSpace", {4, 0}, false, ENOSPC},
    WriteCase{"AFailureKeepsItsReason", {2, -EIO}, false, EIO}),
    CaseName<WriteCase>);

// A file written aside meets its target as it is when it is put in place, whatever was there
// when the writing began.
struct PlaceCase {
    const char *name;
    Placing how;
    bool madeMeanwhile; // a file appears at the target between writing aside and placing
    bool placed;
};

void PrintTo(const PlaceCase &c, std::ostream *out)
{
    *out << c.name;
}

class PlaceTest : public KeeperTest, public testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceTest, ReplacesOnlyWhereAsked)
{
    std::string path = folder + "/shot.png";
    std::string aside;
    ASSERT_TRUE(WriteAside(path, "the new picture", 15, &aside)) << std::strerror(errno);
    EXPECT_EQ(folder + "/", aside.substr(0, folder.size() + 1)) << "beside its target";
    if (GetParam().madeMeanwhile)
        Put(path, "another's picture");
    errno = 0;
    bool placed = PutInPlace(aside, path, GetParam().how);
    int why = errno;
    EXPECT_EQ(GetParam().placed, placed);
    if (placed) {
        EXPECT_EQ("the new picture", ReadAll(path));
        EXPECT_EQ(std::vector<std::string>{"shot.png"}, Names());
    } else {
        EXPECT_EQ(EEXIST, why) << std::strerror(why);
        EXPECT_EQ("another's picture", ReadAll(path));
        EXPECT_EQ("the new picture", ReadAll(aside)) << "left for the caller, whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PlaceTest, testing::Values(
    PlaceCase{"IfFreeWhereNothingIs", Placing::IF_FREE, false, true},
    PlaceCase{"IfFreeWhereAFileWasMadeMeanwhile", Placing::IF_FREE, true, false},
    PlaceCase{"ReplacingWhereNothingIs", Placing::REPLACING, false, true},
    PlaceCase{"ReplacingAFileMadeMeanwhile", Placing::REPLACING, true, true}),
    CaseName<PlaceCase>);

// A file written anew gets the mode asked less the umask; one replaced keeps its permissions.
struct ModeCase {
    const char *name;
    int before; // the replaced file's mode, or -1 for none
    mode_t asked;
    mode_t mask;
    mode_t after;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ModeTest : public KeeperTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeTest, NewFilesFollowTheUmaskReplacedOnesKeepTheirs)
{
    std::string path = folder + "/zaf.conf";
    if (GetParam().before >= 0)
        Put(path, "old", (mode_t)GetParam().before);
    umask(GetParam().mask);
    ASSERT_TRUE(WriteFileAside(path, "new", 3, Placing::REPLACING, GetParam().asked))
        << std::strerror(errno);
    EXPECT_EQ("new", ReadAll(path));
    EXPECT_EQ(GetParam().after, ModeOf(path)) << std::oct << ModeOf(path);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeTest, testing::Values(
    ModeCase{"NewFileLessTheUmask", -1, 0666, 022, 0644},
    ModeCase{"NewSettingsUnderAPrivateUmask", -1, 0644, 077, 0600},
    ModeCase{"PrivateFileStaysPrivate", 0600, 0644, 022, 0600},
    ModeCase{"ReadOnlyFileStaysReadOnly", 0444, 0666, 022, 0444},
    ModeCase{"WiderThanTheUmaskStaysSo", 0666, 0644, 077, 0666},
    ModeCase{"SetIdBitsAreNotCarried", 06755, 0666, 022, 0755}),
    CaseName<ModeCase>);

// The folder a name is in is the one synced: opened, so a missing one says so.
struct FolderCase {
    const char *name;
    const char *path; // under the test's folder, unless it starts with '/' or is bare
    bool underTest;
    int error; // 0: synced
};

void PrintTo(const FolderCase &c, std::ostream *out)
{
    *out << c.name;
}

class SyncFolderTest : public KeeperTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(SyncFolderTest, SyncsTheFolderOfTheName)
{
    Put(folder + "/plain", "a file, not a folder");
    std::string path = GetParam().underTest ? folder + GetParam().path : GetParam().path;
    errno = 0;
    bool synced = SyncFolderOf(path);
    int why = errno;
    EXPECT_EQ(GetParam().error == 0, synced);
    if (GetParam().error != 0) {
        EXPECT_EQ(GetParam().error, why) << std::strerror(why);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, SyncFolderTest, testing::Values(
    FolderCase{"ANameNotMadeYet", "/not-yet.png", true, 0},
    FolderCase{"ABareNameIsInTheWorkingFolder", "not-yet.png", false, 0},
    FolderCase{"ANameAtTheRoot", "/not-yet.png", false, 0},
    FolderCase{"AMissingFolder", "/missing/not-yet.png", true, ENOENT},
    FolderCase{"AFileInPlaceOfTheFolder", "/plain/not-yet.png", true, ENOTDIR}),
    CaseName<FolderCase>);

// What happens in the folder, as inotify tells it: "open ." for the folder itself opened (as
// syncing it does), "named NAME" for a name given there by a rename or a link, in order.
class FolderEvents {
public:
    explicit FolderEvents(const std::string &folder)
    {
        watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watch_ >= 0)
            inotify_add_watch(watch_, folder.c_str(), IN_OPEN | IN_MOVED_TO | IN_CREATE);
    }
    ~FolderEvents()
    {
        if (watch_ >= 0)
            close(watch_);
    }
    bool Watching() const { return watch_ >= 0; }

    std::vector<std::string> Seen()
    {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = read(watch_, buffer, sizeof buffer)) > 0) {
            for (char *at = buffer; at < buffer + got;) {
                const inotify_event *event = reinterpret_cast<const inotify_event *>(at);
                std::string name = event->len > 0 ? event->name : ".";
                if (event->mask & (IN_MOVED_TO | IN_CREATE))
                    seen.push_back("named " + name);
                else if ((event->mask & IN_OPEN) && name == ".")
                    seen.push_back("open .");
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int watch_ = -1;
};

class FolderSyncTest : public KeeperTest, public testing::WithParamInterface<Placing> {};

// The folder is synced once the name is given, so that the name outlasts a power cut: it is
// opened after the placing (the sync itself cannot be seen from here).
TEST_P(FolderSyncTest, TheFolderIsOpenedToSyncAfterTheNameIsGiven)
{
    std::string path = folder + "/shot.png";
    std::string aside;
    ASSERT_TRUE(WriteAside(path, "picture", 7, &aside)) << std::strerror(errno);
    FolderEvents events(folder);
    ASSERT_TRUE(events.Watching()) << std::strerror(errno);
    ASSERT_TRUE(PutInPlace(aside, path, GetParam())) << std::strerror(errno);
    std::vector<std::string> seen = events.Seen();
    auto named = std::find(seen.begin(), seen.end(), "named shot.png");
    ASSERT_NE(seen.end(), named) << testing::PrintToString(seen);
    EXPECT_NE(seen.end(), std::find(named, seen.end(), "open ."))
        << testing::PrintToString(seen);
}

INSTANTIATE_TEST_SUITE_P(Table, FolderSyncTest,
                         testing::Values(Placing::IF_FREE, Placing::REPLACING),
                         [](const testing::TestParamInfo<Placing> &info) {
                             return std::string(info.param == Placing::IF_FREE ? "IfFree"
                                                                               : "Replacing");
                         });

// Whatever fails, the target holds what it held, the reason is kept, and no file of the
// write's is left.
struct FailureCase {
    const char *name;
    const char *target; // under the test's folder
    Placing how;
    const char *there; // what is at the target: "file", "folder" or nothing
    bool fullDisk;
    int error;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.name;
}

class FailureTest : public KeeperTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, LeavesTheTargetAsItWasAndNoLitter)
{
    std::string path = folder + GetParam().target;
    std::string there = GetParam().there;
    if (there == "file")
        Put(path, "what it held");
    if (there == "folder") {
        ASSERT_EQ(0, mkdir(path.c_str(), 0755));
    }
    std::vector<std::string> before = Names();
    const std::string bytes(4096, 'z');
    if (GetParam().fullDisk) {
        ASSERT_NO_FATAL_FAILURE(FillDiskAt(1000));
    }
    errno = 0;
    EXPECT_FALSE(WriteFileAside(path, bytes.data(), bytes.size(), GetParam().how));
    int why = errno;
    EXPECT_EQ(GetParam().error, why) << std::strerror(why);
    EXPECT_EQ(before, Names());
    if (there == "file") {
        EXPECT_EQ("what it held", ReadAll(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FailureTest, testing::Values(
    FailureCase{"FullDiskWhileWritingAside", "/target", Placing::REPLACING, "file", true, EFBIG},
    FailureCase{"NameTaken", "/target", Placing::IF_FREE, "file", false, EEXIST},
    FailureCase{"AFolderAtTheName", "/target", Placing::REPLACING, "folder", false, EISDIR},
    FailureCase{"AMissingFolder", "/missing/target", Placing::REPLACING, "", false, ENOENT}),
    CaseName<FailureCase>);

} // namespace
