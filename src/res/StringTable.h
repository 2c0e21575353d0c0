#pragma once
// The program's numbered strings. A number that is not in the table reads as
// the empty text.

#include <cstdint>
#include <string>

inline constexpr uint32_t IDS_APP_TITLE = 57344;

std::string LoadResString(uint32_t id);
