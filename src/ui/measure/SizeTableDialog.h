// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The result of an all-sizes measurement in ten read-only boxes, with Export
// to a text file. The dialog keeps the texts it was given; the boxes only show
// them.

#include "core/measure/SizeTable.h"
#include "ui/dialogs/Dialog.h"

class SizeTableDialog : public Dialog {
    Q_OBJECT
public:
    // `texts` in the boxes, `exported` (in English throughout) by Export.
    SizeTableDialog(const SizeTableTexts& texts, const SizeTableTexts& exported, QWidget* parent = nullptr);

    // What the boxes show.
    const SizeTableTexts& texts() const { return table; }

private:
    void onExport();

    SizeTableTexts table;
    SizeTableTexts exportTexts;
};
