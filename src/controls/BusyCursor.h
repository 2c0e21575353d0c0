#pragma once
// The busy pointer for as long as the object lives: busy but still taking
// clicks, so Stop and Close keep working during a measurement.

#include "measure/Measurement.h"

class CBusyCursor : public BusyIndicator {
public:
    CBusyCursor();
    ~CBusyCursor() override;
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;

    void Apply() override;
};
