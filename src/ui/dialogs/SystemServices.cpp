// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/SystemServices.h"

#include "ui/dialogs/StringTable.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {
QMessageBox::StandardButton realMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
{
    // The enum's value is the index, so the order here must match MessageIcon: Error is 2 and
    // picks Critical. A new enumerator needs an entry in this table too.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Information, QMessageBox::Critical};
    QMessageBox box(icons[static_cast<int>(icon)], QString::fromUtf8(strings::appTitle), text, QMessageBox::Ok, owner);
    box.exec();
    return box.standardButton(box.clickedButton());
}

QString realBrowseForFolder(QWidget* owner, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(owner, caption, start);
}

QString realSaveFileName(QWidget* owner, const QString& suggested)
{
    QFileDialog dialog(owner, QString(), suggested,
                       QCoreApplication::translate("SystemServices", "Text Files (*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added only when the typed name has no suffix: "report" comes back as "report.txt", while
    // "report.log" stays as it is.
    dialog.setDefaultSuffix("txt");
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    // The emptiness test also guards front() below, which needs at least one entry.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void realOpenUrl(const QString& url, const UrlOpened& done)
{
    // Success is the opener's own word: xdg-open can start and then find no
    // program for the address (exit 3). It normally hands the address on at
    // once; one still running after a few seconds has started a program that
    // holds it (a browser without a desktop), which counts as opened and is
    // left to run. Nothing here waits: the window keeps answering meanwhile.
    auto* opener = new QProcess;
    // Each handler below holds its own copy of `answer`; the shared flag lets them all see that
    // one has already reported, so `done` runs at most once.
    auto answered = std::make_shared<bool>(false);
    const auto answer = [answered, done](bool opened) {
        if (*answered)
            return;
        *answered = true;
        done(opened);
    };
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, answer](QProcess::ProcessError error) {
        // A process that never started emits no finished signal, so this handler must report and
        // clean up itself. Other errors are left alone: after a crash, for instance, finished
        // follows and does both.
        if (error != QProcess::FailedToStart)
            return;
        answer(false);
        opener->deleteLater();
    });
    QObject::connect(opener, &QProcess::finished, opener, [opener, answer](int code, QProcess::ExitStatus status) {
        // Exit code 3 gives false, and so does a crash, whatever its code. When the timer has
        // already answered, this call changes nothing and only the deletion below still matters.
        answer(status == QProcess::NormalExit && code == 0);
        opener->deleteLater();
    });
    // With `opener` as the context, the timer's call is dropped once the process object is
    // deleted, as after a quick exit.
    QTimer::singleShot(3000, opener, [answer] { answer(true); });
    // Started only after the handlers are connected, so that an early failure is not missed. The
    // address is passed as a single argument, with no shell to interpret it.
    opener->start("xdg-open", {url});
}

void realBeep()
{
    QApplication::beep();
}

bool realAskToProceed(QWidget* owner, const QString& text, const QString& proceed)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(strings::appTitle), text, QMessageBox::NoButton, owner);
    box.setObjectName("proceedQuestion");
    QPushButton* yes = box.addButton(proceed, QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Compared by pointer while the box still owns its buttons; any way out other than `yes`
    // counts as a refusal.
    return box.clickedButton() == yes;
}

QString realChooseScanFile(QWidget* owner, bool save, const QString& suggested)
{
    QFileDialog dialog(owner, QString(), suggested,
                       QCoreApplication::translate("SystemServices", "Scans (*.json *.json.gz *.json.zst)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet; opening must not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

bool realStartTerminal(const QString& folder)
{
    // $TERMINAL is the user's own choice of program (and its options, split
    // as words, not by a shell); the folder is only the working folder.
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("TERMINAL"));
    // True when the variable is unset or blank; takeFirst below needs a non-empty list.
    if (command.isEmpty())
        command = {"x-terminal-emulator"};
    // Taking the program out leaves just its options: "term -a b" runs term with the arguments -a
    // and b.
    const QString program = command.takeFirst();
    // Detached, so the terminal goes on running after this program ends.
    return QProcess::startDetached(program, command, folder);
}

// The one set that the public functions below call through. It is filled with the real services on
// first use and returned by reference, so a replacement takes effect from the next call.
SystemServices& current()
{
    static SystemServices services = realSystemServices();
    return services;
}
}   // namespace

SystemServices realSystemServices()
{
    // Filled by position: the order must be that of the members in SystemServices.
    return {realMessageBox, realBrowseForFolder, realSaveFileName,  realOpenUrl,
            realBeep,       realAskToProceed,    realStartTerminal, realChooseScanFile};
}

QMessageBox::StandardButton showMessageBox(QWidget* owner, const QString& text, MessageIcon icon)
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

void openUrl(const QString& url, const UrlOpened& done)
{
    // A replacement may call `done` before this returns, so whatever `done` uses must be ready
    // beforehand.
    current().openUrl(url, done);
}

void beep()
{
    current().beep();
}

bool askToProceed(QWidget* owner, const QString& text, const QString& proceed)
{
    return current().askToProceed(owner, text, proceed);
}

bool startTerminal(const QString& folder)
{
    return current().startTerminal(folder);
}

QString chooseScanFile(QWidget* owner, bool save, const QString& suggested)
{
    return current().chooseScanFile(owner, save, suggested);
}

SystemServices replaceSystemServices(const SystemServices& services)
{
    // Copied before anything is assigned, so it holds the complete earlier set.
    SystemServices old = current();
    // An empty std::function tests false and would throw if called, so it is never stored. A set
    // with only `beep` filled changes `beep` and leaves the other services in place.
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
    if (services.askToProceed)
        current().askToProceed = services.askToProceed;
    if (services.startTerminal)
        current().startTerminal = services.startTerminal;
    if (services.chooseScanFile)
        current().chooseScanFile = services.chooseScanFile;
    // No member of this set is empty, so passing it back to this function restores every service.
    return old;
}
