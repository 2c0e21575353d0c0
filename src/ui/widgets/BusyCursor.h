// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The busy pointer over one window for as long as the object lives: busy but
// still taking clicks, so Stop and Close keep working during a measurement.
// Windows opened over it (message boxes, the size table, file pickers) keep
// the normal pointer.

class QWidget;

class BusyCursor {
public:
    explicit BusyCursor(QWidget& window);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Shows the busy pointer again, after anything that reset it.
    void apply();

private:
    QWidget& window;
};
