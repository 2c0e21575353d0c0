#include "ui/format/SizeDefinitionDialog.h"

#include "ui/dialogs/DialogTemplates.h"

#include <QComboBox>

SizeDefinitionDialog::SizeDefinitionDialog(QWidget* parent)
    : TemplateDialog(templates::sizeDefinition(), parent), definitionList(find<QComboBox>("definitionList"))
{
}

void SizeDefinitionDialog::initDialog()
{
    setListIndex(definitionList, definitionIndex);
}

void SizeDefinitionDialog::done(int result)
{
    if (result == QDialog::Accepted)
        definitionIndex = listIndex(definitionList);
    TemplateDialog::done(result);
}
