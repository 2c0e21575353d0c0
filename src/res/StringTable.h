#pragma once
// The program's numbered strings. A number that is not in the table reads as
// the empty text.

#include <cstdint>
#include <string>

inline constexpr uint32_t IDS_APP_TITLE = 57344;
inline constexpr uint32_t IDS_ABOUTBOX = 101;   // the About item of the window menu
inline constexpr uint32_t IDS_TIP_COUNT = 57345;
inline constexpr uint32_t IDS_FIRST_TIP = 57346;   // tip i is IDS_FIRST_TIP + i

std::string LoadResString(uint32_t id);
