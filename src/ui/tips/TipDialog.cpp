// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tips/TipDialog.h"

#include "ui/dialogs/SystemServices.h"
#include "ui/tips/TopicDialog.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

// Builds the tip window and moves it through the tips. The constructor makes and connects the
// controls, and initDialog fills them from the tip strings and the index set before the run. Every
// later move passes through go(), which sets index and has showTip read that tip, then brings the
// controls into line only if the read worked. A count or tip that cannot be read ends the dialog
// through fail().
TipDialog::TipDialog(QWidget* parent, TipStrings tipStrings)
    : Dialog(parent), strings(std::move(tipStrings)), textBox(new ReadOnlyTextBox)
{
    setWindowTitle(tr("Tip of the Day"));
    showTipsBox = addCheckBox("showTipsBox", tr("&Show tips on startup."));
    QPushButton* topicButton = addButton("topicButton", tr("Topic:"));
    topicButton->setMinimumWidth(0);
    tipTitleLabel = addNamedLabel("tipTitleLabel");
    tipNumberList = addList("tipNumberList");
    tipNumberList->setMinimumContentsLength(3);
    QLabel* tipLabel = addLabel(tr("Tip"), tipNumberList);
    tipCountLabel = addNamedLabel("tipCountLabel", tr("of %1").arg(QStringLiteral("nn")));
    add("tipTextBox", textBox);
    textBox->setAccessibleName(tr("Tip"));   // no label of its own
    // Always shown, so long and short tips wrap at the same width; showTip takes the bar's width
    // off because of this policy.
    textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setBaseSize(textBox, 67, 11);
    firstButton = addButton("firstButton", tr("&First"));
    previousButton = addButton("previousButton", tr("&Previous"));
    nextButton = addButton("nextButton", tr("&Next"));
    lastButton = addButton("lastButton", tr("&Last"));
    lastButton->setDefault(true);

    auto* topicRow = new QHBoxLayout;
    topicRow->addWidget(topicButton);
    topicRow->addWidget(tipTitleLabel, 1);
    topicRow->addWidget(tipLabel);
    topicRow->addWidget(tipNumberList);
    topicRow->addWidget(tipCountLabel);
    // The four buttons spread under the text, First at its left edge and
    // Last at its right.
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {firstButton, previousButton, nextButton, lastButton}) {
        // Three stretches for four buttons: spare width falls between them, none outside.
        if (button != firstButton)
            buttons->addStretch();
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout;
    layout->addWidget(showTipsBox);
    layout->addLayout(topicRow);
    layout->addWidget(textBox, 1);
    layout->addLayout(buttons);
    setDialogLayout(layout);

    connect(firstButton, &QPushButton::clicked, this, [this] { go(0); });
    connect(previousButton, &QPushButton::clicked, this, [this] {
        // go() does not check its argument, so the bound is kept here.
        if (index > 0)
            go(index - 1);
    });
    connect(nextButton, &QPushButton::clicked, this, [this] {
        if (index + 1 < count)
            go(index + 1);
    });
    connect(lastButton, &QPushButton::clicked, this, [this] { go(count - 1); });
    // activated comes only from the user's choice, so updateControls can set the list without
    // calling go() again. The item's position is the tip's index.
    connect(tipNumberList, &QComboBox::activated, this, [this](int item) { go(item); });
    connect(topicButton, &QPushButton::clicked, this, &TipDialog::onTopic);
}

void TipDialog::initDialog()
{
    showTipsBox->setChecked(showAtStartup);
    const std::optional<int32_t> counted = readTipCount(strings);
    // An unreadable count becomes 0, so the test below also resets index before fail() ends the
    // run.
    count = counted.value_or(0);
    // An index from an edited profile may be anything: start over then.
    if (index < 0 || index >= count)
        index = 0;
    if (!counted) {
        fail();
        return;
    }
    // Numbers start at 1, positions at 0: the item "1" stands for index 0.
    for (int32_t i = 1; i <= count; ++i)
        tipNumberList->addItem(QString::number(i));
    tipCountLabel->setText(tr("of %1").arg(count));
    if (showTip())
        updateControls();
}

// Needs 0 <= newIndex < count. index changes before the tip is read, so after a failure it names
// the tip that failed.
void TipDialog::go(int32_t newIndex)
{
    index = newIndex;
    if (showTip())
        updateControls();
}

// On false, fail() has already told the user and ended the dialog; the caller must only stop.
bool TipDialog::showTip()
{
    // The first tip's heading is centred in the box's own font and width.
    TipMeasure measure;
    // The box's client area: inside its border, beside its scroll bar. Taken
    // from the box's own size, which is set, rather than its viewport's,
    // which is laid out only once the dialog shows (after the first tip).
    textBox->ensurePolished();
    const int scrollBar = textBox->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
        ? textBox->verticalScrollBar()->sizeHint().width()
        : 0;
    measure.clientWidth = textBox->contentsRect().width() - scrollBar;
    const QFontMetrics metrics(textBox->font());
    // Holds metrics by reference, so measure is good only within this call.
    measure.textWidth = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromStdString(text));
    };
    const std::optional<Tip> tip = readTip(strings, index, &measure);
    if (!tip) {
        fail();
        return false;
    }
    textBox->setPlainText(QString::fromStdString(tip->text).replace("\r\n", "\n"));
    tipTitleLabel->setText(QString::fromStdString(tip->title));
    return true;
}

// With a single tip (index 0, count 1) all four buttons are off.
void TipDialog::updateControls()
{
    firstButton->setEnabled(index > 0);
    previousButton->setEnabled(index > 0);
    nextButton->setEnabled(index + 1 < count);
    lastButton->setEnabled(index + 1 < count);
    setListIndex(tipNumberList, index);
}

// Unlike an unreadable tip, an unreadable topic list leaves the dialog open on the current tip.
void TipDialog::onTopic()
{
    if (!fillTitleList(strings, titles, count)) {
        showMessageBox(this, tr("Could not read the list of topics."));
        return;
    }
    // The chooser keeps a reference to titles, which is a member and so outlives it.
    TopicDialog chooser(titles, this);
    chooser.selectedIndex = index;
    if (chooser.run() == QDialog::Accepted && chooser.selectedIndex != -1)
        go(chooser.selectedIndex);
}

void TipDialog::fail()
{
    showMessageBox(this, tr("Could not read day-tip information."));
    done(QDialog::Rejected);
}

// Reads the check box before done() ends the run, so the caller finds the choice in showAtStartup.
// fail() does not read it.
void TipDialog::closeEvent(QCloseEvent* event)
{
    showAtStartup = showTipsBox->isChecked();
    done(QDialog::Accepted);
    event->accept();
}
