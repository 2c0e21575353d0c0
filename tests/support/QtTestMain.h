#pragma once
// main() for a dialog test: settings in a throw-away folder, the program's
// application object, message boxes answered without blocking.

#include "app/BrimvaleApp.h"
#include "controls/SystemServices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs `action` on the next modal dialog once it is up (call before the code
// that opens it).
inline void WhenModal(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        action(modal);
    });
}

#define BRIMVALE_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                          \
    {                                                                                        \
        QTemporaryDir config;                                                                \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                  \
        CBrimvaleApp app(argc, argv);                                                        \
        ReplaceSystemServices({[](QWidget*, const QString& text, MessageIcon) {              \
            qWarning("unexpected message box: %s", qPrintable(text));                        \
            return 1;                                                                        \
        }});                                                                                 \
        TestClass test;                                                                      \
        return QTest::qExec(&test, argc, argv);                                              \
    }
