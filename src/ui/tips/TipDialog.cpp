#include "ui/tips/TipDialog.h"

#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/tips/TopicDialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QScrollBar>

TipDialog::TipDialog(QWidget* parent, TipStrings tipStrings)
    : TemplateDialog(IDD_TIP, parent), strings(std::move(tipStrings)), textBox(new ReadOnlyTextBox)
{
    attachControl(IDC_TIP_TEXT, textBox);
    textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const auto button = [this](int id) { return controlAs<QAbstractButton>(id); };
    connect(button(IDC_TIP_FIRST), &QAbstractButton::clicked, this, [this] { go(0); });
    connect(button(IDC_TIP_PREVIOUS), &QAbstractButton::clicked, this, [this] {
        if (index > 0)
            go(index - 1);
    });
    connect(button(IDC_TIP_NEXT), &QAbstractButton::clicked, this, [this] {
        if (index + 1 < count)
            go(index + 1);
    });
    connect(button(IDC_TIP_LAST), &QAbstractButton::clicked, this, [this] { go(count - 1); });
    connect(controlAs<QComboBox>(IDC_TIP_NUMBER), &QComboBox::activated, this, [this](int item) { go(item); });
    connect(button(IDC_TOPIC_BUTTON), &QAbstractButton::clicked, this, &TipDialog::onTopic);
}

void TipDialog::initDialog()
{
    setCheck(IDC_SHOW_TIPS, showAtStartup != 0);
    const bool counted = readTipCount(strings, count);
    // An index from an edited profile may be anything: start over then.
    if (index < 0 || index >= count)
        index = 0;
    if (!counted) {
        fail();
        return;
    }
    auto* numbers = controlAs<QComboBox>(IDC_TIP_NUMBER);
    for (int32_t i = 1; i <= count; ++i)
        numbers->addItem(QString::number(i));
    setText(IDC_TIP_COUNT_LABEL, QString("of %1").arg(count));
    if (showTip())
        updateControls();
}

void TipDialog::go(int32_t newIndex)
{
    index = newIndex;
    if (showTip())
        updateControls();
}

bool TipDialog::showTip()
{
    // The first tip's heading is centred in the box's own font and width.
    TipMeasure measure;
    measure.clientWidth = textBox->contentsRect().width() - textBox->verticalScrollBar()->sizeHint().width() -
                          2 * static_cast<int>(textBox->document()->documentMargin());
    const QFontMetrics metrics(textBox->font());
    measure.textWidth = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    std::string text, title;
    if (!readTip(strings, index, &measure, text, title)) {
        fail();
        return false;
    }
    textBox->setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
    setText(IDC_TIP_TITLE, QString::fromStdString(title));
    return true;
}

void TipDialog::updateControls()
{
    control(IDC_TIP_FIRST)->setEnabled(index > 0);
    control(IDC_TIP_PREVIOUS)->setEnabled(index > 0);
    control(IDC_TIP_NEXT)->setEnabled(index + 1 < count);
    control(IDC_TIP_LAST)->setEnabled(index + 1 < count);
    setListIndex(IDC_TIP_NUMBER, index);
}

void TipDialog::onTopic()
{
    if (!fillTitleList(strings, titles, count)) {
        showMessageBox(this, "Could not read the list of topics.");
        return;
    }
    TopicDialog chooser(titles, this);
    chooser.selectedIndex = index;
    if (chooser.run() == IDOK && chooser.selectedIndex != -1)
        go(chooser.selectedIndex);
}

void TipDialog::fail()
{
    showMessageBox(this, "Could not read day-tip information.");
    done(IDCANCEL);
}

void TipDialog::closeEvent(QCloseEvent* event)
{
    showAtStartup = getCheck(IDC_SHOW_TIPS);
    done(IDOK);
    event->accept();
}
