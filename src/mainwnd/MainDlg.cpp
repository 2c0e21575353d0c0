#include "mainwnd/MainDlg.h"

#include "mainwnd/DriveTableModel.h"
#include "res/StringTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CMainDlg::CMainDlg(ProfileStore& store_, DriveSource& drives, QWidget* parent) : QDialog(parent), store(store_)
{
    LoadSettings(store, startupOptions, numberOptions);
    setWindowTitle(QString::fromStdString(LoadResString(IDS_APP_TITLE)));

    model = new DriveTableModel(drives, this);
    model->SetNumberOptions(numberOptions);

    auto* label = new QLabel(tr("&Drive Information:"), this);
    list = new QTableView(this);
    list->setObjectName("1001");
    list->setModel(model);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->verticalHeader()->hide();
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->horizontalHeader()->setSectionsClickable(false);
    list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    label->setBuddy(list);

    auto* refresh = new QPushButton(tr("R&efresh"), this);
    refresh->setObjectName("1005");
    refresh->setAutoDefault(false);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("1");
    close->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addLayout(buttons);

    connect(refresh, &QPushButton::clicked, this, &CMainDlg::OnRefresh);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(list, &QTableView::clicked, this, &CMainDlg::OnListClicked);

    OnRefresh();
    resize(560, 320);
}

CMainDlg::~CMainDlg()
{
    SaveSettings(store, startupOptions, numberOptions);
}

void CMainDlg::OnRefresh()
{
    model->BuildDriveTable(DriveFilter{});
    list->clearSelection();
}

// A mouse click re-totals over the selected rows; keyboard selection does not.
void CMainDlg::OnListClicked()
{
    RowSelection selection;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        selection.push_back(index.row());
    model->UpdateTotalsRow(selection);
}
