// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/Translate.h"

#include <atomic>

namespace {
// Keeps one process-wide translator pointer, which translate() loads on each call, returning the
// source text itself while the pointer is null.
std::atomic<TextTranslator> installed{nullptr};
}   // namespace

void setTextTranslator(TextTranslator translator)
{
    installed.store(translator);
}

std::string translate(const char* context, const char* source)
{
    const TextTranslator translator = installed.load();
    return translator != nullptr ? translator(context, source) : std::string(source);
}

std::string fillIn(const std::string& pattern, std::initializer_list<std::string> values)
{
    const std::string* const args = values.begin();
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A marker without a matching value, such as %3 when two values are given, is copied as it
        // stands. Inserted values are not scanned again, so a "%1" inside one stays literal.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && size_t(next - '1') < values.size()) {
            out += args[size_t(next - '1')];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
