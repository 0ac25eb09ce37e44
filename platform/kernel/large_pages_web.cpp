// large_pages_web.cpp -- in the browser the program's memory is one block the page gives it, with
// no pages to choose
#include "platform/host.h"

void UseLargePages(void)
{
}
