// Saves a picture of the whole X screen as PNG: how scripts/screenshot looks
// at the running program under Xvfb without needing an image converter.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: brimvale_grab OUTPUT.png\n");
        return 2;
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || !screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "brimvale_grab: could not grab the screen into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
