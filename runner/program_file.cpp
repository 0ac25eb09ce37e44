// program_file.cpp -- the running program's own file, as Linux names it in /proc
#include "runner/program_file.h"

#include <unistd.h>

#include <vector>

std::string ProgramFile(void)
{
    // readlink says nothing of the link's length: a name that fills the buffer may be cut.
    for (size_t size = 4096; size <= 65536; size *= 4) {
        std::vector<char> name(size);
        ssize_t got = readlink("/proc/self/exe", name.data(), name.size());
        if (got < 0)
            return "";
        if ((size_t)got < name.size())
            return std::string(name.data(), (size_t)got);
    }
    return "";
}
