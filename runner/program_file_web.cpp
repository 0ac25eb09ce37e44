// program_file_web.cpp -- the page's program has no file of its own; node's /proc names node
#include "runner/program_file.h"

std::string ProgramFile(void)
{
    return "";
}
