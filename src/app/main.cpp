/*
 * Checks for a display before Qt starts, so that failure gives one line and status 1.
 */
#include "app/BrimvaleApp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::string reason;
    if (!HaveDisplay(reason)) {
        std::fprintf(stderr, "brimvale: %s\n", reason.c_str());
        return 1;
    }
    CBrimvaleApp app(argc, argv);
    return app.InitInstance();
}
