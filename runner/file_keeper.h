// file_keeper.h -- files the program writes for the player, made whole and to last: claimed
// under a new name, written, synced, and only then given the name they are kept under
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// SyncFile too, for a file written a line at a time, as the recording's part file is.
#include "runner/file_place.h"

// How a finished file takes its name.
enum class Placing {
    IF_FREE,   // only where no file is: one made there meanwhile fails with EEXIST
    REPLACING, // over what is there, keeping that file's permissions
};

// Opens path for writing as a new file, only if nothing is there: never another's file. The
// descriptor, or -1 with errno (EEXIST for a name taken). New files get mode less the umask.
int ClaimFile(const std::string &path, mode_t mode = 0666);

// Writes all of bytes, again after a signal; a write that takes nothing fails with ENOSPC.
// False with errno.
bool WriteAll(int file, const void *bytes, size_t size);

// Syncs the folder path is in, so that a name just given there outlasts a power cut. False with
// errno when the folder cannot be opened or synced.
bool SyncFolderOf(const std::string &path);

// Opens a new hidden file beside path for writing (on its file system, so it can be renamed
// there); its name in *aside. The descriptor, or -1 with errno.
int ClaimAside(const std::string &path, std::string *aside, mode_t mode = 0666);

// Writes bytes into a new hidden file beside path (on its file system, so it can be renamed
// there), synced and closed; its name in *aside. False with errno and nothing left behind.
bool WriteAside(const std::string &path, const void *bytes, size_t size, std::string *aside,
                mode_t mode = 0666);

// Gives the finished file at aside the name path, as how says, then syncs the folder. False
// with errno, and aside left as it was, when it cannot. A folder that cannot be synced leaves
// the file placed all the same: it is there and whole, and only a power cut could lose it.
bool PutInPlace(const std::string &aside, const std::string &path, Placing how);

// WriteAside and PutInPlace: path holds either what it held or all of bytes, whatever happens.
// False with errno and no file of this call's left behind.
bool WriteFileAside(const std::string &path, const void *bytes, size_t size, Placing how,
                    mode_t mode = 0666);
