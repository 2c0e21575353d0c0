// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The About box: name and version, rights notice, the support address with
// a Copy button, and a link to the product page.

#include "ui/dialogs/Dialog.h"

class ReadOnlyEdit;
class LinkLabel;

class AboutDialog : public Dialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    LinkLabel* productLink() const { return link; }

private:
    void onCopy();

    LinkLabel* link = nullptr;
    ReadOnlyEdit* address = nullptr;
};
