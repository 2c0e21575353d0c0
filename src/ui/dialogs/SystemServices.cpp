#include "ui/dialogs/SystemServices.h"

#include "ui/dialogs/StringTable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {
int realMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Information,
                                              QMessageBox::Critical, QMessageBox::Question};
    QMessageBox box(icons[static_cast<int>(icon)], QString::fromUtf8(strings::appTitle), text,
                    QMessageBox::Ok, owner);
    box.exec();
    return 1;
}

QString realBrowseForFolder(QWidget* owner, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, caption, start);
}

QString realSaveFileName(QWidget* owner, const QString& suggested)
{
    QFileDialog dialog(owner, QString(), suggested, "Text files (*.txt)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

bool realOpenUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

void realBeep()
{
    QApplication::beep();
}

SystemServices& current()
{
    static SystemServices services = realSystemServices();
    return services;
}
}  // namespace

SystemServices realSystemServices()
{
    return {realMessageBox, realBrowseForFolder, realSaveFileName, realOpenUrl, realBeep};
}

int showMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    return current().messageBox(owner, text, icon);
}

QString browseForFolder(QWidget* owner, const QString& caption, const QString& start)
{
    return current().browseForFolder(owner, caption, start);
}

QString getSaveFileName(QWidget* owner, const QString& suggested)
{
    return current().saveFileName(owner, suggested);
}

bool openUrl(const QString& url)
{
    return current().openUrl(url);
}

void beep()
{
    current().beep();
}

SystemServices replaceSystemServices(const SystemServices& services)
{
    const SystemServices old = current();
    if (services.messageBox)
        current().messageBox = services.messageBox;
    if (services.browseForFolder)
        current().browseForFolder = services.browseForFolder;
    if (services.saveFileName)
        current().saveFileName = services.saveFileName;
    if (services.openUrl)
        current().openUrl = services.openUrl;
    if (services.beep)
        current().beep = services.beep;
    return old;
}
