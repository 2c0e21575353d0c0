#pragma once
// The busy pointer for as long as the object lives: busy but still taking
// clicks, so Stop and Close keep working during a measurement.

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // Shows the busy pointer again, after anything that reset it.
    void apply();
};
