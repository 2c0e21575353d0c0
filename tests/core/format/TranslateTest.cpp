// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/format/Translate.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/MeasureInput.h"
#include "core/tips/TipStore.h"
#include "core/volume/DriveTable.h"

#include "Version.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {
// A catalogue of a few texts, as Qt's would give them.
std::string fakeGerman(const char* context, const char* source)
{
    static const std::map<std::pair<std::string, std::string>, std::string> catalogue = {
        {{"DriveTable", "Totals"}, "Summen"},
        {{"MeasureInput", "Measure time: %1 seconds"}, "Messzeit: %1 Sekunden"},
        {{"SizeFormatter", "%1 (or %2 bytes)"}, "%1 (oder %2 Bytes)"},
        {{"Tips", programTips()[0]}, "Willkommen bei Brimvale %1. |Einführung"},
    };
    const auto found = catalogue.find({context, source});
    return found != catalogue.end() ? found->second : std::string(source);
}

// Installs the fake catalogue for one test; English again after it.
struct German {
    German() { setTextTranslator(fakeGerman); }
    ~German() { setTextTranslator(nullptr); }
};
}   // namespace

TEST(Translate, FillInPutsValuesWhereThePatternSays)
{
    EXPECT_EQ(fillIn("%1 of %2", {"3", "9"}), "3 of 9");
    EXPECT_EQ(fillIn("%2, %1", {"a", "b"}), "b, a");   // a translation may change the order
    EXPECT_EQ(fillIn("100% of %1", {"x"}), "100% of x");   // a lone percent sign stays
    EXPECT_EQ(fillIn("%1 %3", {"a"}), "a %3");   // no value for it: left as written
    EXPECT_EQ(fillIn("%1", {"%2"}), "%2");   // values are not searched again
}

// Without a translator the core speaks English (the command line); with one,
// the window's texts that the core makes come out translated, the figures
// and the version filled into the translated pattern.
TEST(Translate, CoreTextsFollowTheInstalledTranslator)
{
    const SizeFormatter formatter(2, true, U',');
    DriveRow totals;
    totals.driveNumber = 0;
    EXPECT_EQ(driveCellText(totals, DriveColumn::Drive, {}), "Totals");
    EXPECT_EQ(measureTimeText(formatter, 2.5), "Measure time: 2.50 seconds");
    EXPECT_EQ(formatter.formatSizeAndBytes(2048, true), "2.00 KB (or 2,048 bytes)");
    {
        German german;
        EXPECT_EQ(driveCellText(totals, DriveColumn::Drive, {}), "Summen");
        EXPECT_EQ(driveColumnHeading(DriveColumn::Drive), "Drive");   // not in this catalogue
        EXPECT_EQ(measureTimeText(formatter, 2.5), "Messzeit: 2.50 Sekunden");
        EXPECT_EQ(measureTimeText(formatter, 1.0), "Measure time: 1.00 second");
        EXPECT_EQ(formatter.formatSizeAndBytes(2048, true), "2.00 KB (oder 2,048 Bytes)");
        const TipStrings tips = programTipStrings();
        EXPECT_EQ(tips(kFirstTipString), "Willkommen bei Brimvale " BRIMVALE_VERSION ". |Einführung");
    }
    EXPECT_TRUE(programTipStrings()(kFirstTipString).starts_with("Welcome to Brimvale " BRIMVALE_VERSION ".\r\n"));
}
