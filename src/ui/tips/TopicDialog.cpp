#include "ui/tips/TopicDialog.h"

#include "ui/dialogs/DialogTemplates.h"

#include <QListWidget>

TopicDialog::TopicDialog(const std::vector<std::string>& titleList, QWidget* parent)
    : TemplateDialog(templates::topicChooser(), parent), titles(titleList), topicList(find<QListWidget>("topicList"))
{
    topicList->setAccessibleName("Topics");   // no label of its own
    connect(topicList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TopicDialog::initDialog()
{
    QListWidget* list = topicList;
    for (const std::string& title : titles)
        list->addItem(QString::fromStdString(title));
    if (selectedIndex >= 0 && selectedIndex < list->count())
        list->setCurrentRow(selectedIndex);
}

void TopicDialog::done(int result)
{
    if (result == QDialog::Accepted)
        selectedIndex = topicList->selectedItems().isEmpty() ? -1 : topicList->currentRow();
    TemplateDialog::done(result);
}
