#pragma once
// The two commands, each in a file of its own; CommandLine.cpp parses the
// command word and hands them the rest of the arguments.

#include "cli/Arguments.h"
#include "core/settings/Settings.h"

#include <iosfwd>

class DriveSource;

int runDrives(Arguments& args, ProfileStore& profile, DriveSource& source, std::ostream& out, std::ostream& err);
int runMeasure(Arguments& args, ProfileStore& profile, std::ostream& out, std::ostream& err);
