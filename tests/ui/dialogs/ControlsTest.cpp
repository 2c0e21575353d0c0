// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/AboutDialog.h"
#include "ui/app/Application.h"
#include "ui/dialogs/Dialog.h"
#include "ui/format/NumberOptionsDialog.h"
#include "ui/format/SizeDefinitionDialog.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/measure/MeasureDialog.h"
#include "ui/measure/SizeTableDialog.h"
#include "ui/tips/TipDialog.h"
#include "ui/tips/TopicDialog.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/widgets/Readability.h"

#include "support/Controls.h"
#include "support/FakeDriveSource.h"
#include "support/MemoryStore.h"
#include "support/PseudoTranslator.h"
#include "support/QtTestMain.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>

namespace {
// The names of the controls that Tab visits from the first one, once round.
QStringList tabChain(QWidget& dialog)
{
    QStringList names;
    QWidget* start = nullptr;
    for (QWidget* w = dialog.nextInFocusChain(); w != &dialog && w != start; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty() || w->parentWidget() != &dialog)
            continue;
        if (start == nullptr)
            start = w;
        names << w->objectName();
    }
    return names;
}

// Every dialog of the program, the main window first, built but not run.
struct AllDialogs {
    MemoryStore store;
    std::shared_ptr<FakeDriveSource> drives = FakeDriveSource::make({{"/", DriveKind::Fixed, true, 4096, 1, 2}});
    SizeTableTexts texts;
    const std::vector<std::string> topics{"Tips"};   // the topic chooser keeps a reference
    std::vector<std::unique_ptr<Dialog>> dialogs;

    AllDialogs()
    {
        texts.fill("1");
        dialogs.push_back(std::make_unique<MainWindow>(store, drives));
        dialogs.push_back(std::make_unique<NumberOptionsDialog>());
        dialogs.push_back(std::make_unique<SizeDefinitionDialog>());
        dialogs.push_back(std::make_unique<MeasureDialog>(NumberOptions{}, drives));
        dialogs.push_back(std::make_unique<SizeTableDialog>(texts, texts));
        dialogs.push_back(std::make_unique<TipDialog>());
        dialogs.push_back(std::make_unique<TopicDialog>(topics));
        dialogs.push_back(std::make_unique<AboutDialog>());
        // Filled as when they run; the main window's start (the tip of the
        // day) stays out of it.
        for (size_t i = 1; i < dialogs.size(); ++i)
            dialogs[i]->ensureInitialised();
        // Laid out as when they show: texts set while filling them have
        // asked for room.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const auto& dialog : dialogs)
            dialog->layout()->activate();
    }
};

// The texts that do not fit their controls, controls outside the dialog and
// controls on top of each other.
QStringList clippedControls(const QWidget& dialog)
{
    QStringList clipped;
    QList<QWidget*> placed;
    const auto nameOf = [&dialog](const QWidget* w) {
        return dialog.windowTitle() + ": " +
            (w->objectName().isEmpty() ? w->property("text").toString() : w->objectName());
    };
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child->isHidden())
            continue;
        const QString where = nameOf(child);
        if (!dialog.rect().contains(child->geometry()))
            clipped << where + " (outside)";
        for (const QWidget* other : placed)
            if (child->geometry().intersects(other->geometry()))
                clipped << where + " (over " + nameOf(other) + ")";
        placed << child;
        auto* label = qobject_cast<QLabel*>(child);
        if (label != nullptr && label->wordWrap()) {
            if (label->height() < label->heightForWidth(label->width()))
                clipped << where;
        } else if ((label != nullptr && label->pixmap().isNull()) || qobject_cast<QAbstractButton*>(child)) {
            if (child->width() < child->sizeHint().width() || child->height() < child->sizeHint().height())
                clipped << where;
        }
    }
    return clipped;
}

}   // namespace

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    // The label's mnemonic reaches the list it names, which holds "0".."3".
    void decimalPlacesLabelReachesItsList()
    {
        NumberOptionsDialog dialog;
        QCOMPARE(control<QComboBox>(dialog, "decimalPlacesList")->count(), 4);
        QLabel* label = nullptr;
        for (QLabel* candidate : dialog.findChildren<QLabel*>())
            if (candidate->text() == "Decimal &Places:")
                label = candidate;
        QVERIFY(label != nullptr);
        QCOMPARE(label->buddy(), control(dialog, "decimalPlacesList"));
    }

    // Tab reaches every control of every dialog that takes the focus, each
    // once in a round.
    void tabReachesEveryControlOnce()
    {
        AllDialogs all;
        for (const auto& dialog : all.dialogs) {
            const QStringList chain = tabChain(*dialog);
            QStringList focusable;
            for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && !w->isHidden())
                    focusable << w->objectName();
            QCOMPARE(QSet<QString>(chain.begin(), chain.end()).size(), chain.size());
            QStringList sortedChain = chain;
            sortedChain.sort();
            focusable.sort();
            QVERIFY2(sortedChain == focusable,
                     qPrintable(dialog->windowTitle() + ": " + chain.join(", ") + " against " + focusable.join(", ")));
        }
    }

    // A screen reader speaks a name for every control the focus can reach:
    // its label's text (through its buddy) or a name of its own.
    void everyControlHasAnAccessibleName()
    {
        AllDialogs all;
        const auto& dialogs = all.dialogs;
        QStringList unnamed;
        for (const auto& dialog : dialogs) {
            for (QWidget* child : dialog->findChildren<QWidget*>()) {
                if (!(child->focusPolicy() & Qt::TabFocus) || child->isWindow() ||
                    qobject_cast<QAbstractButton*>(child->parentWidget()) || child->objectName().isEmpty())
                    continue;
                QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child);
                if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << dialog->windowTitle() + ": " + child->objectName();
            }
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        // Named by the label before them; a label the program writes to names nothing.
        const auto name = [&dialogs](size_t dialog, const char* control) {
            return QAccessible::queryAccessibleInterface(::control(*dialogs[dialog], control))->text(QAccessible::Name);
        };
        QVERIFY(name(3, "folderBox").startsWith("Enter the full path of the folder"));
        QCOMPARE(name(3, "foldersBox"), QString("Folders"));
        // A list box's name is its value on Linux, where Qt names it by its
        // label through the "labelled by" relation instead.
        const auto labelledBy =
            QAccessible::queryAccessibleInterface(control(*dialogs[5], "tipNumberList"))->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.front().first->text(QAccessible::Name), QString("Tip"));
        QCOMPARE(name(4, "diskUse512Box"), QString("512 B Clusters"));
        QCOMPARE(name(5, "tipTextBox"), QString("Tip"));
        QCOMPARE(name(0, "driveList"), QString("Drive Information"));
        QCOMPARE(name(7, "productLink"), text(*dialogs[7], "productLink"));
        QCOMPARE(QAccessible::queryAccessibleInterface(control(*dialogs[7], "productLink"))->role(), QAccessible::Link);
        // The drive table's cells read with their column's heading.
        MemoryStore quiet;
        quiet.values["Startup/Show Day Tip"] = "0";
        MainWindow main(quiet, all.drives);
        main.ensureInitialised();
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(control(main, "driveList"))->tableInterface();
        QVERIFY(table != nullptr);
        QAccessibleInterface* cell = table->cellAt(0, 1);
        QVERIFY(cell != nullptr && cell->tableCellInterface() != nullptr);
        const QList<QAccessibleInterface*> headings = cell->tableCellInterface()->columnHeaderCells();
        const QString heading = headings.size() == 1 ? headings.front()->text(QAccessible::Name) : QString();
        for (QAccessibleInterface* made : headings)   // made for the caller, who ends them through the cache
            QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(made));
        QCOMPARE(heading, QString("Cluster Size"));
        QCOMPARE(cell->text(QAccessible::Name), QString("4 KB"));
    }

    void nothingIsClippedOrOutside()
    {
        AllDialogs all;
        QStringList clipped;
        for (const auto& dialog : all.dialogs)
            clipped << clippedControls(*dialog);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(", ")));
    }

    // Under a language 40% longer than English, every dialog grows to its
    // texts: none is cut, none runs over another control.
    void nothingIsClippedInALongerLanguage()
    {
        PseudoTranslator pseudo;
        QApplication::installTranslator(&pseudo);
        AllDialogs all;
        QStringList clipped;
        for (const auto& dialog : all.dialogs) {
            // Translated, but for the program's name (the main window's title).
            QVERIFY2(dialog == all.dialogs.front() || dialog->windowTitle().contains('~'),
                     qPrintable(dialog->windowTitle()));
            clipped << clippedControls(*dialog);
        }
        QApplication::removeTranslator(&pseudo);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(", ")));
        // The longer texts made the dialogs larger where a text sets the
        // width (a list or a box sets it in the topic chooser and About).
        AllDialogs english;
        for (size_t i = 0; i < all.dialogs.size(); ++i) {
            QVERIFY2(all.dialogs[i]->width() >= english.dialogs[i]->width(),
                     qPrintable(english.dialogs[i]->windowTitle()));
            QVERIFY2(all.dialogs[i]->height() >= english.dialogs[i]->height(),
                     qPrintable(english.dialogs[i]->windowTitle()));
        }
        QVERIFY(all.dialogs[3]->width() > english.dialogs[3]->width());
    }

    // The German catalogue is built in and loads for a German locale, with
    // Qt's own beside it; the core's texts for the window follow it.
    void germanInterface()
    {
        Application::installTranslations(QLocale(QLocale::German, QLocale::Germany));
        AllDialogs german;
        QCOMPARE(german.dialogs[3]->windowTitle(), QString("Belegten Speicherplatz eines Ordners messen"));
        QCOMPARE(text(*german.dialogs[0], "refreshButton"), QString("A&ktualisieren"));
        auto* main = static_cast<MainWindow*>(german.dialogs[0].get());
        QCOMPARE(main->driveView()->model()->headerData(1, Qt::Horizontal).toString(), QString("Clustergröße"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
        Application::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
        AllDialogs english;
        QCOMPARE(english.dialogs[3]->windowTitle(), QString("Measures Folder Disk Use"));
        QCOMPARE(main->driveView()->model()->headerData(1, Qt::Horizontal).toString(), QString("Cluster Size"));
    }

    void runReturnsTheEndingButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK") << "okButton" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "cancelButton" << int(QDialog::Rejected);
        QTest::newRow("Escape") << QString() << int(QDialog::Rejected);
    }

    void runReturnsTheEndingButton()
    {
        QFETCH(QString, button);
        QFETCH(int, expected);
        SizeDefinitionDialog dialog;
        whenModal([button](QWidget* modal) {
            if (button.isEmpty())
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->findChild<QPushButton*>(button)->click();
        });
        QCOMPARE(dialog.run(), expected);
    }

    void centredOnTheScreenWhenNotPlaced()
    {
        SizeDefinitionDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint screenCentre = dialog.screen()->availableGeometry().center();
        const QPoint offset = dialog.geometry().center() - screenCentre;
        QVERIFY(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2);
    }

    // A read-only box stays read-only, and paints the background it is given.
    void readOnlyEditPaintsItsBackground()
    {
        ReadOnlyEdit edit;
        edit.setReadOnly(false);
        QVERIFY(edit.isReadOnly());
        const QColor grey(225, 225, 225);
        edit.setBackgroundColor(grey);
        edit.resize(80, 24);
        const QImage image = edit.grab().toImage();
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), grey);
    }

    // A dark colour scheme: the boxes and the link take the palette's colours
    // and stay readable; back on a light one they are as specified again.
    void darkPaletteKeepsTextReadable()
    {
        const QPalette light = QApplication::palette();
        ReadOnlyEdit plain, grey;
        grey.setBackgroundColor(QColor(225, 225, 225));
        LinkLabel link("https://example.org/");

        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        dark.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0x9a, 0x9a, 0x9a));   // a dim text colour
        dark.setColor(QPalette::Link, QColor(0, 0, 255));   // unreadable on the window as it is
        dark.setColor(QPalette::LinkVisited, QColor(128, 0, 128));
        QApplication::setPalette(dark);
        for (ReadOnlyEdit* box : {&plain, &grey}) {
            const QColor base = box->palette().color(QPalette::Base);
            QVERIFY(base.lightness() < 80);
            const double ratio = contrastRatio(box->palette().color(QPalette::Text), base);
            QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
        }
        QVERIFY(plain.palette().color(QPalette::Base) != grey.palette().color(QPalette::Base));
        QVERIFY(contrastRatio(link.currentColor(), dark.color(QPalette::Window)) >= 4.5);
        QCOMPARE(link.palette().color(QPalette::WindowText), link.currentColor());
        QVERIFY(contrastRatio(readableOn(QColor(128, 0, 128), dark.color(QPalette::Window)),
                              dark.color(QPalette::Window)) >= 4.5);

        QApplication::setPalette(light);
        QCOMPARE(plain.palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(plain.palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(grey.palette().color(QPalette::Base), QColor(225, 225, 225));
        QCOMPARE(link.currentColor(), LinkLabel::kUnvisited);
    }

    void contrastRatios()
    {
        QCOMPARE(qRound(contrastRatio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(qRound(contrastRatio(QColor(0, 0, 255), Qt::white) * 100), 859);
        QCOMPARE(contrastRatio(Qt::gray, Qt::gray), 1.0);
        QCOMPARE(readableOn(Qt::black, Qt::white), QColor(Qt::black));   // already readable: unchanged
        QVERIFY(contrastRatio(readableOn(QColor(90, 90, 90), Qt::black), Qt::black) >= 4.5);
        QVERIFY(contrastRatio(readableOn(QColor(200, 200, 200), Qt::white), Qt::white) >= 4.5);
    }
};

BRIMVALE_TEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
