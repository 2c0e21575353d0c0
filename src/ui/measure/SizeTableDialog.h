#pragma once
// The result of an all-sizes measurement in ten read-only boxes, with Export
// to a text file.

#include "ui/dialogs/TemplateDialog.h"
#include "core/measure/SizeTable.h"

class SizeTableDialog : public TemplateDialog {
    Q_OBJECT
public:
    explicit SizeTableDialog(QWidget* parent = nullptr);

    SizeTableTexts texts;   // set before the run

protected:
    void initDialog() override;

private:
    void onExport();
};
