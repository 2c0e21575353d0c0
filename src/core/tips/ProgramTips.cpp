// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tips/TipStore.h"

#include "Version.h"
#include "core/format/Translate.h"

#include <vector>

// The tips the program ships, in the order the Tip of the Day shows them:
// "text |title" each, in English; "%1" stands for the version. Add one by
// adding a line; the count follows.
const std::vector<std::string>& programTips()
{
    // Each tip is one literal in several pieces, so a missing comma would
    // join two tips: the title check in the tests counts them.
    // NOLINTBEGIN(bugprone-suspicious-missing-comma)
    static const std::vector<std::string> tips = {
        TRANSLATABLE("Tips",
                     "Welcome to Brimvale %1.\r\n\r\nThis program lists the cluster size, used space, free space, and "
                     "total space of disks or drives connected to your computer.  In addition, the totals row shows "
                     "sums for all or selected disks or drives, when any are selected.  Initially this list shows "
                     "this information only for fixed hard disks.  By checking option boxes, you can include "
                     "information about removable, CD/DVD, network and RAM disks or drives.  The cluster size is the "
                     "amount of space that a one-byte file uses on the corresponding disk.  Disk space is allocated "
                     "in multiples of the disk's cluster size.  If per-user quotas are in effect, the free-space and "
                     "total-size numbers are the values for the current user. |Introduction"),

        TRANSLATABLE("Tips",
                     "From the System Menu, you can change the way numbers are displayed.  To do so, click on "
                     "Brimvale's icon (or press Alt-spacebar) and select Set Number Options.  On the resulting dialog "
                     "box, you can change the number of decimal places to use, whether to use a thousands separator, "
                     "and the character that is used as the thousands separator.  If you choose a character other "
                     "than a comma, the decimal symbol will be a comma instead of a period. |Number Options"),

        TRANSLATABLE("Tips",
                     "From the System Menu, you can change the value that is used to define KB, MB, GB and TB.  To do "
                     "so, click on Brimvale's icon (or press Alt-spacebar) and select Set Size Definition.  When 1000 "
                     "is selected, a megabyte is a million bytes, a GB is a billion bytes and a TB is a trillion "
                     "bytes.  The alternative is to base the definitions of these terms on 1024. |Size Definition"),

        TRANSLATABLE("Tips",
                     "From the System Menu, you can set Brimvale to recall the column widths of the Drive Information "
                     "list.  To do so, click on Brimvale's icon (or press Alt-spacebar) and select Recall Column "
                     "Widths if this menu item is not preceded by a check mark.  This option is helpful if the "
                     "initial column widths are not suitable when Brimvale runs on your computer. |Column Widths"),

        TRANSLATABLE(
            "Tips",
            "From the System Menu, you can set Brimvale to recall the position of the main window.  To do "
            "so, click on Brimvale's icon (or press Alt-spacebar) and select Recall Window Position if this "
            "menu item is not preceded by a check mark.  This option is helpful if you prefer that Brimvale "
            "displays in a screen location that is not the center of your computer's screen. |Window Position"),

        TRANSLATABLE("Tips",
                     "If you click in one of the options boxes, the Drive Information list will update.  If you "
                     "remove or replace a drive, click on the Refresh button to update this list. |Refresh Button"),

        TRANSLATABLE("Tips",
                     "Clicking on the Measure Button displays a dialog box for measuring the disk use of the files in "
                     "a folder.  This disk use may include subfolders and is relative to a selected drive or size. "
                     "|Measure Button"),

        TRANSLATABLE("Tips",
                     "Enter a full path of a folder, either directly or by using the browse feature.  Then select a "
                     "reference drive or size.  The cluster size of the selected drive or the specified cluster size "
                     "will be used to measure disk use of the files in the selected folder, with or without "
                     "subfolders.  Then press the Measure button.  Unless \"All Sizes\" is selected, the results will "
                     "be displayed in text boxes below this button. There will also be a display of cluster size for "
                     "a selected drive and the measure time. |Folder Disk Use"),

        TRANSLATABLE("Tips",
                     "When \"All Sizes\" is selected as the reference size in the Measures Folder Disk Use dialog box, "
                     "the results from pressing the Measure button will be displayed in a separate dialog box.  "
                     "Pressing the Export button in this window will allow for saving the displayed information in a "
                     "text file.  Select or enter a text filename and press Save to complete this process.  (The "
                     "background color for the text boxes in this window is white since there isn't an editable "
                     "text-box in this window.) |Disk Use Table"),
    };
    // NOLINTEND(bugprone-suspicious-missing-comma)
    return tips;
}

// The list as numbered strings: the count at kTipCountString, tip i at
// kFirstTipString + i, in the installed translator's language.
TipStrings programTipStrings()
{
    // The returned function captures nothing: it reaches the list through programTips() on each
    // call, so it may be copied and kept long after this call has returned. It also stores no
    // result, so every read translates and fills in the text again, and a tip read after the
    // language has changed need not repeat the earlier wording. An id has one of three answers:
    // the count, a tip, or an empty string. TipStore.cpp turns these into a number, a Tip or
    // "none".
    return [](uint32_t id) {
        // Bound by reference, since copying the vector would duplicate every tip for each single
        // string read. The list is a function-local static: the first call builds it, once even
        // with several threads, and it then lives until the program exits, so the reference cannot
        // dangle. That first build allocates memory, and a std::bad_alloc from it passes through
        // here to the lookup() of TipStore.cpp, which answers with an empty string.
        const std::vector<std::string>& tips = programTips();
        // The source hands out strings alone, so the count travels as decimal text and
        // readTipCount parses it back. With the nine tips above, id 57345 gives "9". It is taken
        // from the list itself, so it cannot disagree with the tips that the next test lets
        // through.
        if (id == kTipCountString)
            return std::to_string(tips.size());
        // The ids are unsigned, so the first test keeps the subtraction from wrapping: id 0 would
        // otherwise become index 4294909950. With nine tips the valid ids are 57346 to 57354: the
        // last gives index 8, while 57355 gives 9 and falls through. The lookup has to come before
        // fillIn, because the English literal with its "%1" is the key for the translation; with
        // the version already filled in, the key would change at each release. The "|" is part of
        // the translated text too, so a translation must keep it for splitTip to find a title.
        if (id >= kFirstTipString && id - kFirstTipString < tips.size())
            return fillIn(translate("Tips", tips[id - kFirstTipString].c_str()), {BRIMVALE_VERSION});
        // Reached for an id below the count's and for one past the last tip. Empty is what the
        // readers take for "no such string": readTip returns nullopt and fillTitleList stops
        // there. It is written as a std::string because the lambda's return type is deduced, and
        // all its returns must agree on one type; a plain "" would not compile.
        return std::string();
    };
}
