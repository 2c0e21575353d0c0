#include "ui/format/NumberOptionsDialog.h"

#include "ui/dialogs/DialogTemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QValidator>

namespace {
// At most one character of any plane: a character outside the BMP is two
// UTF-16 units, which a plain length limit of one would cut in half.
class OneCharacterValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return input.toUcs4().size() <= 1 ? Acceptable : Invalid; }
};
const std::pair<SeparatorChoice, const char*> kOptionButtons[] = {
    {SeparatorChoice::Comma, "commaOption"},
    {SeparatorChoice::Dot, "dotOption"},
    {SeparatorChoice::Space, "spaceOption"},
    {SeparatorChoice::Other, "otherOption"},
};
}   // namespace

NumberOptionsDialog::NumberOptionsDialog(QWidget* parent) : TemplateDialog(templates::numberOptions(), parent)
{
    decimalPlacesList = find<QComboBox>("decimalPlacesList");
    separatorsBox = find<QCheckBox>("separatorsBox");
    otherSeparatorBox = find<QLineEdit>("otherSeparatorBox");
    otherSeparatorBox->setAccessibleName("Other separator");   // the option before it is its label
    for (size_t i = 0; i < std::size(kOptionButtons); ++i)
        optionButtons[i] = find<QRadioButton>(kOptionButtons[i].second);

    otherSeparatorBox->setValidator(new OneCharacterValidator(otherSeparatorBox));
    connect(separatorsBox, &QCheckBox::clicked, this, &NumberOptionsDialog::updateEnabling);
    for (QRadioButton* option : optionButtons)
        connect(option, &QRadioButton::clicked, this, &NumberOptionsDialog::updateEnabling);
}

void NumberOptionsDialog::initDialog()
{
    const NumberOptionsView view = openNumberOptions(decimalPlaces, thousandsSeparator);
    separatorsBox->setChecked(groupThousands);
    setListIndex(decimalPlacesList, view.listIndex);
    for (size_t i = 0; i < std::size(kOptionButtons); ++i)
        optionButtons[i]->setChecked(kOptionButtons[i].first == view.choice);
    otherSeparatorBox->setText(QString::fromStdString(view.otherText));
    updateEnabling();
}

SeparatorChoice NumberOptionsDialog::choice() const
{
    for (size_t i = 0; i < std::size(kOptionButtons); ++i)
        if (optionButtons[i]->isChecked())
            return kOptionButtons[i].first;
    return SeparatorChoice::Other;
}

void NumberOptionsDialog::updateEnabling()
{
    const NumberOptionsEnabling enabled = numberOptionsEnabled(separatorsBox->isChecked(), choice());
    for (QRadioButton* option : optionButtons)
        option->setEnabled(enabled.optionButtons);
    otherSeparatorBox->setEnabled(enabled.otherText);
}

void NumberOptionsDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        decimalPlaces = listIndex(decimalPlacesList);
        thousandsSeparator = separatorFromChoice(choice(), otherSeparatorBox->text().toStdString());
        groupThousands = separatorsBox->isChecked();
    }
    TemplateDialog::done(result);
}
