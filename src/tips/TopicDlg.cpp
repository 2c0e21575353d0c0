/*
 * Shows a list of titles with the row in selectedIndex preselected; OK or a double-click on a
 * title stores the chosen row back there.
 */
#include "tips/TopicDlg.h"

#include "res/Resources.h"

#include <QListWidget>

CTopicDlg::CTopicDlg(const std::vector<std::string>& titleList, QWidget* parent)
    : CTemplateDialog(IDD_TOPIC, parent), titles(titleList)
{
    connect(Item<QListWidget>(IDC_TOPIC_LIST), &QListWidget::itemDoubleClicked, this, [this] { done(IDOK); });
}

void CTopicDlg::OnInitDialog()
{
    auto* list = Item<QListWidget>(IDC_TOPIC_LIST);
    for (const std::string& title : titles)
        list->addItem(QString::fromStdString(title));
    if (selectedIndex >= 0 && selectedIndex < list->count())
        list->setCurrentRow(selectedIndex);
}

void CTopicDlg::done(int result)
{
    if (result == IDOK) {
        auto* list = Item<QListWidget>(IDC_TOPIC_LIST);
        // A list can keep a current row with nothing selected, so the selection decides; -1 means
        // none.
        selectedIndex = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    }
    CTemplateDialog::done(result);
}
