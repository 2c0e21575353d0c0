/*
 * Looks up a text by number; an id outside the table gives an empty string, not an error.
 */
#include "ui/dialogs/StringTable.h"

#include <map>

std::string loadString(uint32_t id)
{
    static const std::map<uint32_t, std::string> table = {
        {IDS_APP_TITLE, "Brimvale"},
        {IDS_ABOUTBOX, "&About Brimvale...\tCtrl+A"},
    };
    const auto it = table.find(id);
    return it == table.end() ? std::string() : it->second;
}
