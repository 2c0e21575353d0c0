#include "ui/format/NumberOptionsDialog.h"

#include "ui/dialogs/DialogTemplates.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace {
const std::pair<SeparatorChoice, int> kOptionButtons[] = {
    {SeparatorChoice::Comma, IDC_SEP_COMMA},
    {SeparatorChoice::Dot, IDC_SEP_DOT},
    {SeparatorChoice::Space, IDC_SEP_SPACE},
    {SeparatorChoice::Other, IDC_SEP_OTHER},
};
}  // namespace

NumberOptionsDialog::NumberOptionsDialog(QWidget* parent) : TemplateDialog(IDD_NUMBER_OPTIONS, parent)
{
    controlAs<QLineEdit>(IDC_SEP_OTHER_TEXT)->setMaxLength(1);
    connect(controlAs<QAbstractButton>(IDC_USE_SEPARATOR), &QAbstractButton::clicked, this,
            &NumberOptionsDialog::updateEnabling);
    for (const auto& [choice, id] : kOptionButtons)
        connect(controlAs<QAbstractButton>(id), &QAbstractButton::clicked, this, &NumberOptionsDialog::updateEnabling);
}

void NumberOptionsDialog::initDialog()
{
    const NumberOptionsView view = openNumberOptions(decimalPlaces, thousandsSeparator);
    setCheck(IDC_USE_SEPARATOR, useThousandsSep != 0);
    setListIndex(IDC_DECIMAL_PLACES, view.listIndex);
    for (const auto& [choice, id] : kOptionButtons)
        setCheck(id, choice == view.choice);
    setText(IDC_SEP_OTHER_TEXT, QString::fromStdString(view.otherText));
    updateEnabling();
}

SeparatorChoice NumberOptionsDialog::choice() const
{
    for (const auto& [choice, id] : kOptionButtons)
        if (getCheck(id))
            return choice;
    return SeparatorChoice::Other;
}

void NumberOptionsDialog::updateEnabling()
{
    const NumberOptionsEnabling enabled = numberOptionsEnabled(getCheck(IDC_USE_SEPARATOR) != 0, choice());
    for (const auto& [choice, id] : kOptionButtons)
        control(id)->setEnabled(enabled.optionButtons);
    control(IDC_SEP_OTHER_TEXT)->setEnabled(enabled.otherText);
}

void NumberOptionsDialog::done(int result)
{
    if (result == IDOK) {
        decimalPlaces = getListIndex(IDC_DECIMAL_PLACES);
        thousandsSeparator = separatorFromChoice(choice(), getText(IDC_SEP_OTHER_TEXT).toStdString());
        useThousandsSep = getCheck(IDC_USE_SEPARATOR);
    }
    TemplateDialog::done(result);
}
