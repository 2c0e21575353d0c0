// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a picture of one X window (by id) or of the whole screen as PNG: how
// scripts/screenshots looks at the running program under Xvfb without an
// image converter.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: brimvale_grab OUTPUT.png [WINDOW-ID]\n");
        return 2;
    }
    const WId window = argc == 3 ? static_cast<WId>(std::strtoull(argv[2], nullptr, 0)) : 0;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !screen->grabWindow(window).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "brimvale_grab: could not grab into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
