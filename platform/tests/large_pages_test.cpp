// large_pages_test.cpp -- the zero-filled tables and the heap's picture-sized blocks are advised for 2 MB pages
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/host.h"

namespace {

// A zero-filled table as large as the trail table, so that it holds whole 2 MB pages.
char table[6 << 20];

// The VmFlags line of the mapping that holds address, from /proc/self/smaps; empty if none does.
std::string FlagsAt(const void *address)
{
    std::ifstream smaps("/proc/self/smaps");
    uintptr_t at = (uintptr_t)address;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long start = 0, end = 0;
        char dash = 0;
        std::istringstream header(line);
        if (line.find("VmFlags:") == 0) {
            if (inside)
                return line;
        } else if (header >> std::hex >> start >> dash >> end && dash == '-') {
            inside = at >= start && at < end;
        }
    }
    return "";
}

bool AdvisedLarge(const void *address)
{
    return FlagsAt(address).find(" hg") != std::string::npos;
}

TEST(LargePages, TheTablesAndAPictureSizedBlockAreAdvised)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "this kernel has no 2 MB pages to advise";
    UseLargePages();
    const char *middle = table + sizeof table / 2;
    EXPECT_TRUE(AdvisedLarge(middle)) << FlagsAt(middle);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#else
    void *picture = malloc(1536 * 1024);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(AdvisedLarge((char *)picture + 768 * 1024)) << FlagsAt(picture);
    free(picture);
#endif
}

} // namespace
