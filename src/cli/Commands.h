// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands, each in a file of its own; CommandLine.cpp parses the
// command word and hands them the rest of the arguments.

#include "cli/Arguments.h"
#include "core/settings/Settings.h"

#include <iosfwd>
#include <memory>

class DriveSource;

int runDrives(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
              std::ostream& err);
int runMeasure(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
               std::ostream& err);
int runDiff(Arguments& args, ProfileStore& profile, const std::shared_ptr<DriveSource>& source, std::ostream& out,
            std::ostream& err);
