// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The figures a walk gives, from a tree read from a scan instead: counts,
// sizes and disk use at the tree's cluster sizes, allocated bytes, the
// figures with every hard-linked file counted once, and what a copy onto a
// target filesystem would take. No file is touched: a scan made on another
// machine answers as a walk of its folder there would have.

#include "core/measure/FolderTree.h"
#include "core/measure/Measurement.h"
#include "core/measure/TargetModel.h"

#include <optional>

// At the tree's first cluster size.
FolderUse useOfTree(const FolderTree& tree, const std::optional<TargetFs>& target = std::nullopt);
// At the tree's six (kTableClusterSizes).
FolderUse tableOfTree(const FolderTree& tree);
