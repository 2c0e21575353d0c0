#include "ui/about/AboutDialog.h"

#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/SystemServices.h"
#include "BuildSettings.h"
#include "ui/dialogs/DialogTemplates.h"

#include <QLabel>
#include <QPushButton>

AboutDialog::AboutDialog(QWidget* parent)
    : TemplateDialog(templates::about(), parent), link(new LinkLabel), address(new ReadOnlyEdit)
{
    attachControl("supportAddressBox", address);
    address->setText(BRIMVALE_SUPPORT_ADDRESS);
    address->setCursorPosition(0);
    // No target of its own: the link opens the page its text names.
    link->setText(find<QLabel>("productLink")->text());
    link->setLinkTarget(QString());
    attachControl("productLink", link);
    connect(find<QPushButton>("copyButton"), &QPushButton::clicked, this, &AboutDialog::onCopy);
}

void AboutDialog::onCopy()
{
    address->selectAll();
    address->copy();
    address->setSelection(0, 0);
    address->deselect();
    address->setCursorPosition(0);
    showMessageBox(this, "This e-mail address has been copied to the Clipboard.", MessageIcon::Information);
}
