// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts the core writes for people go through translate(), so that a window
// can show them in the user's language: the window installs a translator
// (Qt's catalogues); the command line installs none and speaks English. The
// English text is the key, grouped by a context as the catalogues group
// them; the catalogue tools find translate("Context", "text") calls, and
// TRANSLATABLE("Context", "text") marks a text kept in a table.

#include <initializer_list>
#include <string>

#define TRANSLATABLE(context, text) text

using TextTranslator = std::string (*)(const char* context, const char* source);

// Installs `translator` for every later call (null: English again).
void setTextTranslator(TextTranslator translator);

// `source` in the installed translator's language; `source` itself when
// there is none or it has no translation.
std::string translate(const char* context, const char* source);

// `pattern` with "%1" .. "%9" replaced by `values` in order, as Qt's
// QString::arg does for a translated pattern whose order may differ.
std::string fillIn(const std::string& pattern, std::initializer_list<std::string> values);
