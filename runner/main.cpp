// main.cpp -- the process entry on the desktop: the program's run, with no failure let out of it
#include <exception>
#include <new>

#include "runner/entry.h"

int main(int argc, char **argv)
{
    Program program;
    try {
        return program.Play(argc, argv);
    } catch (const std::bad_alloc &) {
        return program.Abandon("out of memory");
    } catch (const std::exception &failure) {
        return program.Abandon(failure.what());
    }
}
