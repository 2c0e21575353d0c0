#include "ui/measure/SizeTableDialog.h"

#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include <QFile>
#include <QPushButton>

namespace {
// The ten boxes, in the order of SizeTableTexts.
const char* const kBoxes[kSizeTableRows] = {
    "folderBox",    "subfoldersBox", "filesBox",     "totalSizeBox",  "diskUse512Box",
    "diskUse2KBox", "diskUse4KBox",  "diskUse8KBox", "diskUse16KBox", "diskUse32KBox",
};
}   // namespace

SizeTableDialog::SizeTableDialog(const SizeTableTexts& texts, QWidget* parent)
    : TemplateDialog(templates::sizeTable(), parent), table(texts)
{
    for (int row = 0; row < kSizeTableRows; ++row) {
        auto* box = new ReadOnlyEdit;
        attachControl(kBoxes[row], box);
        box->setText(QString::fromStdString(table[row]));
        box->setCursorPosition(0);
    }
    connect(find<QPushButton>("exportButton"), &QPushButton::clicked, this, &SizeTableDialog::onExport);
}

void SizeTableDialog::onExport()
{
    const QString path = getSaveFileName(this, QString());
    if (path.isEmpty())
        return;
    switch (writeExportFile(QFile::encodeName(path).toStdString(), table)) {
    case ExportResult::CannotCreate:
        showMessageBox(this, "Could not create the export file.", MessageIcon::Error);
        break;
    case ExportResult::CannotWrite:
        showMessageBox(this, "Could not write the export file.", MessageIcon::Error);
        break;
    case ExportResult::Written:
        showMessageBox(this, "Finished writing the export file.", MessageIcon::Information);
        break;
    }
}
