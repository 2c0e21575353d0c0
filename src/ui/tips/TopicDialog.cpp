// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tips/TopicDialog.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

// Fills a list with the caller's titles, selects the row given in selectedIndex and writes the
// choice back there. OK and a double click both end in done() with Accepted; any other result
// leaves selectedIndex as it was.
TopicDialog::TopicDialog(const std::vector<std::string>& titleList, QWidget* parent)
    : Dialog(parent), titles(titleList), topicList(add("topicList", new QListWidget))
{
    setWindowTitle(tr("Choose a Topic"));
    topicList->setAccessibleName(tr("Topics"));   // no label of its own
    setBaseSize(topicList, 36, 13);
    QPushButton* ok = addButton("okButton", tr("OK"), ButtonRole::Accept);
    ok->setDefault(true);
    QPushButton* cancel = addButton("cancelButton", tr("Cancel"), ButtonRole::Reject);
    auto* layout = new QVBoxLayout;
    layout->addWidget(topicList);
    layout->addLayout(buttonRow({ok, cancel}));
    setDialogLayout(layout);
    connect(topicList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TopicDialog::initDialog()
{
    QListWidget* list = topicList;
    for (const std::string& title : titles)
        list->addItem(QString::fromStdString(title));
    // An index out of range, such as the initial -1, selects no row here.
    if (selectedIndex >= 0 && selectedIndex < list->count())
        list->setCurrentRow(selectedIndex);
}

void TopicDialog::done(int result)
{
    // A list can have a current row that is not selected, so the selection decides.
    if (result == QDialog::Accepted)
        selectedIndex = topicList->selectedItems().isEmpty() ? -1 : topicList->currentRow();
    Dialog::done(result);
}
