// SPDX-License-Identifier: GPL-3.0-or-later
// Everything the program does, by key presses alone: the window menu and
// each of its commands, a measurement with each kind of reference, All Sizes
// and Export, Tip of the Day and its topics, About and its link.

#include "ui/about/AboutDialog.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/measure/MeasureDialog.h"
#include "ui/tips/TipDialog.h"

#include "support/Controls.h"
#include "support/FakeDriveSource.h"
#include "support/QtTestMain.h"

#include "ui/app/QtProfileStore.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>

namespace {
constexpr uint64_t GB = 1000000000;

struct Recorded {
    QStringList messages;
    QStringList opened;
    QString savedAs;
};
Recorded* recorded = nullptr;

// A key to whatever has the focus, as the keyboard would send it.
void press(int key, Qt::KeyboardModifiers modifiers = {})
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    QVERIFY2(target != nullptr, "nothing has the focus");
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Shows a window (a modal one is up already) and waits until it has the
// keyboard.
bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    // (The offscreen platform leaves a modal dialog opened from another
    // window inactive; the desktop activates it.)
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Ends a modal dialog as the keyboard does.
void escape(QWidget* modal)
{
    QTest::keyClick(modal, Qt::Key_Escape);
}
}   // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    Recorded log;
    std::shared_ptr<FakeDriveSource> drives = FakeDriveSource::make({
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 4096, 100 * GB, 500 * GB},
    });

    QString newSettings()
    {
        static int count = 0;
        const QString path = dir.filePath(QString("settings-%1.conf").arg(++count));
        QSettings seed(path, QSettings::NativeFormat);
        seed.setValue("Startup/Show Day Tip", 0);
        return path;
    }

private slots:
    void init()
    {
        log = Recorded{};
        recorded = &log;
        replaceSystemServices({[](QWidget*, const QString& text, MessageIcon) {
                                   recorded->messages << text;
                                   return QMessageBox::Ok;
                               },
                               {},
                               [](QWidget*, const QString&) { return recorded->savedAs; },
                               [](const QString& url, const UrlOpened& done) {
                                   recorded->opened << url;
                                   done(true);
                               }});
    }

    // The window menu opens from the keyboard wherever the focus is: Alt+Space,
    // the Menu key and Shift+F10, on a check box and in the drive list.
    void windowMenuOpensFromEveryKey()
    {
        QtProfileStore store(newSettings());
        MainWindow main(store, drives);
        QVERIFY(showActive(main));
        for (const char* focus : {"removableBox", "driveList"}) {
            control(main, focus)->setFocus();
            const auto opens = [&](int key, Qt::KeyboardModifiers modifiers, bool throughTheWindow) {
                if (throughTheWindow)   // as the window system delivers it
                    QTest::keyClick(main.windowHandle(), static_cast<Qt::Key>(key), modifiers);
                else
                    press(key, modifiers);
                const bool shown = main.windowMenu()->isVisible();
                main.windowMenu()->hide();
                return shown;
            };
            QVERIFY2(opens(Qt::Key_Space, Qt::AltModifier, false), focus);
            QVERIFY2(opens(Qt::Key_F10, Qt::ShiftModifier, false), focus);
            QVERIFY2(opens(Qt::Key_Menu, {}, true), focus);
        }
    }

    // Each command of the window menu, chosen by its letter after Alt+Space;
    // each dialog it opens is closed by Escape, About's link opened by Tab
    // and Enter.
    void everyWindowMenuCommandByItsLetter()
    {
        QtProfileStore store(newSettings());
        MainWindow main(store, drives);
        QVERIFY(showActive(main));
        const auto choose = [&](Qt::Key letter) {
            main.activateWindow();   // back from the dialog before
            QVERIFY(QTest::qWaitForWindowActive(&main));
            press(Qt::Key_Space, Qt::AltModifier);
            QVERIFY(main.windowMenu()->isVisible());
            QTest::keyClick(main.windowMenu(), letter);
        };
        const auto opensAndEscapes = [&](Qt::Key letter, const QString& title) {
            QString seen;
            whenModal([&seen](QWidget* modal) {
                seen = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            choose(letter);
            QCOMPARE(seen, title);
        };
        opensAndEscapes(Qt::Key_S, "Number Options");
        opensAndEscapes(Qt::Key_D, "Size Definition");
        opensAndEscapes(Qt::Key_T, "Tip of the Day");

        const bool widths = main.startupOptions().recallsColumnWidths();
        choose(Qt::Key_W);
        QCOMPARE(main.startupOptions().recallsColumnWidths(), !widths);
        const bool position = main.startupOptions().recallsWindowPosition();
        choose(Qt::Key_P);
        QCOMPARE(main.startupOptions().recallsWindowPosition(), !position);

        // About: Tab reaches the link, Enter opens it; Space does too.
        bool reached = false;
        whenModal([&reached](QWidget* modal) {
            showActive(*modal);
            auto* link = modal->findChild<QWidget*>("productLink");
            for (int tab = 0; tab < 8 && QApplication::focusWidget() != link; ++tab)
                press(Qt::Key_Tab);
            reached = QApplication::focusWidget() == link;
            if (reached) {
                press(Qt::Key_Return);
                press(Qt::Key_Space);
            }
            escape(modal);
        });
        choose(Qt::Key_A);
        QVERIFY(reached);
        QCOMPARE(log.opened.size(), 2);
        QVERIFY(log.opened.front().startsWith("http"));

        // Minimize, then Close, which ends the window.
        choose(Qt::Key_N);
        QTRY_VERIFY(main.isMinimized());
        main.showNormal();
        QVERIFY(showActive(main));
        choose(Qt::Key_C);
        QTRY_VERIFY(!main.isVisible());
    }

    // A folder measured against a drive, a chosen size and all six sizes,
    // the last exported, with nothing but keys.
    void measureWithEveryKindOfReference()
    {
        QTemporaryDir folder;
        {
            QFile file(folder.filePath("one-byte"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("x", 1) == 1);
        }
        MeasureDialog dialog(NumberOptions{}, drives);
        QVERIFY(showActive(dialog));
        QCOMPARE(QApplication::focusWidget(), control(dialog, "folderBox"));
        QTest::keyClicks(QApplication::focusWidget(), folder.path());
        const auto measureWith = [&](int key) {
            QVERIFY(showActive(dialog));   // back from the table before
            press(Qt::Key_R, Qt::AltModifier);   // &Reference Drive or Size
            QCOMPARE(QApplication::focusWidget(), control(dialog, "referenceList"));
            press(key);
            press(Qt::Key_Return);   // the default button: Measure
            QTRY_VERIFY_WITH_TIMEOUT(dialog.isIdle(), 10000);
        };
        measureWith(Qt::Key_Home);   // the first drive, 4 KB clusters
        QCOMPARE(control<QComboBox>(dialog, "referenceList")->currentText(), QString("/"));
        QCOMPARE(text(dialog, "totalDiskUseBox"), QString("4.00 KB"));
        QCOMPARE(text(dialog, "clusterSizeLabel"), QString("Cluster size: 4 KB"));
        measureWith(Qt::Key_5);   // typed: 512 B
        QCOMPARE(control<QComboBox>(dialog, "referenceList")->currentText(), QString("512 B"));
        QCOMPARE(text(dialog, "totalDiskUseBox"), QString("512 B"));

        // All Sizes: the table opens; Alt+E exports it, Escape closes it.
        log.savedAs = dir.filePath("table.txt");
        QString table;
        whenModal([&table](QWidget* modal) {
            table = modal->windowTitle();
            showActive(*modal);
            press(Qt::Key_E, Qt::AltModifier);
            (void)QTest::qWaitFor([] { return !recorded->messages.isEmpty(); });
            escape(modal);
        });
        measureWith(Qt::Key_End);
        QCOMPARE(table, QString("Displays Folder Disk Use Table"));
        QCOMPARE(log.messages, QStringList{"Finished writing the export file."});
        QVERIFY(QFile::exists(log.savedAs));

        // Alt+D opens the breakdown of the last measurement; Escape closes it.
        measureWith(Qt::Key_Home);
        press(Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(dialog.breakdownWindow() != nullptr && dialog.breakdownWindow()->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(dialog.breakdownWindow()));
        // Its folder menu by Shift+F10 on the tree (the focus arrives with the
        // window's activation, after it on a busy machine).
        QTRY_VERIFY(QApplication::focusWidget() != nullptr &&
                    QApplication::focusWidget()->objectName() == QString("breakdownTree"));
        press(Qt::Key_F10, Qt::ShiftModifier);
        auto* folderMenu = dialog.breakdownWindow()->findChild<QMenu*>("folderMenu");
        QVERIFY(folderMenu != nullptr && folderMenu->isVisible());
        folderMenu->close();
        press(Qt::Key_Escape);
        QTRY_VERIFY(dialog.breakdownWindow() == nullptr);
        QVERIFY(showActive(dialog));
        press(Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // In the breakdown, by keys alone: Delete moves the current file to the
    // trash, Shift+Delete asks first with Cancel the default (Enter keeps the
    // file, the button's letter deletes it), and the folder menu's Measure
    // Again walks a folder again in place.
    void actOnTheBreakdownByKeys()
    {
        QTemporaryDir folder;
        QDir(folder.path()).mkpath("sub");
        const auto make = [&](const QString& name, int size) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(size, 'x')) == size);
        };
        make("largest", 90000);
        make("second", 50000);
        make("sub/inner", 10);
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", folder.filePath("share").toUtf8());
        std::unique_ptr<BreakdownWindow> window(BreakdownWindow::measuring(folder.path(), NumberOptions{}));
        QSignalSpy walked(window.get(), &BreakdownWindow::walkEnded);
        QVERIFY(walked.wait(10000));
        QVERIFY(showActive(*window));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("breakdownTree"));
        QSignalSpy done(window.get(), &BreakdownWindow::workDone);
        const auto current = [&] { return window->model()->pathOf(window->treeView()->currentIndex()); };

        press(Qt::Key_Down);   // the largest first
        QCOMPARE(current(), folder.filePath("largest"));
        press(Qt::Key_Delete);
        QVERIFY(done.wait(10000));
        QVERIFY(!QFile::exists(folder.filePath("largest")));
        QVERIFY(QFile::exists(folder.filePath("share/Trash/files/largest")));
        QVERIFY(text(*window, "actionLabel").startsWith("Moved to the trash: 1 item"));
        QCOMPARE(current(), folder.filePath("second"));   // the next row takes its place

        // The real question, answered by keys.
        replaceSystemServices(realSystemServices());
        log.messages.clear();
        window->treeView()->setCurrentIndex(
            window->model()->indexOfFile(window->model()->tree().fileAt(folder.filePath("second").toStdString())));
        QString question;
        whenModal([&question](QWidget* box) {
            question = box->findChild<QLabel*>("qt_msgbox_label")->text();
            showActive(*box);
            press(Qt::Key_Return);   // Cancel, the default
        });
        press(Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(question.startsWith("Delete " + folder.filePath("second") + " (52.00 KB) for good?"));
        QVERIFY(QFile::exists(folder.filePath("second")));
        QVERIFY(showActive(*window));
        whenModal([](QWidget* box) {
            showActive(*box);
            press(Qt::Key_D, Qt::AltModifier);   // &Delete
        });
        press(Qt::Key_Delete, Qt::ShiftModifier);
        QVERIFY(done.wait(10000));
        QVERIFY(!QFile::exists(folder.filePath("second")));
        init();

        // Measure Again from the folder menu: what was added since counts.
        make("sub/added", 7000);
        QVERIFY(showActive(*window));
        window->treeView()->setCurrentIndex(
            window->model()->indexOf(window->model()->tree().folderAt(folder.filePath("sub").toStdString())));
        press(Qt::Key_F10, Qt::ShiftModifier);
        auto* menu = window->findChild<QMenu*>("folderMenu");
        QVERIFY(menu != nullptr && menu->isVisible());
        QTest::keyClick(menu, Qt::Key_G);   // Measure A&gain
        QVERIFY(done.wait(10000));
        QCOMPARE(window->model()->figuresOf(window->treeView()->currentIndex()).files, 2u);
        QCOMPARE(current(), folder.filePath("sub"));
        QCOMPARE(log.messages, QStringList());
        qputenv("XDG_DATA_HOME", oldData);
    }

    // Tip of the Day: its buttons by their letters, the topic chooser by Tab
    // and Space, a topic by the arrow keys and Enter.
    void tipOfTheDayAndItsTopics()
    {
        TipDialog tip;
        QVERIFY(showActive(tip));
        QCOMPARE(text(tip, "tipTitleLabel"), QString("Introduction"));
        // A button's letter presses it as a click does, a moment later.
        press(Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(text(tip, "tipTitleLabel"), QString("Number Options"));
        press(Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(text(tip, "tipTitleLabel"), QString("Disk Use Table"));
        press(Qt::Key_P, Qt::AltModifier);
        QTRY_COMPARE(text(tip, "tipTitleLabel"), QString("Folder Disk Use"));
        press(Qt::Key_F, Qt::AltModifier);
        QTRY_COMPARE(text(tip, "tipTitleLabel"), QString("Introduction"));

        control(tip, "showTipsBox")->setFocus();
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), control(tip, "topicButton"));
        QString chooserTitle;
        whenModal([&chooserTitle](QWidget* chooser) {
            chooserTitle = chooser->windowTitle();
            showActive(*chooser);
            press(Qt::Key_Down);
            press(Qt::Key_Down);
            press(Qt::Key_Return);
            if (chooser->isVisible())
                escape(chooser);
        });
        press(Qt::Key_Space);
        QCOMPARE(chooserTitle, QString("Choose a Topic"));
        QCOMPARE(text(tip, "tipTitleLabel"), QString("Size Definition"));
        showActive(tip);
        press(Qt::Key_S, Qt::AltModifier);   // &Show tips on startup
        QTRY_VERIFY(!control<QAbstractButton>(tip, "showTipsBox")->isChecked());
    }
};

BRIMVALE_TEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
