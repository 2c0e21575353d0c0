#include "ui/app/Application.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::string reason;
    if (!haveDisplay(reason)) {
        std::fprintf(stderr, "brimvale: %s\n", reason.c_str());
        return 1;
    }
    // Qt reads options of its own from the command line (-platform,
    // -stylesheet, -reverse, ...); the program takes none of them, so Qt sees
    // only the program's name.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    Application app(qtArgc, qtArgv);
    return app.run();
}
