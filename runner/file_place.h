// file_place.h -- the steps of keeping a file that the browser's file systems take their own
// way: syncing, and giving a name only where none is
#pragma once

#include <string>

// Writes what the system holds of the open file out to the disk; false with errno.
bool SyncFile(int file);

// Writes the folder's entries out to the disk; false with errno.
bool SyncFolder(const std::string &folder);

// Renames aside to path unless a file is at path already: then false with errno EEXIST and
// aside left as it was. False with errno on other failures.
bool RenameIfFree(const std::string &aside, const std::string &path);
