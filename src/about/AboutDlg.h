#pragma once
// The About box: name and version, rights notice, the support address with
// a Copy button, and a link to the product page.

#include "controls/TemplateDialog.h"

class CReadOnlyEdit;
class CStaticLink;

class CAboutDlg : public CTemplateDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    CStaticLink* Link() const { return link; }

private:
    void OnCopy();

    CStaticLink* link = nullptr;
    CReadOnlyEdit* address = nullptr;
};
