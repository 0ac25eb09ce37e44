// program_file.h -- where the running program's own file is, for the data installed beside it
#pragma once

#include <string>

// The program's file as the system names it, links resolved (/proc/self/exe); empty where that
// cannot be told (no /proc, or the page, which has no file of its own).
std::string ProgramFile(void);
