#include "ui/app/Application.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::string reason;
    if (!haveDisplay(reason)) {
        std::fprintf(stderr, "brimvale: %s\n", reason.c_str());
        return 1;
    }
    Application app(argc, argv);
    return app.run();
}
