// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/AboutDialog.h"
#include "BuildSettings.h"
#include "Version.h"
#include "ui/dialogs/StringTable.h"
#include "ui/widgets/LinkLabel.h"

#include "support/Controls.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <optional>

namespace {
struct Recorded {
    QStringList messages;
    QList<MessageIcon> icons;
    // Addresses asked for, in order, whether or not the opening succeeds.
    QStringList opened;
    int beeps = 0;
    // The one input among the records: a test sets it to choose what the fake opener answers.
    bool openSucceeds = true;
};
// The service lambdas in init() capture nothing and reach the running test's log through this
// pointer.
Recorded* recorded = nullptr;
}   // namespace

// Each test starts from init(), which empties the log and installs recording services; the test
// then drives a dialog or a bare LinkLabel and compares what was recorded. Only the first test
// puts the real opener in place of the fake one.
class AboutDialogTest : public QObject {
    Q_OBJECT
private:
    Recorded log;

private slots:
    void init()
    {
        // A fresh record for each test, so that counts and a false openSucceeds do not carry over.
        log = Recorded{};
        recorded = &log;
        // The entries go by position: message box, two left empty, opener, beep.
        replaceSystemServices({[](QWidget*, const QString& text, MessageIcon icon) {
                                   recorded->messages << text;
                                   recorded->icons << icon;
                                   return QMessageBox::Ok;
                               },
                               {},
                               {},
                               [](const QString& url, const UrlOpened& done) {
                                   recorded->opened << url;
                                   // Answers before the opener returns, so tests using this fake
                                   // can check colour and beeps right after a click, without
                                   // waiting.
                                   done(recorded->openSucceeds);
                               },
                               [] { ++recorded->beeps; }});
    }

    // The real opener counts only when xdg-open says it opened the address:
    // one that starts and exits 3 ("no method available") is a failure, and
    // the link goes on to its next source, then beeps.
    void realOpenerReportsTheOpenersVerdict()
    {
        QTemporaryDir bin;
        const QString opener = bin.filePath("xdg-open");
        {
            // The block closes the script before it is run: its text is flushed, and Linux refuses
            // to execute a file that is still open for writing.
            QFile script(opener);
            QVERIFY(script.open(QIODevice::WriteOnly));
            // $0 is the script's own path, so its log, wait, ended and code files lie beside it in
            // the temporary folder. The wait and code files must be written before a run; the end
            // is marked before the exit.
            script.write("#!/bin/sh\necho \"$1\" >> \"$0.log\"\nsleep \"$(cat \"$0.wait\")\"\ntouch \"$0.ended\"\n"
                         "exit \"$(cat \"$0.code\")\"\n");
        }
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const auto exitWith = [&](const char* code) {
            QFile file(opener + ".code");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(code);
        };
        const QByteArray path = qgetenv("PATH");
        // The folder goes in front so that this xdg-open is found first; the old path stays behind
        // it because the script needs cat, sleep and touch.
        qputenv("PATH", bin.path().toUtf8() + ":" + path);
        const auto realOpen = realSystemServices().openUrl;
        // The opener answers later; the call itself returns at once.
        const auto verdict = [&](const char* url) {
            // Stays empty if no answer comes within 5 seconds, which equals neither true nor
            // false, so a silent opener fails both comparisons below.
            std::optional<bool> answer;
            realOpen(url, [&answer](bool opened) { answer = opened; });
            (void)QTest::qWaitFor([&] { return answer.has_value(); }, 5000);
            return answer;
        };

        const auto waitFor = [&](const char* seconds) {
            QFile file(opener + ".wait");
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(seconds);
        };
        waitFor("0");
        exitWith("0");
        QCOMPARE(verdict("https://a.example/"), std::optional<bool>(true));
        exitWith("3");
        QCOMPARE(verdict("https://b.example/"), std::optional<bool>(false));

        // An opener that takes its time never holds the window: the call
        // returns before the opener has ended (it marks its end in a file),
        // and the answer comes when it does.
        waitFor("1");
        // The two runs above left this mark; it has to go before its absence can show that the
        // slow run has not ended.
        QFile::remove(opener + ".ended");
        std::optional<bool> slow;
        realOpen("https://slow.example/", [&slow](bool opened) { slow = opened; });
        QVERIFY(!QFile::exists(opener + ".ended"));
        // Tests that there is no answer yet, not that the answer is false.
        QVERIFY(!slow);
        // False because the code file still holds 3 from the run before.
        QTRY_COMPARE_WITH_TIMEOUT(slow, std::optional<bool>(false), 5000);
        QVERIFY(QFile::exists(opener + ".ended"));
        waitFor("0");

        // The beep entry is empty here, yet the beep is expected in the log below: the test relies
        // on the recorder from init() staying in place.
        replaceSystemServices({{}, {}, {}, realOpen, {}});
        LinkLabel link("https://c.example/");
        link.setText("https://d.example/");
        link.open();
        // Two openings fail with code 3, first the target, then the text, and together they give
        // one beep.
        QTRY_COMPARE_WITH_TIMEOUT(log.beeps, 1, 10000);
        QCOMPARE(link.currentColor(), LinkLabel::kUnvisited);
        qputenv("PATH", path);

        QFile tried(opener + ".log");
        QVERIFY(tried.open(QIODevice::ReadOnly));
        // The script appends one line per run, so this checks the order of all five runs as well
        // as their addresses.
        QCOMPARE(QString::fromUtf8(tried.readAll()).split('\n', Qt::SkipEmptyParts),
                 (QStringList{"https://a.example/", "https://b.example/", "https://slow.example/", "https://c.example/",
                              "https://d.example/"}));
    }

    void showsNameVersionAndAddress()
    {
        AboutDialog about;
        about.show();
        QCOMPARE(about.windowTitle(), QString("About Brimvale"));
        QStringList labels;
        for (QLabel* label : about.findChildren<QLabel*>())
            labels << label->text();
        // The literals join at compile time, so BRIMVALE_VERSION must be a string literal; the
        // whole label has to match.
        QVERIFY(labels.contains("Brimvale Version " BRIMVALE_VERSION));
        QVERIFY(labels.contains(QString::fromUtf8(BRIMVALE_RIGHTS_NOTICE)));
        QVERIFY(labels.contains("For technical support, send e-mail to:"));
        QCOMPARE(text(about, "supportAddressBox"), QString(BRIMVALE_SUPPORT_ADDRESS));
        QVERIFY(control<QLineEdit>(about, "supportAddressBox")->isReadOnly());
        QCOMPARE(about.productLink()->text(), QString(BRIMVALE_PRODUCT_PAGE));
    }

    void copyPutsTheAddressOnTheClipboard()
    {
        AboutDialog about;
        about.show();
        // Something else goes in first, so that a match can only come from the button.
        QGuiApplication::clipboard()->setText("something else");
        for (int time = 0; time < 2; ++time) {
            control<QAbstractButton>(about, "copyButton")->click();
            QCOMPARE(QGuiApplication::clipboard()->text(), QString(BRIMVALE_SUPPORT_ADDRESS));
            QVERIFY(!control<QLineEdit>(about, "supportAddressBox")->hasSelectedText());
            QCOMPARE(control<QLineEdit>(about, "supportAddressBox")->cursorPosition(), 0);
        }
        // One message for each of the two clicks.
        QCOMPARE(log.messages, QStringList(2, "This e-mail address has been copied to the Clipboard."));
        QCOMPARE(log.icons.front(), MessageIcon::Information);
    }

    void linkOpensThePageAndTurnsPurple()
    {
        AboutDialog about;
        about.show();
        LinkLabel* link = about.productLink();
        QCOMPARE(link->currentColor(), LinkLabel::kUnvisited);
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // With no point given, QTest clicks the middle of the widget.
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(log.opened, QStringList{BRIMVALE_PRODUCT_PAGE});
        QCOMPARE(link->currentColor(), LinkLabel::kVisited);
        QCOMPARE(link->linkTarget(), QString(BRIMVALE_PRODUCT_PAGE));
        QCOMPARE(log.beeps, 0);

        // Only the text is the link, however wide the label is laid out.
        LinkLabel wide("https://wide.example/");
        wide.setText("short");
        wide.resize(400, wide.sizeHint().height());
        wide.show();
        log.opened.clear();
        // The label is 400 wide and its text short: 390 lies past the text, while 5 below lies on
        // it and opens the constructor's address, not the text shown.
        QTest::mouseClick(&wide, Qt::LeftButton, {}, QPoint(390, wide.height() / 2));
        QCOMPARE(log.opened, QStringList());
        QTest::mouseClick(&wide, Qt::LeftButton, {}, QPoint(5, wide.height() / 2));
        QCOMPARE(log.opened, QStringList{"https://wide.example/"});

        // A new About box starts blue again.
        AboutDialog again;
        QCOMPARE(again.productLink()->currentColor(), LinkLabel::kUnvisited);
    }

    void failedOpenBeepsAndKeepsTheColour()
    {
        // The fake opener now answers false to every address.
        log.openSucceeds = false;
        LinkLabel link("https://first.example/");
        link.setText("https://text.example/");
        link.show();
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(log.opened, (QStringList{"https://first.example/", "https://text.example/"}));
        QCOMPARE(log.beeps, 1);
        QCOMPARE(link.currentColor(), LinkLabel::kUnvisited);
        // The last source tried (no string of the link's own: empty) is the
        // target now: the next click tries the text once, then beeps.
        log.opened.clear();
        QTest::mouseClick(&link, Qt::LeftButton);
        QCOMPARE(log.opened, QStringList{"https://text.example/"});
        QCOMPARE(log.beeps, 2);
        QCOMPARE(link.linkTarget(), QString());

        // With a string of its own, that is tried third, and stays.
        LinkLabel stored("https://first.example/");
        stored.setText("https://text.example/");
        stored.setStringTarget("https://string.example/");
        log.opened.clear();
        stored.open();
        QCOMPARE(log.opened,
                 (QStringList{"https://first.example/", "https://text.example/", "https://string.example/"}));
        QCOMPARE(stored.linkTarget(), QString("https://string.example/"));
        // Beeps add up over the whole test: one for each failed click or open() so far, however
        // many addresses it tried.
        QCOMPARE(log.beeps, 3);

        // With an empty target and nothing to open, both are tried again.
        LinkLabel empty;
        empty.setText("");
        empty.show();
        log.opened.clear();
        empty.open();
        empty.open();
        QCOMPARE(log.opened, QStringList());   // empty targets fail without asking
        // Three before, and one for each of the two calls.
        QCOMPARE(log.beeps, 5);
    }
};

BRIMVALE_TEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
