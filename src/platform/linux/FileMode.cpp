#include "platform/FileMode.h"

#include <sys/stat.h>

unsigned newFileMode()
{
    // umask can only be read by setting it; set it straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
