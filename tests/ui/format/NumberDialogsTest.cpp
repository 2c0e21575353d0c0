// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/format/NumberOptionsDialog.h"
#include "ui/format/SizeDefinitionDialog.h"

#include "support/Controls.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {
// Opens the number options and size definition dialogs and checks what their controls show and
// what the public fields hold after OK or Cancel. A test sets the fields first, has the controls
// filled by ensureInitialised(), show() or run(), works them by object name, closes the dialog and
// reads the fields back. Tests that use run() schedule a callback with whenModal beforehand, since
// run() returns only once the dialog is closed. The table-driven tests take their rows from the
// slot of the same name ending in _data.
void clickWithMouse(const Dialog& dialog, const char* name)
{
    QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
}
}   // namespace

class NumberDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void opening_data()
    {
        QTest::addColumn<int>("decimalPlaces");
        // The separator travels as a plain uint and is cast to char32_t in opening(), then cast
        // back for the comparison after OK.
        QTest::addColumn<uint>("separator");
        QTest::addColumn<bool>("useSeparators");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("otherText");
        QTest::addColumn<bool>("otherEnabled");
        QTest::newRow("defaults") << 2 << uint(',') << true << "2"
                                  << "commaOption"
                                  << "" << false;
        // Five is outside what the list offers. listText serves twice: as the text shown and,
        // through toInt(), as the value expected after OK.
        QTest::newRow("five") << 5 << uint('.') << true << "2"
                              << "dotOption"
                              << "" << false;
        QTest::newRow("minus one") << -1 << uint(' ') << true << "2"
                                   << "spaceOption"
                                   << "" << false;
        // An apostrophe has no option of its own, so it selects otherOption and fills the text
        // box.
        QTest::newRow("apostrophe") << 0 << uint('\'') << true << "0"
                                    << "otherOption"
                                    << "'" << true;
        // Separators off, same character: the choice and its text are still shown, but the box is
        // disabled.
        QTest::newRow("apostrophe, off") << 3 << uint('\'') << false << "3"
                                         << "otherOption"
                                         << "'" << false;
    }

    void opening()
    {
        QFETCH(int, decimalPlaces);
        QFETCH(uint, separator);
        QFETCH(bool, useSeparators);
        QFETCH(QString, listText);
        QFETCH(QString, option);
        QFETCH(QString, otherText);
        QFETCH(bool, otherEnabled);
        NumberOptionsDialog dialog;
        dialog.decimalPlaces = decimalPlaces;
        dialog.thousandsSeparator = char32_t(separator);
        dialog.groupThousands = useSeparators;
        // Fills the controls from the fields without showing the window, so the fields have to be
        // set before this call.
        dialog.ensureInitialised();
        QCOMPARE(control<QComboBox>(dialog, "decimalPlacesList")->currentText(), listText);
        QVERIFY(isChecked(dialog, qPrintable(option)));
        QCOMPARE(text(dialog, "otherSeparatorBox"), otherText);
        // The box needs both conditions: separators on and otherOption chosen. The comma row fails
        // the second, the "off" row the first.
        QCOMPARE(control(dialog, "otherSeparatorBox")->isEnabled(), otherEnabled);
        QCOMPARE(control(dialog, "commaOption")->isEnabled(), useSeparators);
        // OK untouched gives back what was shown; out-of-range places become 2.
        whenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->done(QDialog::Accepted); });
        QCOMPARE(dialog.run(), int(QDialog::Accepted));
        QCOMPARE(dialog.decimalPlaces, listText.toInt());
        QCOMPARE(uint(dialog.thousandsSeparator), separator);
        QCOMPARE(dialog.groupThousands, useSeparators);
    }

    // Starts from a full stop so that the comma can only come from the empty box, not from the old
    // value being kept.
    void otherLeftEmptyGivesComma()
    {
        NumberOptionsDialog dialog;
        dialog.groupThousands = true;
        dialog.thousandsSeparator = U'.';
        dialog.show();
        clickWithMouse(dialog, "otherOption");
        QVERIFY(control(dialog, "otherSeparatorBox")->isEnabled());
        dialog.done(QDialog::Accepted);
        QCOMPARE(dialog.thousandsSeparator, U',');
    }

    void typedCharactersAndDecimals()
    {
        NumberOptionsDialog dialog;
        dialog.groupThousands = true;
        dialog.show();
        clickWithMouse(dialog, "otherOption");
        // Both keys are sent, but the box holds a single character, so the second one is dropped.
        QTest::keyClicks(control(dialog, "otherSeparatorBox"), "xy");
        QCOMPARE(text(dialog, "otherSeparatorBox"), QString("x"));
        auto* list = control<QComboBox>(dialog, "decimalPlacesList");
        // The list starts at 0, so the index equals the number of decimal places.
        list->setCurrentIndex(3);
        dialog.done(QDialog::Accepted);
        QCOMPARE(dialog.thousandsSeparator, U'x');
        QCOMPARE(dialog.decimalPlaces, 3);

        // A typed value that is no item selects nothing: -1, shown as 2.
        NumberOptionsDialog typed;
        typed.show();
        control<QComboBox>(typed, "decimalPlacesList")->setEditText("7");
        typed.done(QDialog::Accepted);
        // The "minus one" row of opening_data covers how this value looks when the dialog opens
        // again.
        QCOMPARE(typed.decimalPlaces, -1);
    }

    // A character outside the BMP is one character: shown whole, kept on OK,
    // and a second one is refused.
    void separatorOutsideTheBasicPlane()
    {
        NumberOptionsDialog dialog;
        dialog.groupThousands = true;
        // This character takes two UTF-16 units in a QString, so counting units instead of
        // characters would cut it in half or let the box refuse it.
        dialog.thousandsSeparator = U'\U0001F600';
        dialog.show();
        QCOMPARE(text(dialog, "otherSeparatorBox"), QString::fromUtf8("\U0001F600"));
        QVERIFY(isChecked(dialog, "otherOption"));
        QTest::keyClicks(control(dialog, "otherSeparatorBox"), "x");
        QCOMPARE(text(dialog, "otherSeparatorBox"), QString::fromUtf8("\U0001F600"));
        clickWithMouse(dialog, "okButton");
        QCOMPARE(dialog.thousandsSeparator, U'\U0001F600');
    }

    // Enter presses the button that has the focus; elsewhere it presses OK.
    void enterPressesTheFocusedButton()
    {
        NumberOptionsDialog dialog;
        dialog.decimalPlaces = 2;
        whenModal<NumberOptionsDialog>([](NumberOptionsDialog* modal) {
            // Changes the list first: if Return were taken as OK, decimalPlaces would become 0
            // instead of staying 2.
            control<QComboBox>(*modal, "decimalPlacesList")->setCurrentIndex(0);
            control(*modal, "cancelButton")->setFocus();
            QTest::keyClick(control(*modal, "cancelButton"), Qt::Key_Return);
        });
        QCOMPARE(dialog.run(), int(QDialog::Rejected));
        QCOMPARE(dialog.decimalPlaces, 2);

        // Runs the same dialog again. The field still holds 2 after the cancelled run, so a 0
        // afterwards proves that OK was pressed.
        whenModal<NumberOptionsDialog>([](NumberOptionsDialog* modal) {
            control<QComboBox>(*modal, "decimalPlacesList")->setCurrentIndex(0);
            control(*modal, "separatorsBox")->setFocus();
            QTest::keyClick(control(*modal, "separatorsBox"), Qt::Key_Return);
        });
        QCOMPARE(dialog.run(), int(QDialog::Accepted));
        QCOMPARE(dialog.decimalPlaces, 0);
    }

    void uncheckingKeepsTheChosenSeparator()
    {
        NumberOptionsDialog dialog;
        dialog.groupThousands = true;
        dialog.show();
        // The option has to be clicked while it is still enabled; the next click turns separators
        // off and disables the whole group.
        clickWithMouse(dialog, "dotOption");
        clickWithMouse(dialog, "separatorsBox");
        for (const char* name : {"commaOption", "spaceOption", "dotOption", "otherOption", "otherSeparatorBox"})
            QVERIFY(!control(dialog, name)->isEnabled());
        dialog.done(QDialog::Accepted);
        QCOMPARE(dialog.groupThousands, false);
        // The separator is stored even with grouping off, so turning grouping on later brings back
        // the full stop.
        QCOMPARE(dialog.thousandsSeparator, U'.');
    }

    void cancelChangesNothing()
    {
        NumberOptionsDialog dialog;
        dialog.decimalPlaces = 1;
        dialog.thousandsSeparator = U' ';
        // Both fields now differ from what the controls are about to be set to, so a value leaking
        // through Cancel would show.
        dialog.show();
        clickWithMouse(dialog, "commaOption");
        control<QComboBox>(dialog, "decimalPlacesList")->setCurrentIndex(3);
        clickWithMouse(dialog, "cancelButton");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.decimalPlaces, 1);
        QCOMPARE(dialog.thousandsSeparator, U' ');
    }

    void sizeDefinition_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        // An index to select, or -2 to leave the list alone. -1 would not do as the marker,
        // because a combo box uses it for "no selection".
        QTest::addColumn<int>("choose");
        QTest::addColumn<int>("result");
        QTest::newRow("1024") << 1 << "1024" << -2 << 1;
        QTest::newRow("1000") << 0 << "1000" << -2 << 0;
        // An index the list does not have shows as empty text, and OK then stores -1 rather than
        // the old 5.
        QTest::newRow("5, untouched") << 5 << "" << -2 << -1;
        QTest::newRow("5, choose 1000") << 5 << "" << 0 << 0;
        QTest::newRow("1024 to 1000") << 1 << "1024" << 0 << 0;
    }

    void sizeDefinition()
    {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, choose);
        QFETCH(int, result);
        SizeDefinitionDialog dialog;
        dialog.definitionIndex = stored;
        dialog.show();
        auto* list = control<QComboBox>(dialog, "definitionList");
        QCOMPARE(list->currentText(), shown);
        // Checked for each row, so an unknown stored index must not add an entry to the list.
        QCOMPARE(list->count(), 2);
        if (choose != -2)
            list->setCurrentIndex(choose);
        clickWithMouse(dialog, "okButton");
        QCOMPARE(dialog.definitionIndex, result);
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the meta-object would be undefined when linking.
BRIMVALE_TEST_MAIN(NumberDialogsTest)
#include "NumberDialogsTest.moc"
