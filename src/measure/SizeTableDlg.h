#pragma once
// The result of an all-sizes measurement in ten read-only boxes, with Export
// to a text file.

#include "controls/TemplateDialog.h"
#include "measure/SizeTable.h"

class CSizeTableDlg : public CTemplateDialog {
    Q_OBJECT
public:
    explicit CSizeTableDlg(QWidget* parent = nullptr);

    SizeTableTexts texts;   // set before the run

protected:
    void OnInitDialog() override;

private:
    void OnExport();
};
