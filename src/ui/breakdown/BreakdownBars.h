// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows above a breakdown's tree: a job's progress, the figure and the
// colouring chosen, and the buttons that save, open and compare scans.

#include "core/settings/Settings.h"
#include "ui/breakdown/MapColours.h"

#include <QWidget>

class BreakdownSession;
class FolderTreeView;
class QComboBox;
class QLabel;
class QPushButton;

// A job's line above the breakdown: a busy bar, what it has done so far,
// and its button (Stop, or Measure Again once a walk ended without a tree).
class ProgressRow : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRow(QWidget* parent = nullptr);
    void showProgress(const QString& text);
    // The job ended without what it was for: why, and the button offering
    // `again` (hidden when empty).
    void showEnded(const QString& why, const QString& again);

signals:
    void buttonClicked();

private:
    class QProgressBar* bar;
    QLabel* label;
    QPushButton* button;
};

// Size by (the figures, in Figure's order) and Colour by (type, slack, and
// growth once there is a comparison), each with its label.
class FigureChoices : public QWidget {
    Q_OBJECT
public:
    explicit FigureChoices(QWidget* parent = nullptr);
    Figure figure() const;
    void setFigure(Figure figure);
    // The figure and the colouring the user last chose (in this run or one
    // before), or `fallback` and Type when none was chosen yet. A choice
    // the user makes in either list is kept for the next window.
    void chooseAsLastTime(Figure fallback);
    // Growth offered and chosen after a comparison; taken away (back to
    // Type if it was chosen) when the tree changes.
    void offerGrowth(bool offered);

signals:
    void figureChosen(Figure figure);
    void colouringChosen(Colouring colouring);

private:
    QComboBox* sizeByList;
    QComboBox* colourByList;
};

// Open Scan..., Save Scan... and Compare with Last Time (with a scan the
// user picks, when the tree shown is itself a scan), over the session's
// jobs; each button usable while its job is not running.
class ScanButtons : public QWidget {
    Q_OBJECT
public:
    // The comparison is made at the size and by the figure `view` shows;
    // dialogs belong to `window`.
    ScanButtons(BreakdownSession* session, const FolderTreeView* view, QWidget* window);
    void setFromScan(bool fromScan);
    void openScan();
    void saveScan();
    void compare();
    // Whether Compare can be pressed: a comparison is not running, and for
    // a walk, its folder has a last scan.
    void updateCompare();

signals:
    void openChosen(const QString& path);
    void told(const QString& text);
    // A Save Scan ended, written or not; a comparison failed.
    void saved();
    void compareFailed();

private:
    void scanWritten(const QString& error);

    BreakdownSession* session;
    const FolderTreeView* view;
    QWidget* window;
    QPushButton* saveButton;
    QPushButton* compareButton;
    QString savingTo;
    bool scan = false;
};
