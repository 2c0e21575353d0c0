#pragma once
// The busy pointer for as long as the object lives: busy but still taking
// clicks, so Stop and Close keep working during a measurement.

#include "core/measure/Measurement.h"

class BusyCursor : public BusyIndicator {
public:
    BusyCursor();
    ~BusyCursor() override;
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    void apply() override;
};
