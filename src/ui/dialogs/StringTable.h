#pragma once
// The program's numbered strings. A number that is not in the table reads as
// the empty text.

#include <cstdint>
#include <string>

inline constexpr uint32_t IDS_APP_TITLE = 57344;
inline constexpr uint32_t IDS_ABOUTBOX = 101;   // the About item of the window menu

std::string loadString(uint32_t id);
