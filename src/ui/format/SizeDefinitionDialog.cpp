// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/format/SizeDefinitionDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

// Offers the two bases in a list and carries the choice in and out through definitionIndex, which
// is a position in that list and not the base itself. The caller sets the index before the run,
// initDialog() selects that entry, and done() reads the selection back. The list is created in the
// initializer list because the label for it needs it.
SizeDefinitionDialog::SizeDefinitionDialog(QWidget* parent)
    : Dialog(parent), definitionList(addList("definitionList", {"1000", "1024"}))
{
    setWindowTitle(tr("Size Definition"));
    QLabel* about = addWrappedLabel(
        tr("Hard-disk and file sizes can be based on powers of 1000 or 1024.  This affects the definitions of KB, MB, "
           "GB, and TB.  When 1000 is selected, a GB is a billion bytes and a TB is a trillion bytes.  (K is kilo, M "
           "is mega, G is giga and T is tera)."),
        59);
    QLabel* base = addLabel(tr("Base definitions on:"), definitionList);
    QLabel* note = addLabel(tr("Note: Cluster sizes are always based on powers of 1024."));
    QPushButton* ok = addButton("okButton", tr("OK"), ButtonRole::Accept);
    ok->setDefault(true);
    QPushButton* cancel = addButton("cancelButton", tr("Cancel"), ButtonRole::Reject);

    auto* row = new QHBoxLayout;
    row->addWidget(base);
    row->addWidget(definitionList);
    row->addStretch();
    auto* layout = new QVBoxLayout;
    layout->setSpacing(rowGap());
    layout->addWidget(about);
    layout->addLayout(row);
    layout->addWidget(note);
    layout->addSpacing(rowGap());
    layout->addLayout(buttonRow({ok, cancel}));
    setDialogLayout(layout);
}

void SizeDefinitionDialog::initDialog()
{
    setListIndex(definitionList, definitionIndex);
}

void SizeDefinitionDialog::done(int result)
{
    // Picking "1024" yields 1, its position in the list, so reordering the entries would change
    // the meaning of the index. Any result other than OK leaves the caller's value as it was.
    if (result == QDialog::Accepted)
        definitionIndex = listIndex(definitionList);
    Dialog::done(result);
}
