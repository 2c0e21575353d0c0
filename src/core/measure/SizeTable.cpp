// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/measure/SizeTable.h"

#include "platform/FileAccess.h"

#include "core/format/SizeFormatter.h"

namespace {
// Turns one six-size measurement into ten display texts and writes them as a labelled text file.
// The row number ties it together: a text's index in the array picks its label and tabs, so both
// orders must change together.
struct ExportRow {
    const char* label;
    // Longer labels get fewer tabs, so with eight-column tab stops every value starts at column
    // 24.
    int tabs;
};

// The file's labels and tab counts; the 4 KB label has no colon in the file.
const ExportRow kExportRows[kSizeTableRows] = {
    {"Folder:", 3},        {"Subfolders:", 2},   {"Files:", 3},         {"Total File Size:", 1}, {"512 B Clusters:", 2},
    {"2 KB Clusters:", 2}, {"4 KB Clusters", 2}, {"8 KB Clusters:", 2}, {"16 KB Clusters:", 2},  {"32 KB Clusters:", 2},
};

}   // namespace

SizeTableTexts makeSizeTableTexts(const std::string& folder, const FolderUse& table, const NumberOptions& options,
                                  bool inEnglish)
{
    const SizeFormatter formatter = formatterFor(options);
    const bool base1024 = options.kilo1024();
    SizeTableTexts texts;
    texts[0] = folder;
    texts[1] = formatter.formatCount(table.folders);
    texts[2] = formatter.formatCount(table.files);
    texts[3] = formatter.formatSizeAndBytes(table.totalBytes, base1024, inEnglish);
    // Needs a walk at all six sizes: diskUse[2], for 4096, lands in texts[6], the "4 KB Clusters"
    // row.
    for (int i = 0; i < 6; ++i)
        texts[4 + i] = formatter.formatSize(table.diskUse[i], base1024, true);
    return texts;
}

std::string exportLine(int row, const std::string& value)
{
    // A row outside 0 to 9 gives an empty string, without even a line end.
    if (row < 0 || row >= kSizeTableRows)
        return {};
    return kExportRows[row].label + std::string(kExportRows[row].tabs, '\t') + value + "\r\n";
}

ExportResult writeExportFile(const std::string& path, const SizeTableTexts& texts)
{
    std::string text;
    for (int row = 0; row < kSizeTableRows; ++row)
        text += exportLine(row, texts[row]);
    // The text is complete before the file is touched, so one call replaces everything.
    switch (replaceFileWhole(path, text)) {
    case ReplaceResult::Written:
        return ExportResult::Written;
    case ReplaceResult::CannotCreate:
        return ExportResult::CannotCreate;
    case ReplaceResult::CannotWrite:
        break;
    }
    return ExportResult::CannotWrite;
}
