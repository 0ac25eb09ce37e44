// main.cpp -- the process entry on the desktop: the program's run, with no failure let out of it
#include <exception>
#include <new>

#include "runner/entry.h"

int main(int argc, char **argv)
{
    try {
        return RunProgram(argc, argv, nullptr);
    } catch (const std::bad_alloc &) {
        return AbandonProgram("out of memory");
    } catch (const std::exception &failure) {
        return AbandonProgram(failure.what());
    }
}
