#include "ui/format/NumberOptionsDialog.h"
#include "ui/format/SizeDefinitionDialog.h"
#include "ui/dialogs/DialogTemplates.h"

#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {
void click(TemplateDialog& dialog, int id)
{
    QTest::mouseClick(dialog.controlAs<QAbstractButton>(id), Qt::LeftButton);
}
}  // namespace

class NumberDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void opening_data()
    {
        QTest::addColumn<int>("decimalPlaces");
        QTest::addColumn<uint>("separator");
        QTest::addColumn<int>("useSeparators");
        QTest::addColumn<QString>("listText");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("otherText");
        QTest::addColumn<bool>("otherEnabled");
        QTest::newRow("defaults") << 2 << uint(',') << 1 << "2" << IDC_SEP_COMMA << "" << false;
        QTest::newRow("five") << 5 << uint('.') << 1 << "2" << IDC_SEP_DOT << "" << false;
        QTest::newRow("minus one") << -1 << uint(' ') << 1 << "2" << IDC_SEP_SPACE << "" << false;
        QTest::newRow("apostrophe") << 0 << uint('\'') << 1 << "0" << IDC_SEP_OTHER << "'" << true;
        QTest::newRow("apostrophe, off") << 3 << uint('\'') << 0 << "3" << IDC_SEP_OTHER << "'" << false;
    }

    void opening()
    {
        QFETCH(int, decimalPlaces);
        QFETCH(uint, separator);
        QFETCH(int, useSeparators);
        QFETCH(QString, listText);
        QFETCH(int, option);
        QFETCH(QString, otherText);
        QFETCH(bool, otherEnabled);
        NumberOptionsDialog dialog;
        dialog.decimalPlaces = decimalPlaces;
        dialog.thousandsSeparator = char32_t(separator);
        dialog.useThousandsSep = useSeparators;
        dialog.ensureInitialised();
        QCOMPARE(dialog.controlAs<QComboBox>(IDC_DECIMAL_PLACES)->currentText(), listText);
        QCOMPARE(dialog.getCheck(option), 1);
        QCOMPARE(dialog.getText(IDC_SEP_OTHER_TEXT), otherText);
        QCOMPARE(dialog.control(IDC_SEP_OTHER_TEXT)->isEnabled(), otherEnabled);
        QCOMPARE(dialog.control(IDC_SEP_COMMA)->isEnabled(), useSeparators != 0);
        // OK untouched gives back what was shown; out-of-range places become 2.
        whenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->done(IDOK); });
        QCOMPARE(dialog.run(), IDOK);
        QCOMPARE(dialog.decimalPlaces, listText.toInt());
        QCOMPARE(uint(dialog.thousandsSeparator), separator);
        QCOMPARE(dialog.useThousandsSep, useSeparators);
    }

    void otherLeftEmptyGivesComma()
    {
        NumberOptionsDialog dialog;
        dialog.useThousandsSep = 1;
        dialog.thousandsSeparator = U'.';
        dialog.show();
        click(dialog, IDC_SEP_OTHER);
        QVERIFY(dialog.control(IDC_SEP_OTHER_TEXT)->isEnabled());
        QCOMPARE(dialog.controlAs<QLineEdit>(IDC_SEP_OTHER_TEXT)->maxLength(), 1);
        dialog.done(IDOK);
        QCOMPARE(dialog.thousandsSeparator, U',');
    }

    void typedCharactersAndDecimals()
    {
        NumberOptionsDialog dialog;
        dialog.useThousandsSep = 1;
        dialog.show();
        click(dialog, IDC_SEP_OTHER);
        QTest::keyClicks(dialog.control(IDC_SEP_OTHER_TEXT), "xy");
        QCOMPARE(dialog.getText(IDC_SEP_OTHER_TEXT), QString("x"));
        auto* list = dialog.controlAs<QComboBox>(IDC_DECIMAL_PLACES);
        list->setCurrentIndex(3);
        dialog.done(IDOK);
        QCOMPARE(dialog.thousandsSeparator, U'x');
        QCOMPARE(dialog.decimalPlaces, 3);

        // A typed value that is no item selects nothing: -1, shown as 2.
        NumberOptionsDialog typed;
        typed.show();
        typed.controlAs<QComboBox>(IDC_DECIMAL_PLACES)->setEditText("7");
        typed.done(IDOK);
        QCOMPARE(typed.decimalPlaces, -1);
    }

    void uncheckingKeepsTheChosenSeparator()
    {
        NumberOptionsDialog dialog;
        dialog.useThousandsSep = 1;
        dialog.show();
        click(dialog, IDC_SEP_DOT);
        click(dialog, IDC_USE_SEPARATOR);
        for (int id : {IDC_SEP_COMMA, IDC_SEP_SPACE, IDC_SEP_DOT, IDC_SEP_OTHER, IDC_SEP_OTHER_TEXT})
            QVERIFY(!dialog.control(id)->isEnabled());
        dialog.done(IDOK);
        QCOMPARE(dialog.useThousandsSep, 0);
        QCOMPARE(dialog.thousandsSeparator, U'.');
    }

    void cancelChangesNothing()
    {
        NumberOptionsDialog dialog;
        dialog.decimalPlaces = 1;
        dialog.thousandsSeparator = U' ';
        dialog.show();
        click(dialog, IDC_SEP_COMMA);
        dialog.controlAs<QComboBox>(IDC_DECIMAL_PLACES)->setCurrentIndex(3);
        click(dialog, IDCANCEL);
        QCOMPARE(dialog.result(), IDCANCEL);
        QCOMPARE(dialog.decimalPlaces, 1);
        QCOMPARE(dialog.thousandsSeparator, U' ');
    }

    void sizeDefinition_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("choose");
        QTest::addColumn<int>("result");
        QTest::newRow("1024") << 1 << "1024" << -2 << 1;
        QTest::newRow("1000") << 0 << "1000" << -2 << 0;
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
        auto* list = dialog.controlAs<QComboBox>(IDC_DEFINITION_LIST);
        QCOMPARE(list->currentText(), shown);
        QCOMPARE(list->count(), 2);
        if (choose != -2)
            list->setCurrentIndex(choose);
        click(dialog, IDOK);
        QCOMPARE(dialog.definitionIndex, result);
    }
};

BRIMVALE_TEST_MAIN(NumberDialogsTest)
#include "NumberDialogsTest.moc"
