// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tips/TipDialog.h"
#include "Version.h"
#include "ui/app/QtProfileStore.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/tips/TopicDialog.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include "support/Controls.h"
#include "support/FakeDriveSource.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <map>

namespace {
// Points at the running test's list, so the message box replacement can append to it without
// holding the test object. It is null until init() sets it.
QStringList* messages = nullptr;

// Builds a string lookup over a fixed map in place of the program's own tips. The map is copied
// into the lambda, so the result may outlive the argument. The counter map is only borrowed and
// must outlive the lookup.
TipStrings tips(std::map<uint32_t, std::string> strings, std::map<uint32_t, int>* reads = nullptr)
{
    return [strings, reads](uint32_t id) {
        if (reads != nullptr)
            ++(*reads)[id];
        // An id that is not in the map gives an empty string, which is how the tests below stand
        // in for a missing tip. The read is counted even then.
        const auto it = strings.find(id);
        return it == strings.end() ? std::string() : it->second;
    };
}

// The text before the bar is the tip and the text after it is the title. The third entry has no
// bar, so its whole string is the tip and its title is empty.
TipStrings threeTips()
{
    return tips({{kTipCountString, "3"},
                 {kFirstTipString, "First line\r\nmore |One"},
                 {kFirstTipString + 1, "second |Two"},
                 {kFirstTipString + 2, "third, untitled"}});
}

bool enabled(const TipDialog& dialog, const char* name)
{
    return control(dialog, name)->isEnabled();
}

QString tipText(const TipDialog& dialog)
{
    return text(dialog, "tipTextBox");
}
}   // namespace

// The tests drive the dialog in two ways. With show() the test carries on and presses buttons
// itself. With run(), or anything else that opens a modal dialog, the call blocks, so the
// whenModal() handler that will act on the dialog has to be set up first. Message boxes are
// replaced, and their texts are collected in seen.
class TipDialogTest : public QObject {
    Q_OBJECT
private:
    QStringList seen;
    // One directory serves the whole test object, so tests that store settings use different file
    // names to keep clear of each other.
    QTemporaryDir dir;

private slots:
    // Qt Test calls this before each test function and each data row, so messages from one case
    // cannot leak into the next.
    void init()
    {
        seen.clear();
        messages = &seen;
        // Answers OK at once, since a real message box would wait for a user and stall the test.
        replaceSystemServices({[](QWidget*, const QString& text, MessageIcon) {
            *messages << text;
            return QMessageBox::Ok;
        }});
    }

    void firstStartShowsTipOneBeforeTheMainWindow()
    {
        const QString path = dir.filePath("first.conf");
        std::shared_ptr<FakeDriveSource> drives = FakeDriveSource::make({{"/", DriveKind::Fixed, true, 4096, 1, 2}});
        QtProfileStore store(path);
        MainWindow main(store, drives);
        // The checks in the handler run only if the dialog opens. Without this flag the test could
        // pass them by when no dialog appeared.
        bool tipSeen = false;
        whenModal<TipDialog>([&](TipDialog* tip) {
            tipSeen = true;
            QVERIFY(!main.isVisible());
            QCOMPARE(tip->windowTitle(), QString("Tip of the Day"));
            QCOMPARE(text(*tip, "tipTitleLabel"), QString("Introduction"));
            QVERIFY(tipText(*tip).trimmed().startsWith("Welcome to Brimvale " BRIMVALE_VERSION ".\n\nThis program"));
            QCOMPARE(text(*tip, "tipCountLabel"), QString("of 9"));
            QCOMPARE(isChecked(*tip, "showTipsBox"), 1);
            tip->close();
        });
        main.ensureInitialised();
        QVERIFY(tipSeen);
        // Tip 0 was shown, so the stored index has already moved on to 1 for the next start.
        QCOMPARE(main.startupOptions().dayTipIndex, 1);
        // Saved at once, before the main window has even shown.
        QSettings saved(path, QSettings::NativeFormat);
        // The main window object is still alive here, so these values cannot have come from its
        // destructor.
        QCOMPARE(saved.value("Startup/Day Tip Index").toInt(), 1);
        QCOMPARE(saved.value("Startup/Show Day Tip").toInt(), 1);
    }

    // A stored switch the tips read as on, though not 1, is left as it was
    // when the box is not touched: Escape changes nothing but the index.
    void anOddSwitchSurvivesEscape()
    {
        const QString path = dir.filePath("odd.conf");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The settings format writes a space in a key as %20, so this is the key read below as
            // "Show Day Tip". The inner scope closes the file before the store opens it.
            file.write("[Startup]\nShow%20Day%20Tip=5\n");
        }
        std::shared_ptr<FakeDriveSource> drives = FakeDriveSource::make({{"/", DriveKind::Fixed, true, 4096, 1, 2}});
        {
            QtProfileStore store(path);
            MainWindow main(store, drives);
            bool tipSeen = false;
            whenModal<TipDialog>([&](TipDialog* tip) {
                tipSeen = true;
                QCOMPARE(isChecked(*tip, "showTipsBox"), 1);
                QTest::keyClick(tip, Qt::Key_Escape);
            });
            main.ensureInitialised();
            QVERIFY(tipSeen);
        }
        // The store and the main window are gone by now, so anything their destructors write is
        // covered too.
        QSettings saved(path, QSettings::NativeFormat);
        // Writing back the state of the box would have turned the 5 into 1.
        QCOMPARE(saved.value("Startup/Show Day Tip").toInt(), 5);
        QCOMPARE(saved.value("Startup/Day Tip Index").toInt(), 1);
    }

    void navigationEnablesAndStopsAtTheEnds()
    {
        // With a single tip, index 0 is both the first and the last, so neither direction has
        // anywhere to go.
        TipDialog one(nullptr, tips({{kTipCountString, "1"}, {kFirstTipString, "only |Only"}}));
        one.show();
        QCOMPARE(control<QComboBox>(one, "tipNumberList")->count(), 1);
        QCOMPARE(text(one, "tipCountLabel"), QString("of 1"));
        for (const char* id : {"firstButton", "previousButton", "nextButton", "lastButton"})
            QVERIFY(!enabled(one, id));

        TipDialog two(nullptr,
                      tips({{kTipCountString, "2"}, {kFirstTipString, "a |A"}, {kFirstTipString + 1, "b |B"}}));
        two.show();
        QVERIFY(!enabled(two, "firstButton") && !enabled(two, "previousButton"));
        QVERIFY(enabled(two, "nextButton") && enabled(two, "lastButton"));
        // Moves from index 0 to 1, the last of two, so the enabled pair of buttons swaps over.
        control<QAbstractButton>(two, "nextButton")->click();
        QCOMPARE(two.index, 1);
        QCOMPARE(tipText(two), QString("b"));
        QCOMPARE(text(two, "tipTitleLabel"), QString("B"));
        QCOMPARE(control<QComboBox>(two, "tipNumberList")->currentText(), QString("2"));
        QVERIFY(enabled(two, "firstButton") && enabled(two, "previousButton"));
        QVERIFY(!enabled(two, "nextButton") && !enabled(two, "lastButton"));
        control<QAbstractButton>(two, "firstButton")->click();
        QCOMPARE(two.index, 0);
    }

    void numberBoxAndTopicChooser()
    {
        std::map<uint32_t, int> reads;
        TipDialog dialog(nullptr,
                         tips({{kTipCountString, "3"},
                               {kFirstTipString, "a |One"},
                               {kFirstTipString + 1, "b |Two"},
                               {kFirstTipString + 2, "c, untitled"}},
                              &reads));
        dialog.show();
        // QComboBox emits activated only for a user's choice, not when code sets the current
        // index, so the signal is emitted by hand. Entry 2 reads "3" to the user and stands for
        // index 2.
        emit control<QComboBox>(dialog, "tipNumberList")->activated(2);
        QCOMPARE(dialog.index, 2);
        QCOMPARE(tipText(dialog), QString("c, untitled"));
        QCOMPARE(text(dialog, "tipTitleLabel"), QString());

        whenModal<TopicDialog>([](TopicDialog* chooser) {
            auto* list = control<QListWidget>(*chooser, "topicList");
            QCOMPARE(list->count(), 3);
            // An untitled tip still gets a row, which keeps row numbers equal to tip indexes.
            QCOMPARE(list->item(2)->text(), QString("(no topic)"));
            // The chooser opens on the tip that is being shown.
            QCOMPARE(list->currentRow(), 2);
            list->setCurrentRow(1);
            control<QAbstractButton>(*chooser, "okButton")->click();
        });
        control<QAbstractButton>(dialog, "topicButton")->click();
        QCOMPARE(dialog.index, 1);
        QCOMPARE(tipText(dialog), QString("b"));

        // Cancel changes nothing; the titles are not read again.
        const int titleReads = reads[kFirstTipString + 2];
        // Another row is selected before cancelling, so an index taken from the list regardless of
        // the button would show up as 0 instead of 1.
        whenModal<TopicDialog>([](TopicDialog* chooser) {
            control<QListWidget>(*chooser, "topicList")->setCurrentRow(0);
            control<QAbstractButton>(*chooser, "cancelButton")->click();
        });
        control<QAbstractButton>(dialog, "topicButton")->click();
        QCOMPARE(dialog.index, 1);
        // The third tip is watched because the dialog is on the second: its count could rise here
        // only through a fresh read of the titles.
        QCOMPARE(reads[kFirstTipString + 2], titleReads);
        QCOMPARE(seen, QStringList());
    }

    void startupFlagOnlyFromACloseRequest_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<int>("result");
        QTest::newRow("close box") << true << false << int(QDialog::Accepted);
        QTest::newRow("Escape") << false << true << int(QDialog::Rejected);
    }

    // Both rows clear the box and differ only in how the dialog is left. Closing it accepts and
    // takes the cleared box into showAtStartup; Escape rejects and leaves the flag true.
    void startupFlagOnlyFromACloseRequest()
    {
        QFETCH(bool, closeBox);
        QFETCH(bool, flag);
        QFETCH(int, result);
        TipDialog dialog(nullptr, threeTips());
        dialog.showAtStartup = true;
        whenModal<TipDialog>([closeBox](TipDialog* tip) {
            control<QAbstractButton>(*tip, "showTipsBox")->click();   // unchecked
            if (closeBox)
                tip->close();
            else
                QTest::keyClick(tip, Qt::Key_Escape);
        });
        QCOMPARE(dialog.run(), result);
        QCOMPARE(dialog.showAtStartup, flag);
    }

    void storedIndexOutOfRangeStartsAtTheFirstTip()
    {
        // Three tips make 0 to 2 the valid range: -5 lies below it, 3 is the first value past it
        // and 99 is far beyond.
        for (int stored : {-5, 3, 99}) {
            TipDialog dialog(nullptr, threeTips());
            dialog.index = stored;
            dialog.show();
            QCOMPARE(dialog.index, 0);
            QCOMPARE(text(dialog, "tipTitleLabel"), QString("One"));
        }
        TipDialog dialog(nullptr, threeTips());
        dialog.index = 2;
        dialog.show();
        // The last valid index is kept. Its tip has no title, whereas a fall back to the first
        // would show "One".
        QCOMPARE(text(dialog, "tipTitleLabel"), QString());
    }

    void headingIsCentredAndNeverPilesUp()
    {
        // Opened as the program opens it: the text is made before the dialog shows.
        TipDialog dialog(nullptr);
        QString shownFirst;
        // The timer fires once run() has started its event loop, so it reads the text as first
        // shown and then ends the dialog, letting run() return.
        QTimer::singleShot(0, &dialog, [&] {
            shownFirst = tipText(dialog).section('\n', 0, 0);
            dialog.done(QDialog::Accepted);
        });
        dialog.run();
        // The same object is shown a second time, so its first line can be compared with the one
        // from the first opening.
        dialog.show();
        auto* box = control<ReadOnlyTextBox>(dialog, "tipTextBox");
        QVERIFY(box != nullptr);
        // The heading line is blanks, then the heading: as many blanks as
        // half the room beside the heading holds in the box's client area
        // (its viewport: inside the border, beside the scroll bar).
        const QString heading = "Welcome to Brimvale " BRIMVALE_VERSION ".";
        const QString firstLine = tipText(dialog).section('\n', 0, 0);
        QCOMPARE(shownFirst, firstLine);
        QVERIFY(firstLine.endsWith(heading));
        const QString blanks = firstLine.left(firstLine.size() - heading.size());
        QCOMPARE(blanks, QString(blanks.size(), ' '));
        const QFontMetrics metrics(box->font());
        const int room = box->viewport()->width() - metrics.horizontalAdvance(heading);
        QVERIFY(room > 0);
        // Half the room, in whole blanks, rounded down. With 206 pixels of room and blanks 4
        // pixels wide, 206 / 8 gives 25 blanks, or 100 pixels on the left.
        QCOMPARE(blanks.size(), room / (2 * metrics.horizontalAdvance(' ')));
        // Leaving the first tip and coming back makes its text again, which is when blanks could
        // pile up.
        control<QAbstractButton>(dialog, "nextButton")->click();
        control<QAbstractButton>(dialog, "firstButton")->click();
        // Showing it again does not add to the blanks.
        QCOMPARE(tipText(dialog).section('\n', 0, 0), firstLine);
    }

    void failures()
    {
        // An unreadable count ends the dialog at once.
        for (const char* count : {"0", "-3", "x9"}) {
            seen.clear();
            TipDialog dialog(nullptr, tips({{kTipCountString, count}, {kFirstTipString, "a |A"}}));
            // Starts away from 0 so that the reset checked below can be seen.
            dialog.index = 4;
            // No handler is set up, because run() is expected to return by itself after the
            // message.
            QCOMPARE(dialog.run(), int(QDialog::Rejected));
            QCOMPARE(seen, QStringList{"Could not read day-tip information."});
            QCOMPARE(dialog.index, 0);
        }
        // A missing tip ends it when it is to be shown; the index stays on it.
        seen.clear();
        TipDialog gap(nullptr,
                      tips({{kTipCountString, "3"}, {kFirstTipString, "a |A"}, {kFirstTipString + 2, "c |C"}}));
        // The first tip is present, so the dialog opens normally. Next then asks for index 1,
        // which the map lacks, and that ends run().
        whenModal<TipDialog>([](TipDialog* tip) { control<QAbstractButton>(*tip, "nextButton")->click(); });
        QCOMPARE(gap.run(), int(QDialog::Rejected));
        QCOMPARE(seen, QStringList{"Could not read day-tip information."});
        QCOMPARE(gap.index, 1);
        // The title list cannot be completed: the dialog stays, with its tip.
        seen.clear();
        TipDialog titles(nullptr,
                         tips({{kTipCountString, "3"}, {kFirstTipString, "a |A"}, {kFirstTipString + 2, "c |C"}}));
        titles.show();
        // The same gap is met here while gathering titles, not while showing a tip. The message
        // comes instead of the chooser, so no handler is needed.
        control<QAbstractButton>(titles, "topicButton")->click();
        QCOMPARE(seen, QStringList{"Could not read the list of topics."});
        QVERIFY(titles.isVisible());
        QCOMPARE(tipText(titles), QString("a"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
BRIMVALE_TEST_MAIN(TipDialogTest)
#include "TipDialogTest.moc"
