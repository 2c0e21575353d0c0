#include "ui/measure/SizeTableDialog.h"

#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/dialogs/DialogTemplates.h"

#include <QAbstractButton>
#include <QFile>

SizeTableDialog::SizeTableDialog(QWidget* parent) : TemplateDialog(IDD_SIZE_TABLE, parent)
{
    for (int id : kSizeTableBoxes)
        AttachControl(id, new ReadOnlyEdit);
    connect(Item<QAbstractButton>(IDC_EXPORT), &QAbstractButton::clicked, this, &SizeTableDialog::OnExport);
}

void SizeTableDialog::OnInitDialog()
{
    for (int row = 0; row < kSizeTableRows; ++row) {
        SetText(kSizeTableBoxes[row], QString::fromStdString(texts[row]));
        Item<QLineEdit>(kSizeTableBoxes[row])->setCursorPosition(0);
    }
}

void SizeTableDialog::OnExport()
{
    const QString path = GetSaveFileName(this, QString());
    if (path.isEmpty())
        return;
    // The file holds what the boxes show.
    SizeTableTexts onScreen;
    for (int row = 0; row < kSizeTableRows; ++row)
        onScreen[row] = GetText(kSizeTableBoxes[row]).toStdString();
    switch (WriteExportFile(QFile::encodeName(path).toStdString(), onScreen)) {
    case ExportResult::CannotCreate:
        ShowMessageBox(this, "Could not create the export file.", MessageIcon::Error);
        break;
    case ExportResult::CannotWrite:
        ShowMessageBox(this, "Could not write the export file.", MessageIcon::Error);
        break;
    case ExportResult::Written:
        ShowMessageBox(this, "Finished writing the export file.", MessageIcon::Information);
        break;
    }
}
