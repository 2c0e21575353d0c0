// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands the main window adds to its window menu, and the Ctrl+key
// accelerators that send them. The numbers are the menu items' identifiers.

#include <array>

enum class WindowCommand : int {
    About = 16,
    NumberOptions = 32,
    RecallWidths = 48,
    RecallPosition = 64,
    SizeDefinition = 80,
    TipOfTheDay = 96,
};

struct Accelerator {
    char key;   // 'A'..'Z', with Ctrl
    WindowCommand command;
};

inline constexpr std::array<Accelerator, 6> kAccelerators = {{
    {'A', WindowCommand::About},
    {'D', WindowCommand::SizeDefinition},
    {'N', WindowCommand::NumberOptions},
    {'P', WindowCommand::RecallPosition},
    {'T', WindowCommand::TipOfTheDay},
    {'W', WindowCommand::RecallWidths},
}};
