// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// main() for a dialog test: settings in a throw-away folder, the program's
// application object, message boxes answered without blocking.

#include "ui/app/Application.h"
#include "ui/dialogs/SystemServices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

// Runs `action` on the modal dialog of type T once it is up (call before the
// code that opens it). Gives up after five seconds and closes every dialog,
// so that a test that went wrong fails instead of waiting forever.
template <typename T = QWidget, typename Action>
void whenModal(Action action, int triesLeft = 500)
{
    QTimer::singleShot(triesLeft == 500 ? 0 : 10, [action, triesLeft] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal != nullptr) {
            action(modal);
        } else if (triesLeft > 0) {
            whenModal<T>(action, triesLeft - 1);
        } else {
            Application::closeAllDialogs();
            QFAIL("the expected dialog never came up");
        }
    });
}

#define BRIMVALE_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir config;                                                                                          \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                                            \
        QTemporaryDir cache; /* the scans a walk keeps */                                                              \
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());                                                              \
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); /* the texts the tests expect */        \
        Application app(argc, argv);                                                                                   \
        replaceSystemServices({[](QWidget*, const QString& text, MessageIcon) {                                        \
            qWarning("unexpected message box: %s", qPrintable(text));                                                  \
            return QMessageBox::Ok;                                                                                    \
        }});                                                                                                           \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
