#include "ui/format/SizeDefinitionDialog.h"

#include "ui/dialogs/DialogTemplates.h"

SizeDefinitionDialog::SizeDefinitionDialog(QWidget* parent) : TemplateDialog(IDD_SIZE_DEFINITION, parent)
{
}

void SizeDefinitionDialog::initDialog()
{
    setListIndex(IDC_DEFINITION_LIST, definitionIndex);
}

void SizeDefinitionDialog::done(int result)
{
    if (result == IDOK)
        definitionIndex = getListIndex(IDC_DEFINITION_LIST);
    TemplateDialog::done(result);
}
