// file_kind.h -- what kind of file a path names, so that nothing waits on a FIFO or a device
#pragma once

#include <string>

// Why a file of this mode cannot be a demo or a picture ("is a directory", "not a regular
// file"), or null for a regular file.
const char *WhyNotRegular(unsigned mode);
// Opens path for reading without waiting: a FIFO with no writer or a device is refused after
// opening it non-blocking, before a byte is read. The descriptor, or -1 with "'path': why" in
// *error, the path quoted.
int OpenRegularForReading(const std::string &path, std::string *error);
// Refuses an existing path that is not a regular file, before it is opened for writing;
// a path not there yet passes.
bool MayWriteRegular(const std::string &path, std::string *error);
// What may be replaced by a file of the program's (a demo, a screenshot), as cp without -f
// decides: a path not there yet, or a regular file the user may write and someone may. False
// with "'path': why" in *error ("cannot replace: the file is read-only").
bool MayReplace(const std::string &path, std::string *error);
