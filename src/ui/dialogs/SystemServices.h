// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few services that leave the dialog for the desktop: message boxes, the
// folder browser, the save dialog, opening an address and a terminal. Each goes through
// a function that tests replace, so that no test ever blocks on a real box.

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

enum class MessageIcon { Warning, Information, Error };

// Modal, one OK button, titled with the program's name; returns the button
// pressed (Ok; Escape and the close box press it too).
QMessageBox::StandardButton showMessageBox(QWidget* owner, const QString& text,
                                           MessageIcon icon = MessageIcon::Warning);
// An existing folder chosen by the user, or empty.
QString browseForFolder(QWidget* owner, const QString& caption, const QString& start);
// The file to save as, or empty: "Text Files (*.txt)", suffix txt, asks before
// replacing.
QString getSaveFileName(QWidget* owner, const QString& suggested);
// Hands the address to the desktop's opener (xdg-open) and returns at once;
// `done` gets whether the opener reported that it opened the address, on
// this thread, later (a test's may call it at once).
using UrlOpened = std::function<void(bool opened)>;
void openUrl(const QString& url, const UrlOpened& done);
// The desktop's default alert sound.
void beep();
// Asks before something that cannot be undone: `proceed` names the button
// that does it; Cancel, the other, is the default (Enter and Escape press
// it). True when the user chose `proceed`.
bool askToProceed(QWidget* owner, const QString& text, const QString& proceed);
// Starts the desktop's terminal in `folder` ($TERMINAL, else Debian's
// x-terminal-emulator), the folder its working folder, never through a
// shell; returns at once, false when none could be started.
bool startTerminal(const QString& folder);
// A scan file to open, or to save as ("Scans (*.json *.json.gz *.json.zst)",
// asking before replacing one); empty when the user cancels.
QString chooseScanFile(QWidget* owner, bool save, const QString& suggested);

struct SystemServices {
    std::function<QMessageBox::StandardButton(QWidget*, const QString&, MessageIcon)> messageBox;
    std::function<QString(QWidget*, const QString&, const QString&)> browseForFolder;
    std::function<QString(QWidget*, const QString&)> saveFileName;
    std::function<void(const QString&, const UrlOpened&)> openUrl;
    std::function<void()> beep;
    std::function<bool(QWidget*, const QString&, const QString&)> askToProceed;
    std::function<bool(const QString&)> startTerminal;
    std::function<QString(QWidget*, bool, const QString&)> chooseScanFile;
};

// Replaces the services (empty members keep the current ones); returns the old set.
SystemServices replaceSystemServices(const SystemServices& services);
// The desktop's own, whatever is in place now.
SystemServices realSystemServices();
