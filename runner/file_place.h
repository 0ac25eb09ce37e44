// file_place.h -- the steps of keeping a file that the browser's file systems take their own
// way: syncing, giving a name only where none is, marking a file in use, and telling whether a
// name is still the open file's
#pragma once

#include <string>

// Writes what the system holds of the open file out to the disk; false with errno.
bool SyncFile(int file);

// Writes the folder's entries out to the disk; false with errno.
bool SyncFolder(const std::string &folder);

// Renames aside to path unless a file is at path already: then false with errno EEXIST and
// aside left as it was. False with errno on other failures.
bool RenameIfFree(const std::string &aside, const std::string &path);

// Marks the open file as in use by this opening, so that another run can tell a file being
// written from one left behind: an exclusive lock, taken without waiting, held until every
// descriptor of this opening is closed. False only when another opening holds it; where the
// file system keeps no locks, every opening gets it.
bool LockFile(int file);

// True when path names the open file itself, and not another file put in its place.
bool IsFileAt(int file, const std::string &path);
