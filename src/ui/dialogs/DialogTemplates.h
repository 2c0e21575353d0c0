#pragma once
// The program's dialog templates: caption, size and named controls of every
// window, as data. Each dialog class builds from its own.

#include "ui/dialogs/DialogTemplate.h"

namespace templates {
const DialogTemplate& mainWindow();
const DialogTemplate& numberOptions();
const DialogTemplate& sizeDefinition();
const DialogTemplate& measure();
const DialogTemplate& sizeTable();
const DialogTemplate& tipOfTheDay();
const DialogTemplate& topicChooser();
const DialogTemplate& about();
}   // namespace templates
