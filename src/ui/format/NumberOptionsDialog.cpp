// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/format/NumberOptionsDialog.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>

namespace {
// At most one character of any plane: a character outside the BMP is two
// UTF-16 units, which a plain length limit of one would cut in half.
class OneCharacterValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Counting UCS-4 elements counts whole characters: U+1D11E is two UTF-16 units but one
    // element, so it is accepted, while "ab" gives two and is Invalid. Invalid, unlike
    // Intermediate, makes the edit refuse the keystroke or paste outright. Empty text counts zero
    // and is acceptable.
    State validate(QString& input, int&) const override { return input.toUcs4().size() <= 1 ? Acceptable : Invalid; }
};
// The position in this table is also the position in optionButtons: initDialog and choice walk
// both with one index. Adding an option means a new entry here, a larger array in the header and a
// button of that name in the constructor.
const std::pair<SeparatorChoice, const char*> kOptionButtons[] = {
    {SeparatorChoice::Comma, "commaOption"},
    {SeparatorChoice::Dot, "dotOption"},
    {SeparatorChoice::Space, "spaceOption"},
    {SeparatorChoice::Other, "otherOption"},
};
}   // namespace

NumberOptionsDialog::NumberOptionsDialog(QWidget* parent) : Dialog(parent)
{
    setWindowTitle(tr("Number Options"));
    decimalPlacesList = addList("decimalPlacesList", {"0", "1", "2", "3"}, true);
    decimalPlacesList->setMinimumContentsLength(2);
    QLabel* places = addLabel(tr("Decimal &Places:"), decimalPlacesList);
    separatorsBox = addCheckBox("separatorsBox", tr("&Insert thousands separators."));
    // This order, not that of kOptionButtons, is the order in which the buttons are created, and
    // it matches the grid read row by row: comma, space, then dot, other.
    const std::pair<const char*, QString> options[] = {
        {"commaOption", tr("&Comma")},
        {"spaceOption", tr("&Space")},
        {"dotOption", tr("&Dot")},
        {"otherOption", tr("&Other:")},
    };
    auto* group = new QButtonGroup(this);   // one choice; Tab reaches the group, arrows its options
    for (const auto& [name, text] : options)
        group->addButton(add(name, new QRadioButton(text)));
    otherSeparatorBox = addEdit("otherSeparatorBox");
    otherSeparatorBox->setAccessibleName(tr("Other separator"));   // the option before it is its label
    otherSeparatorBox->setAlignment(Qt::AlignCenter);
    otherSeparatorBox->setFixedWidth(columnsWidth(7));
    QLabel* note = addWrappedLabel(
        tr("Note: The decimal symbol will be a comma when the thousands separator is not a comma."), 50);
    QPushButton* ok = addButton("okButton", tr("OK"), ButtonRole::Accept);
    ok->setDefault(true);
    QPushButton* cancel = addButton("cancelButton", tr("Cancel"), ButtonRole::Reject);
    // Looking the buttons up by name puts them in table order, whatever order they were created
    // in: "spaceOption" is created second but lands at index 2.
    for (size_t i = 0; i < std::size(kOptionButtons); ++i)
        optionButtons[i] = find<QRadioButton>(kOptionButtons[i].second);

    auto* placesRow = new QHBoxLayout;
    placesRow->addWidget(places);
    placesRow->addWidget(decimalPlacesList);
    placesRow->addStretch();
    // The options sit under the check box, indented, two to a row.
    auto* choices = new QGridLayout;
    choices->setContentsMargins(columnsWidth(3), 0, 0, 0);
    choices->addWidget(find<QRadioButton>("commaOption"), 0, 0);
    choices->addWidget(find<QRadioButton>("spaceOption"), 0, 1);
    choices->addWidget(find<QRadioButton>("dotOption"), 1, 0);
    auto* other = new QHBoxLayout;
    other->addWidget(find<QRadioButton>("otherOption"));
    other->addWidget(otherSeparatorBox);
    other->addStretch();
    choices->addLayout(other, 1, 1);
    choices->setVerticalSpacing(rowGap());
    auto* layout = new QVBoxLayout;
    layout->setSpacing(rowGap());
    layout->addLayout(placesRow);
    layout->addSpacing(rowGap());
    layout->addWidget(separatorsBox);
    layout->addLayout(choices);
    layout->addWidget(note);
    layout->addLayout(buttonRow({ok, cancel}));
    setDialogLayout(layout);

    otherSeparatorBox->setValidator(new OneCharacterValidator(otherSeparatorBox));
    // QAbstractButton::clicked comes from the user's action, not from setChecked, so filling the
    // controls in initDialog does not trigger updateEnabling; initDialog calls it itself.
    connect(separatorsBox, &QCheckBox::clicked, this, &NumberOptionsDialog::updateEnabling);
    for (QRadioButton* option : optionButtons)
        connect(option, &QRadioButton::clicked, this, &NumberOptionsDialog::updateEnabling);
}

// Carries the public fields into the controls, so the caller must have set them before the dialog
// is initialised; later changes to them do not reach the controls.
void NumberOptionsDialog::initDialog()
{
    const NumberOptionsView view = openNumberOptions(decimalPlaces, thousandsSeparator);
    separatorsBox->setChecked(groupThousands);
    setListIndex(decimalPlacesList, view.listIndex);
    // The buttons share an exclusive group: checking the match unchecks the others, and unchecking
    // the checked one is ignored, so the order of the loop does not matter.
    for (size_t i = 0; i < std::size(kOptionButtons); ++i)
        optionButtons[i]->setChecked(kOptionButtons[i].first == view.choice);
    otherSeparatorBox->setText(QString::fromStdString(view.otherText));
    updateEnabling();
}

// Falls back to Other when no button is checked, so callers get a usable value in every case.
SeparatorChoice NumberOptionsDialog::choice() const
{
    for (size_t i = 0; i < std::size(kOptionButtons); ++i)
        if (optionButtons[i]->isChecked())
            return kOptionButtons[i].first;
    return SeparatorChoice::Other;
}

// Needs the check box and the options to hold their current state already. A disabled option stays
// checked, so the choice comes back when the check box is ticked again.
void NumberOptionsDialog::updateEnabling()
{
    const NumberOptionsEnabling enabled = numberOptionsEnabled(separatorsBox->isChecked(), choice());
    for (QRadioButton* option : optionButtons)
        option->setEnabled(enabled.optionButtons);
    otherSeparatorBox->setEnabled(enabled.otherText);
}

// The fields change only on Accepted; after Cancel they still hold what the caller set.
void NumberOptionsDialog::done(int result)
{
    if (result == QDialog::Accepted) {
        // The items are "0" to "3" in order, so the index is itself the number of places;
        // listIndex gives -1 when no item is selected.
        decimalPlaces = listIndex(decimalPlacesList);
        // The separator is stored even when grouping is off, so the next run can show the same
        // choice.
        thousandsSeparator = separatorFromChoice(choice(), otherSeparatorBox->text().toStdString());
        groupThousands = separatorsBox->isChecked();
    }
    Dialog::done(result);
}
