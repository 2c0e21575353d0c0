// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's JSON, written by nlohmann's library: keys in the order
// they are set, two-space indents. A name or path goes in as JSON tools
// read it (putName): the string of its UTF-8, so `jq -r` prints the path
// itself; one that is not UTF-8 is readable with U+FFFD for each stray
// byte, and its exact bytes follow as numbers, so the writer never meets
// a byte it cannot encode and nothing is lost.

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

// Sets `key` to the name's text and, when the name is not UTF-8, `key`
// followed by "_bytes" to its bytes (each 0 to 255).
void putName(Json& object, const std::string& key, const std::string& bytes);

inline std::string jsonDocument(const Json& document)
{
    return document.dump(2) + "\n";
}
