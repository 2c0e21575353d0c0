// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Decimal places, whether to insert thousands separators, and which one.

#include "core/format/NumberChoices.h"
#include "ui/dialogs/Dialog.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class NumberOptionsDialog : public Dialog {
    Q_OBJECT
public:
    explicit NumberOptionsDialog(QWidget* parent = nullptr);

    // Set before the run; read after OK.
    int decimalPlaces = 2;
    bool groupThousands = false;
    char32_t thousandsSeparator = U',';

public slots:
    void done(int result) override;

protected:
    void initDialog() override;

private:
    SeparatorChoice choice() const;
    void updateEnabling();

    QComboBox* decimalPlacesList = nullptr;
    QCheckBox* separatorsBox = nullptr;
    std::array<QRadioButton*, 4> optionButtons{};   // comma, dot, space, other
    QLineEdit* otherSeparatorBox = nullptr;
};
