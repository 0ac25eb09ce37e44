// terminal.h -- whether a descriptor is a terminal a person watches, rather than a file or pipe
#pragma once

bool IsTerminal(int fd);
