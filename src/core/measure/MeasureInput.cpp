// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/MeasureInput.h"

#include "core/format/Translate.h"

#include <vector>

std::string trimFolderText(const std::string& text)
{
    const char* blanks = " \t\n\v\f\r";
    const size_t last = text.find_last_not_of(blanks);
    // Text of blanks alone ends here as an empty string; past this point a non-blank character
    // exists, so the search from the start must succeed too.
    if (last == std::string::npos)
        return {};
    const size_t first = text.find_first_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::optional<std::string> makeFullPath(const std::string& text, const std::string& currentFolder,
                                        const std::string& home)
{
    std::string joined;
    if (text == "~" || text.starts_with("~/")) {
        // A base that is not absolute is refused, since the result must start at the root. "~name"
        // does not come here: it is resolved as a relative name.
        if (home.empty() || home[0] != '/')
            return std::nullopt;
        // Dropping the "~" from "~/x" with home "/h" gives "/h//x"; the split below skips the
        // empty part.
        joined = home + "/" + text.substr(1);
    } else if (!text.empty() && text[0] == '/') {
        joined = text;
    } else {
        if (currentFolder.empty() || currentFolder[0] != '/')
            return std::nullopt;
        joined = currentFolder + "/" + text;
    }

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= joined.size()) {
        size_t slash = joined.find('/', start);
        if (slash == std::string::npos)
            slash = joined.size();
        const std::string part = joined.substr(start, slash - start);
        // The parts work as a stack: ".." drops the last one and does nothing at the root, so
        // "/a/../../b" becomes "/b".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    // The root is already a slash and gets no second one. The length test also keeps back() off an
    // empty text.
    if (result.empty())
        result = "/";
    else if (text.size() > 1 && text.back() == '/')
        result += '/';
    return result;
}

std::string measureTimeText(const SizeFormatter& formatter, double seconds)
{
    bool isOne = false;
    const std::string number = formatter.formatDecimal(seconds, &isOne);
    return fillIn(isOne ? translate("MeasureInput", "Measure time: %1 second")
                        : translate("MeasureInput", "Measure time: %1 seconds"),
                  {number});
}
