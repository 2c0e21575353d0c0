// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sentences a breakdown says about what it shows: the summary of the
// whole tree by the figure chosen, where a scan came from (and why its files
// are not acted on here), and what changed since an older scan.

#include "core/actions/Removal.h"
#include "core/measure/FolderTree.h"
#include "core/scan/ScanFile.h"
#include "core/scan/TreeDiff.h"
#include "core/settings/Settings.h"

#include <QCoreApplication>
#include <QString>

class BreakdownTexts {
    Q_DECLARE_TR_FUNCTIONS(BreakdownTexts)
public:
    // The whole tree by `figure`, and what of it could not be read.
    static QString summary(const FolderTree& tree, size_t sizeIndex, Figure figure, const NumberOptions& numbers);
    // Who made the scan of `tree`, when, read from `file`.
    static QString scanOrigin(const FolderTree& tree, const ScanInfo& info, const QString& file);
    // Why a scan's files are not opened, moved or deleted from here; empty
    // when they are.
    static QString whyNotHere(ScanHere here);
    static QString changesSince(const DisplayedChanges& shown, const ScanInfo& info, const NumberOptions& numbers);

private:
    static QString figuresSummary(const FolderTree& tree, size_t sizeIndex, Figure figure,
                                  const NumberOptions& numbers);
};
