// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/AboutDialog.h"

#include "BuildSettings.h"
#include "Version.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent) : Dialog(parent), link(new LinkLabel), address(new ReadOnlyEdit)
{
    setWindowTitle(tr("About Brimvale"));
    QLabel* icon = addIcon();
    QLabel* version = addLabel(tr("Brimvale Version %1").arg(BRIMVALE_VERSION));
    QLabel* rights = addLabel(QStringLiteral(BRIMVALE_RIGHTS_NOTICE));
    QPushButton* ok = addButton("okButton", tr("OK"), ButtonRole::Accept);
    ok->setDefault(true);
    add("supportAddressBox", address);
    QLabel* support = addLabel(tr("For technical support, send e-mail to:"), address);
    address->setText(BRIMVALE_SUPPORT_ADDRESS);
    // Setting the text leaves the cursor at its end; moved to 0, an address wider than the box
    // shows its beginning.
    address->setCursorPosition(0);
    setBaseSize(address, 68);
    QPushButton* copy = addButton("copyButton", tr("&Copy"));
    // No target of its own: the link opens the page its text names. Nor a
    // string of its own: after a failed open, each click tries the text once.
    add("productLink", link);
    link->setText(QStringLiteral(BRIMVALE_PRODUCT_PAGE));
    link->setLinkTarget(QString());
    connect(copy, &QPushButton::clicked, this, &AboutDialog::onCopy);

    // The icon on the left; the texts beside it; OK and Copy on the right,
    // Copy on the address's line.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(columnsWidth(2));
    grid->setVerticalSpacing(rowGap());
    // Spans rows 0 and 1, so the version and the rights notice stack beside the icon in column 1.
    grid->addWidget(icon, 0, 0, 2, 1);
    grid->addWidget(version, 0, 1);
    grid->addWidget(rights, 1, 1);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
    // Rows 2 and 5 hold no widget: their minimum height of half a text line sets the address block
    // apart from the notice above and the link below.
    grid->setRowMinimumHeight(2, fontMetrics().height() / 2);
    grid->addWidget(support, 3, 1);
    grid->addWidget(address, 4, 1);
    grid->addWidget(copy, 4, 2);
    grid->setRowMinimumHeight(5, fontMetrics().height() / 2);
    grid->addWidget(link, 6, 1, 1, 2);
    // Only column 1 stretches, so extra width goes to the texts and the address box, not to the
    // icon or the buttons.
    grid->setColumnStretch(1, 1);
    setDialogLayout(grid);
}

// The copy goes through the box's own selection, since copy() takes just what is selected: the
// whole address is selected first, then the selection is dropped and the cursor put back at the
// start before the message appears.
void AboutDialog::onCopy()
{
    address->selectAll();
    address->copy();
    address->setSelection(0, 0);
    address->deselect();
    address->setCursorPosition(0);
    showMessageBox(this, tr("This e-mail address has been copied to the Clipboard."), MessageIcon::Information);
}
