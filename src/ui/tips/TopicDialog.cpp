#include "ui/tips/TopicDialog.h"

#include "ui/dialogs/DialogTemplates.h"

#include <QListWidget>

TopicDialog::TopicDialog(const std::vector<std::string>& titleList, QWidget* parent)
    : TemplateDialog(IDD_TOPIC, parent), titles(titleList)
{
    connect(controlAs<QListWidget>(IDC_TOPIC_LIST), &QListWidget::itemDoubleClicked, this, [this] { done(IDOK); });
}

void TopicDialog::initDialog()
{
    auto* list = controlAs<QListWidget>(IDC_TOPIC_LIST);
    for (const std::string& title : titles)
        list->addItem(QString::fromStdString(title));
    if (selectedIndex >= 0 && selectedIndex < list->count())
        list->setCurrentRow(selectedIndex);
}

void TopicDialog::done(int result)
{
    if (result == IDOK) {
        auto* list = controlAs<QListWidget>(IDC_TOPIC_LIST);
        selectedIndex = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    }
    TemplateDialog::done(result);
}
