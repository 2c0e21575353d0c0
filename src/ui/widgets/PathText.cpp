// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/PathText.h"

#include "core/format/Utf8.h"

#include <optional>
#include <string_view>

namespace {
// Turns path bytes into a QString and back without loss, by giving each byte that is not valid
// UTF-8 a lone surrogate that pathBytes recognises.
constexpr char16_t kEscapedByte = 0xDC00;   // + the byte, for 0x80 to 0xFF
}   // namespace

QString pathText(const std::string& bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        const std::optional<char32_t> c = firstCodePoint(std::string_view(bytes).substr(i));
        if (!c) {
            // Byte 0xFF becomes U+DCFF. The cast to unsigned matters where char is signed: -1
            // would give 0xDBFF.
            text += QChar(static_cast<char16_t>(kEscapedByte + static_cast<unsigned char>(bytes[i])));
            ++i;
            continue;
        }
        text += QString::fromUcs4(&*c, 1);
        // Moves on by the bytes the character took, 2 for "é".
        i += encodeUtf8(*c).size();
    }
    return text;
}

std::string pathBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Real pairs are taken first, or their low half could pass for an escaped byte.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF) {
            bytes += static_cast<char>(unit - kEscapedByte);
        } else {
            appendUtf8(bytes, unit);
        }
    }
    return bytes;
}
