// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/measure/SizeTableDialog.h"

#include "ui/dialogs/SystemServices.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// The ten boxes, in the order of SizeTableTexts.
const char* const kBoxes[kSizeTableRows] = {
    "folderBox",    "subfoldersBox", "filesBox",     "totalSizeBox",  "diskUse512Box",
    "diskUse2KBox", "diskUse4KBox",  "diskUse8KBox", "diskUse16KBox", "diskUse32KBox",
};
}   // namespace

// The row number ties everything together: the box names, the labels and the texts share one
// order, so row 6 is diskUse4KBox, "4 KB Clusters:" and table[6]. A change to one list needs the
// same change in the others. The boxes are made first in that order and placed in the grid
// afterwards.
SizeTableDialog::SizeTableDialog(const SizeTableTexts& texts, const SizeTableTexts& exported, QWidget* parent)
    : Dialog(parent), table(texts), exportTexts(exported)
{
    setWindowTitle(tr("Displays Folder Disk Use Table"));
    QPushButton* exportButton = addButton("exportButton", tr("&Export..."));
    QPushButton* close = addButton("closeButton", tr("Close"), ButtonRole::Reject);
    const QString labels[kSizeTableRows] = {
        tr("Folder:"),        tr("Subfolders:"),    tr("Files:"),         tr("Total File Size:"), tr("512 B Clusters:"),
        tr("2 KB Clusters:"), tr("4 KB Clusters:"), tr("8 KB Clusters:"), tr("16 KB Clusters:"),  tr("32 KB Clusters:"),
    };
    QWidget* boxes[kSizeTableRows] = {};
    QLabel* names[kSizeTableRows] = {};
    for (int row = 0; row < kSizeTableRows; ++row) {
        auto* box = add(kBoxes[row], new ReadOnlyEdit);
        box->setText(QString::fromStdString(table[row]));
        // Setting the text leaves the cursor at its end; moving it back shows the start of a long
        // folder path.
        box->setCursorPosition(0);
        setBaseSize(box, 16);
        boxes[row] = box;
        names[row] = addLabel(labels[row], box);
    }
    connect(exportButton, &QPushButton::clicked, this, &SizeTableDialog::onExport);

    // Folder and total size across the dialog; subfolders and files side by
    // side; then the six sizes in two columns, the smaller three on the left.
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(2, columnsWidth(2));
    grid->setVerticalSpacing(rowGap());
    const auto place = [&](int row, int line, int column, int span = 1) {
        // Labels of the first four rows are left-aligned in the first column; the cluster sizes
        // and the right-hand column are right-aligned.
        grid->addWidget(names[row], line, column, column == 0 && row < 4 ? Qt::AlignLeft : Qt::AlignRight);
        grid->addWidget(boxes[row], line, column + 1, 1, span);
    };
    // A span of 4 covers columns 1 to 4, so the box runs across the gap in column 2 and the
    // right-hand pair.
    place(0, 0, 0, 4);
    place(1, 1, 0);
    place(2, 1, 3);
    place(3, 2, 0, 4);
    grid->setRowMinimumHeight(3, fontMetrics().height() * 2);
    for (int size = 0; size < 3; ++size) {
        place(4 + size, 4 + size, 0);
        place(7 + size, 4 + size, 3);
    }
    auto* layout = new QVBoxLayout;
    layout->setSpacing(rowGap());
    layout->addLayout(grid);
    layout->addSpacing(rowGap());
    layout->addLayout(buttonRow({exportButton, close}));
    setDialogLayout(layout);
}

void SizeTableDialog::onExport()
{
    // An empty path means no file was chosen, and nothing is written or reported.
    const QString path = getSaveFileName(this, QString());
    if (path.isEmpty())
        return;
    // The path is passed as bytes in the file system's encoding. Each outcome has its own message,
    // and the dialog stays open, so another export can be tried.
    switch (writeExportFile(QFile::encodeName(path).toStdString(), exportTexts)) {
    case ExportResult::CannotCreate:
        showMessageBox(this, tr("Could not create the export file."), MessageIcon::Error);
        break;
    case ExportResult::CannotWrite:
        showMessageBox(this, tr("Could not write the export file."), MessageIcon::Error);
        break;
    case ExportResult::Written:
        showMessageBox(this, tr("Finished writing the export file."), MessageIcon::Information);
        break;
    }
}
