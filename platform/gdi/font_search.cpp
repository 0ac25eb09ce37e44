// font_search.cpp -- the font file for a Windows face name, weight and slant, as fontconfig picks
// it in a process of its own
#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/gdi/gdi.h"

// The first call into fontconfig reads its whole configuration and every font folder's cache,
// one of the largest pieces of a start-up; begun as the window system opens, it runs beside
// SDL's start instead of holding up the game's first font. And fontconfig does not survive
// memory running out while it reads (its parser dies on a failed allocation). So it runs in a
// child process, which answers one question at a time over a socket: a child that dies, or does
// not answer in time, costs the text, never the run. The program itself never calls fontconfig.

namespace {

// A question, and its answer, each of one fixed size, so that a read is whole or nothing.
struct FontQuestion {
    int weight;
    int italic;
    char face[256];
};
struct FontAnswer {
    int found;
    int index;
    char path[4096];
};

// A search that has not answered by then is stuck (a FIFO named as its configuration, a font
// folder on a server that went away); the first search of a large collection with no caches
// takes some seconds.
const int ANSWER_LIMIT_MS = 30000;

// The child, and the program's end of the socket to it; -1 when there is none.
pid_t searcher = -1;
int searchSocket = -1;
// Set when the search could not start or has ended: no other is started until EndFontSearch,
// and each font asked for meanwhile gets the reason.
bool searchFailed = false;
char searchProblem[160];

// Reads size bytes, waiting at most limitMs for each piece (-1: as long as it takes); false at
// the end of the stream, on an error, or when the time is up (errno ETIMEDOUT).
bool ReadWhole(int fd, void *buffer, size_t size, int limitMs)
{
    size_t done = 0;
    while (done < size) {
        pollfd ready = {fd, POLLIN, 0};
        int seen = poll(&ready, 1, limitMs);
        if (seen < 0 && errno == EINTR)
            continue;
        if (seen == 0)
            errno = ETIMEDOUT;
        if (seen <= 0)
            return false;
        ssize_t got = read(fd, (char *)buffer + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += (size_t)got;
    }
    return true;
}

// Writes size bytes; a reader gone is an error, never a signal.
bool WriteWhole(int fd, const void *buffer, size_t size)
{
    size_t done = 0;
    while (done < size) {
        ssize_t wrote = send(fd, (const char *)buffer + done, size - done, MSG_NOSIGNAL);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += (size_t)wrote;
    }
    return true;
}

void MatchFont(const FontQuestion &question, FontAnswer *answer)
{
    FcPattern *pattern = FcPatternCreate();
    if (pattern == nullptr)
        return;
    const char *family = question.face[0] ? question.face : "sans-serif";
    FcPatternAddString(pattern, FC_FAMILY, (const FcChar8 *)family);
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        FcWeightFromOpenType(question.weight > 0 ? question.weight : 400));
    FcPatternAddInteger(pattern, FC_SLANT, question.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        std::strlen((const char *)file) < sizeof answer->path) {
        std::strcpy(answer->path, (const char *)file);
        answer->found = 1;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &answer->index) != FcResultMatch)
            answer->index = 0;
    }
    FcPatternDestroy(match);
}

// The child's whole life: it ends when the program closes its end of the socket. A Ctrl+C on
// the terminal ends it with the program, which then goes on without text to its own end.
[[noreturn]] void AnswerQuestions(int fd)
{
    FcInit();
    FontQuestion question;
    while (ReadWhole(fd, &question, sizeof question, -1)) {
        FontAnswer answer = {};
        MatchFont(question, &answer);
        if (!WriteWhole(fd, &answer, sizeof answer))
            break;
    }
    _exit(0);
}

// Closes the socket, ends the child whatever it is doing (it holds nothing of the program's),
// and reaps it; the status it ended with, or -1.
int StopSearcher(void)
{
    if (searchSocket >= 0)
        close(searchSocket);
    searchSocket = -1;
    int status = -1;
    if (searcher > 0) {
        kill(searcher, SIGKILL);
        while (waitpid(searcher, &status, 0) < 0 && errno == EINTR) {
        }
    }
    searcher = -1;
    return status;
}

// No answer came: the child is stopped, and what became of it kept for the messages.
void FailSearch(int error)
{
    bool tooSlow = error == ETIMEDOUT;
    int status = StopSearcher();
    searchFailed = true;
    if (tooSlow)
        std::snprintf(searchProblem, sizeof searchProblem,
                      "the font search gave no answer within %d s", ANSWER_LIMIT_MS / 1000);
    else if (status != -1 && WIFSIGNALED(status))
        std::snprintf(searchProblem, sizeof searchProblem,
                      "the font search ended by signal %d (%s)", WTERMSIG(status),
                      strsignal(WTERMSIG(status)));
    else
        std::snprintf(searchProblem, sizeof searchProblem, "the font search ended early");
}

} // namespace

void StartFontSearch(void)
{
    if (searcher > 0 || searchFailed)
        return;
    int ends[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        searchFailed = true;
        std::snprintf(searchProblem, sizeof searchProblem, "cannot start the font search: %s",
                      std::strerror(errno));
        return;
    }
    pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        AnswerQuestions(ends[1]);
    }
    int why = errno;
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        searchFailed = true;
        std::snprintf(searchProblem, sizeof searchProblem, "cannot start the font search: %s",
                      std::strerror(why));
        return;
    }
    searcher = child;
    searchSocket = ends[0];
}

bool FindFontFile(LPCSTR faceName, int weight, bool italic, char *path, size_t size, int *index,
                  const char **why)
{
    StartFontSearch();
    *why = searchProblem;
    if (searcher < 0)
        return false;
    FontQuestion question = {};
    question.weight = weight;
    question.italic = italic ? 1 : 0;
    if (faceName)
        std::snprintf(question.face, sizeof question.face, "%s", faceName);
    FontAnswer answer;
    if (!WriteWhole(searchSocket, &question, sizeof question) ||
        !ReadWhole(searchSocket, &answer, sizeof answer, ANSWER_LIMIT_MS)) {
        FailSearch(errno);
        return false;
    }
    answer.path[sizeof answer.path - 1] = '\0';
    if (!answer.found) {
        *why = "fontconfig offers no scalable font";
        return false;
    }
    if (std::strlen(answer.path) >= size) {
        *why = "the font's path is too long";
        return false;
    }
    std::strcpy(path, answer.path);
    *index = answer.index;
    return true;
}

void EndFontSearch(void)
{
    StopSearcher();
    searchFailed = false;
    searchProblem[0] = '\0';
}
