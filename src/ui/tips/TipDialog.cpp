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
    AttachControl(IDC_TIP_TEXT, textBox);
    textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const auto button = [this](int id) { return Item<QAbstractButton>(id); };
    connect(button(IDC_TIP_FIRST), &QAbstractButton::clicked, this, [this] { Go(0); });
    connect(button(IDC_TIP_PREVIOUS), &QAbstractButton::clicked, this, [this] {
        if (index > 0)
            Go(index - 1);
    });
    connect(button(IDC_TIP_NEXT), &QAbstractButton::clicked, this, [this] {
        if (index + 1 < count)
            Go(index + 1);
    });
    connect(button(IDC_TIP_LAST), &QAbstractButton::clicked, this, [this] { Go(count - 1); });
    connect(Item<QComboBox>(IDC_TIP_NUMBER), &QComboBox::activated, this, [this](int item) { Go(item); });
    connect(button(IDC_TOPIC_BUTTON), &QAbstractButton::clicked, this, &TipDialog::OnTopic);
}

void TipDialog::OnInitDialog()
{
    SetCheck(IDC_SHOW_TIPS, showAtStartup != 0);
    const bool counted = ReadTipCount(strings, count);
    // An index from an edited profile may be anything: start over then.
    if (index < 0 || index >= count)
        index = 0;
    if (!counted) {
        Fail();
        return;
    }
    auto* numbers = Item<QComboBox>(IDC_TIP_NUMBER);
    for (int32_t i = 1; i <= count; ++i)
        numbers->addItem(QString::number(i));
    SetText(IDC_TIP_COUNT_LABEL, QString("of %1").arg(count));
    if (ShowTip())
        UpdateControls();
}

void TipDialog::Go(int32_t newIndex)
{
    index = newIndex;
    if (ShowTip())
        UpdateControls();
}

bool TipDialog::ShowTip()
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
    if (!ReadTip(strings, index, &measure, text, title)) {
        Fail();
        return false;
    }
    textBox->setPlainText(QString::fromStdString(text).replace("\r\n", "\n"));
    SetText(IDC_TIP_TITLE, QString::fromStdString(title));
    return true;
}

void TipDialog::UpdateControls()
{
    GetDlgItem(IDC_TIP_FIRST)->setEnabled(index > 0);
    GetDlgItem(IDC_TIP_PREVIOUS)->setEnabled(index > 0);
    GetDlgItem(IDC_TIP_NEXT)->setEnabled(index + 1 < count);
    GetDlgItem(IDC_TIP_LAST)->setEnabled(index + 1 < count);
    SetListIndex(IDC_TIP_NUMBER, index);
}

void TipDialog::OnTopic()
{
    if (!FillTitleList(strings, titles, count)) {
        ShowMessageBox(this, "Could not read the list of topics.");
        return;
    }
    TopicDialog chooser(titles, this);
    chooser.selectedIndex = index;
    if (chooser.RunModal() == IDOK && chooser.selectedIndex != -1)
        Go(chooser.selectedIndex);
}

void TipDialog::Fail()
{
    ShowMessageBox(this, "Could not read day-tip information.");
    done(IDCANCEL);
}

void TipDialog::closeEvent(QCloseEvent* event)
{
    showAtStartup = GetCheck(IDC_SHOW_TIPS);
    done(IDOK);
    event->accept();
}
