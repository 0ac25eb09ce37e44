// file_place.h -- a file written aside made to last and given its name
#pragma once

#include <string>

// Writes what the system holds of the open file out to the disk; false with errno.
bool SyncFile(int file);

// Renames aside to path unless a file is at path already: then false with errno EEXIST and
// aside left as it was. False with errno on other failures.
bool LinkInPlace(const std::string &aside, const std::string &path);
