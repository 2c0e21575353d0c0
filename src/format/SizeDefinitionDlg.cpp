/*
 * Shows the size definitions in a list and hands the chosen row back in definitionIndex, which
 * changes only on OK.
 */
#include "format/SizeDefinitionDlg.h"

#include "res/Resources.h"

CSizeDefinitionDlg::CSizeDefinitionDlg(QWidget* parent) : CTemplateDialog(IDD_SIZE_DEFINITION, parent)
{
}

void CSizeDefinitionDlg::OnInitDialog()
{
    SetListIndex(IDC_DEFINITION_LIST, definitionIndex);
}

void CSizeDefinitionDlg::done(int result)
{
    if (result == IDOK)
        definitionIndex = GetListIndex(IDC_DEFINITION_LIST);
    CTemplateDialog::done(result);
}
