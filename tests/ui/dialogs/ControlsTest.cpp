#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/TemplateDialog.h"
#include "ui/dialogs/DialogTemplates.h"

#include "support/QtTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class ControlsTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsFoundByIdInTabOrder()
    {
        TemplateDialog dialog(IDD_NUMBER_OPTIONS);
        QCOMPARE(dialog.windowTitle(), QString("Number Options"));
        const int ids[] = {IDC_DECIMAL_PLACES, IDC_USE_SEPARATOR, IDC_SEP_COMMA, IDC_SEP_SPACE, IDC_SEP_DOT,
                           IDC_SEP_OTHER, IDC_SEP_OTHER_TEXT, IDOK, IDCANCEL};
        for (int id : ids) {
            QVERIFY2(dialog.control(id) != nullptr, qPrintable(QString::number(id)));
            QCOMPARE(dialog.control(id)->objectName(), QString::number(id));
        }
        // The sorted list holds "0".."3"; the label's mnemonic reaches it.
        QCOMPARE(dialog.controlAs<QComboBox>(IDC_DECIMAL_PLACES)->count(), 4);
        auto* label = dialog.findChildren<QLabel*>().front();
        QCOMPARE(label->buddy(), dialog.control(IDC_DECIMAL_PLACES));
        // The focus chain follows the template.
        const auto next = [](QWidget* w) {
            QWidget* n = w->nextInFocusChain();
            // Past the combo box's own line edit and past labels.
            while (w->isAncestorOf(n) || n->focusPolicy() == Qt::NoFocus)
                n = n->nextInFocusChain();
            return n;
        };
        for (size_t i = 0; i + 1 < std::size(ids); ++i)
            QCOMPARE(next(dialog.control(ids[i])), dialog.control(ids[i + 1]));
    }

    void nothingIsClippedOrOutside()
    {
        for (int id : {IDD_MAIN, IDD_NUMBER_OPTIONS, IDD_SIZE_DEFINITION}) {
            TemplateDialog dialog(id);
            for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!child->isWindow()) {
                    QVERIFY2(dialog.rect().contains(child->geometry()), qPrintable(child->objectName()));
                }
                if (qobject_cast<QCheckBox*>(child) || qobject_cast<QPushButton*>(child) ||
                    (qobject_cast<QLabel*>(child) && !qobject_cast<QLabel*>(child)->wordWrap())) {
                    QVERIFY2(child->width() >= child->sizeHint().width() - 12,
                             qPrintable(QString("%1 in %2").arg(child->objectName()).arg(id)));
                }
            }
        }
    }

    void runReturnsTheEndingButton_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("expected");
        QTest::newRow("OK") << IDOK << IDOK;
        QTest::newRow("Cancel") << IDCANCEL << IDCANCEL;
        QTest::newRow("Escape") << 0 << IDCANCEL;
    }

    void runReturnsTheEndingButton()
    {
        QFETCH(int, button);
        QFETCH(int, expected);
        TemplateDialog dialog(IDD_SIZE_DEFINITION);
        whenModal([button](QWidget* modal) {
            if (button == 0)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                modal->findChild<QPushButton*>(QString::number(button))->click();
        });
        QCOMPARE(dialog.run(), expected);
    }

    void centredOnTheScreenWhenNotPlaced()
    {
        TemplateDialog dialog(IDD_SIZE_DEFINITION);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint screenCentre = dialog.screen()->availableGeometry().center();
        const QPoint offset = dialog.geometry().center() - screenCentre;
        QVERIFY(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2);
    }

    void readOnlyEditColours()
    {
        ReadOnlyEdit edit;
        QVERIFY(edit.isReadOnly());
        edit.setReadOnly(false);
        QVERIFY(edit.isReadOnly());
        QCOMPARE(edit.palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(edit.palette().color(QPalette::Base), QColor(Qt::white));
        edit.setBackgroundColor(QColor(225, 225, 225));
        edit.setBackgroundColor(QColor(225, 225, 225));
        QCOMPARE(edit.palette().color(QPalette::Base), QColor(225, 225, 225));
        QCOMPARE(edit.palette().color(QPalette::Inactive, QPalette::Base), QColor(225, 225, 225));
        // What it paints, not only what it holds.
        edit.resize(80, 24);
        const QImage image = edit.grab().toImage();
        QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), QColor(225, 225, 225));
    }
};

BRIMVALE_TEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
