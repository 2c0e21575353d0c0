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
    Item<QLineEdit>(IDC_SEP_OTHER_TEXT)->setMaxLength(1);
    connect(Item<QAbstractButton>(IDC_USE_SEPARATOR), &QAbstractButton::clicked, this,
            &NumberOptionsDialog::UpdateEnabling);
    for (const auto& [choice, id] : kOptionButtons)
        connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, &NumberOptionsDialog::UpdateEnabling);
}

void NumberOptionsDialog::OnInitDialog()
{
    const NumberOptionsView view = OpenNumberOptions(decimalPlaces, thousandsSeparator);
    SetCheck(IDC_USE_SEPARATOR, useThousandsSep != 0);
    SetListIndex(IDC_DECIMAL_PLACES, view.listIndex);
    for (const auto& [choice, id] : kOptionButtons)
        SetCheck(id, choice == view.choice);
    SetText(IDC_SEP_OTHER_TEXT, QString::fromStdString(view.otherText));
    UpdateEnabling();
}

SeparatorChoice NumberOptionsDialog::Choice() const
{
    for (const auto& [choice, id] : kOptionButtons)
        if (GetCheck(id))
            return choice;
    return SeparatorChoice::Other;
}

void NumberOptionsDialog::UpdateEnabling()
{
    const NumberOptionsEnabling enabled = NumberOptionsEnabled(GetCheck(IDC_USE_SEPARATOR) != 0, Choice());
    for (const auto& [choice, id] : kOptionButtons)
        GetDlgItem(id)->setEnabled(enabled.optionButtons);
    GetDlgItem(IDC_SEP_OTHER_TEXT)->setEnabled(enabled.otherText);
}

void NumberOptionsDialog::done(int result)
{
    if (result == IDOK) {
        decimalPlaces = GetListIndex(IDC_DECIMAL_PLACES);
        thousandsSeparator = SeparatorFromChoice(Choice(), GetText(IDC_SEP_OTHER_TEXT).toStdString());
        useThousandsSep = GetCheck(IDC_USE_SEPARATOR);
    }
    TemplateDialog::done(result);
}
