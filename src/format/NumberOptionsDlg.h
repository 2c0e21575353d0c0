#pragma once
// Decimal places, whether to insert thousands separators, and which one.

#include "controls/TemplateDialog.h"
#include "format/NumberChoices.h"

class CNumberOptionsDlg : public CTemplateDialog {
    Q_OBJECT
public:
    explicit CNumberOptionsDlg(QWidget* parent = nullptr);

    // Set before the run; read after OK.
    int decimalPlaces = 2;
    int useThousandsSep = 0;
    char32_t thousandsSeparator = U',';

public slots:
    void done(int result) override;

protected:
    void OnInitDialog() override;

private:
    SeparatorChoice Choice() const;
    void UpdateEnabling();
};
