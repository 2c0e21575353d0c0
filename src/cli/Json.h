// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's JSON, written by nlohmann's library: keys in the order
// they are set, two-space indents. Names go in as UTF-8 text (utf8Text), a
// byte that is no UTF-8 shown as "\xff", so the writer never meets one it
// cannot encode.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

using Json = nlohmann::ordered_json;

// A byte figure: null when its sum passed 2^64 (kTooLarge), never a wrapped
// or clipped number a reader would take as true.
inline Json bytesJson(uint64_t bytes)
{
    return bytes == std::numeric_limits<uint64_t>::max() ? Json(nullptr) : Json(bytes);
}

inline std::string jsonDocument(const Json& document)
{
    return document.dump(2) + "\n";
}
