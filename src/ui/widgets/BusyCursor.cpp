// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/BusyCursor.h"

#include <QWidget>

// Puts the busy pointer on a window held by reference, which must outlive the object that unsets
// it.
BusyCursor::BusyCursor(QWidget& target) : window(target)
{
    apply();
}

BusyCursor::~BusyCursor()
{
    window.unsetCursor();
}

void BusyCursor::apply()
{
    if (window.cursor().shape() != Qt::BusyCursor)
        window.setCursor(Qt::BusyCursor);
}
