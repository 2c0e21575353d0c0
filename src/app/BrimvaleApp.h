#pragma once
// The application object: sets where the profile lives, runs the main dialog
// modally and ends when it returns.

#include <QApplication>

#include <string>

class CBrimvaleApp : public QApplication {
    Q_OBJECT
public:
    CBrimvaleApp(int& argc, char** argv);
    // Runs the program; the main dialog has saved everything when it returns.
    int InitInstance();
};

// Whether Qt can reach a display; a one-line reason when it cannot.
bool HaveDisplay(std::string& reason);
