#include "ui/measure/SizeTableDialog.h"

#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/dialogs/DialogTemplates.h"

#include <QAbstractButton>
#include <QFile>

SizeTableDialog::SizeTableDialog(QWidget* parent) : TemplateDialog(IDD_SIZE_TABLE, parent)
{
    for (int id : kSizeTableBoxes)
        attachControl(id, new ReadOnlyEdit);
    connect(controlAs<QAbstractButton>(IDC_EXPORT), &QAbstractButton::clicked, this, &SizeTableDialog::onExport);
}

void SizeTableDialog::initDialog()
{
    for (int row = 0; row < kSizeTableRows; ++row) {
        setText(kSizeTableBoxes[row], QString::fromStdString(texts[row]));
        controlAs<QLineEdit>(kSizeTableBoxes[row])->setCursorPosition(0);
    }
}

void SizeTableDialog::onExport()
{
    const QString path = getSaveFileName(this, QString());
    if (path.isEmpty())
        return;
    // The file holds what the boxes show.
    SizeTableTexts onScreen;
    for (int row = 0; row < kSizeTableRows; ++row)
        onScreen[row] = getText(kSizeTableBoxes[row]).toStdString();
    switch (writeExportFile(QFile::encodeName(path).toStdString(), onScreen)) {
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
