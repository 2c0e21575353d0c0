#include "ui/dialogs/SystemServices.h"

#include "ui/dialogs/StringTable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace {
int RealMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Information,
                                              QMessageBox::Critical, QMessageBox::Question};
    QMessageBox box(icons[static_cast<int>(icon)], QString::fromStdString(LoadResString(IDS_APP_TITLE)), text,
                    QMessageBox::Ok, owner);
    box.exec();
    return 1;
}

QString RealBrowseForFolder(QWidget* owner, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, caption, start);
}

QString RealSaveFileName(QWidget* owner, const QString& suggested)
{
    QFileDialog dialog(owner, QString(), suggested, "Text Files (*.txt)");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

bool RealOpenUrl(const QString& url)
{
    return QDesktopServices::openUrl(QUrl(url));
}

void RealBeep()
{
    QApplication::beep();
}

SystemServices& Current()
{
    static SystemServices services = RealSystemServices();
    return services;
}
}  // namespace

SystemServices RealSystemServices()
{
    return {RealMessageBox, RealBrowseForFolder, RealSaveFileName, RealOpenUrl, RealBeep};
}

int ShowMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    return Current().messageBox(owner, text, icon);
}

QString BrowseForFolder(QWidget* owner, const QString& caption, const QString& start)
{
    return Current().browseForFolder(owner, caption, start);
}

QString GetSaveFileName(QWidget* owner, const QString& suggested)
{
    return Current().saveFileName(owner, suggested);
}

bool OpenUrl(const QString& url)
{
    return Current().openUrl(url);
}

void Beep()
{
    Current().beep();
}

SystemServices ReplaceSystemServices(const SystemServices& services)
{
    const SystemServices old = Current();
    if (services.messageBox)
        Current().messageBox = services.messageBox;
    if (services.browseForFolder)
        Current().browseForFolder = services.browseForFolder;
    if (services.saveFileName)
        Current().saveFileName = services.saveFileName;
    if (services.openUrl)
        Current().openUrl = services.openUrl;
    if (services.beep)
        Current().beep = services.beep;
    return old;
}
