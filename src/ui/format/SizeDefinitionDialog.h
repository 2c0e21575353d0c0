// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether KB, MB, GB and TB are powers of 1000 or of 1024.

#include "ui/dialogs/Dialog.h"

class QComboBox;

class SizeDefinitionDialog : public Dialog {
    Q_OBJECT
public:
    explicit SizeDefinitionDialog(QWidget* parent = nullptr);

    // 0: "1000", 1: "1024", -1: nothing selected. Set before, read after OK.
    int definitionIndex = -1;

public slots:
    void done(int result) override;

protected:
    void initDialog() override;

private:
    QComboBox* definitionList = nullptr;
};
