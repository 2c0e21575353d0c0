// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's JSON, written by nlohmann's library: keys in the order
// they are set, two-space indents. Names go in as UTF-8 text (utf8Text), a
// byte that is no UTF-8 shown as "\xff", so the writer never meets one it
// cannot encode.

#include <nlohmann/json.hpp>

#include <string>

using Json = nlohmann::ordered_json;

inline std::string jsonDocument(const Json& document)
{
    return document.dump(2) + "\n";
}
