/*
 * Builds the About box from a dialog template and places two custom controls in it, a read-only
 * address field and a link. A click on the copy button leads to OnCopy, which works on that same
 * field.
 */
#include "about/AboutDlg.h"

#include "about/StaticLink.h"
#include "controls/ReadOnlyEdit.h"
#include "controls/SystemServices.h"
#include "res/BuildSettings.h"
#include "res/Resources.h"

#include <QAbstractButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : CTemplateDialog(IDD_ABOUT, parent), link(new CStaticLink), address(new CReadOnlyEdit)
{
    AttachControl(IDC_SUPPORT_ADDRESS, address);
    address->setText(BRIMVALE_SUPPORT_ADDRESS);
    address->setCursorPosition(0);
    // No target of its own: the link opens the page its text names.
    link->setText(GetText(IDC_PRODUCT_LINK));
    link->SetLinkTarget(QString());
    AttachControl(IDC_PRODUCT_LINK, link);
    connect(Item<QAbstractButton>(IDC_COPY_ADDRESS), &QAbstractButton::clicked, this, &CAboutDlg::OnCopy);
}

void CAboutDlg::OnCopy()
{
    // copy() takes only selected text, so the selection comes first and is cleared again
    // afterwards.
    address->selectAll();
    address->copy();
    address->setSelection(0, 0);
    address->deselect();
    address->setCursorPosition(0);
    ShowMessageBox(this, "This e-mail address has been copied to the Clipboard.", MessageIcon::Information);
}
