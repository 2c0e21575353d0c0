// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A descriptor of the platform's own, closed when it goes; moves, never
// copies. What the platform holds open while it acts through it (a folder
// on the way to an item, a settings file's folder).

#include <unistd.h>

#include <utility>

class Fd {
public:
    Fd() = default;
    explicit Fd(int descriptor) : fd(descriptor) { }
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd(std::exchange(other.fd, -1)) { }
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
    int release() { return std::exchange(fd, -1); }
    void reset(int descriptor = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = descriptor;
    }

private:
    int fd = -1;
};
