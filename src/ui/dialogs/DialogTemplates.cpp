/*
 * Describes eight windows as constant data, with positions and sizes in dialog units that
 * mapDialogRect turns into pixels for the font in use. TemplateDialog walks a template's controls
 * in list order: each becomes a child widget that find looks up by name, and the order sets the
 * tab order. A label with an empty name becomes the buddy of the next control that is neither
 * label nor icon. Moving a row can therefore change keyboard behaviour, and renaming one stops the
 * program when find asks for the old name. A button without a role does nothing until other code
 * connects it.
 */
#include "ui/dialogs/DialogTemplates.h"

#include "BuildSettings.h"
#include "Version.h"

namespace templates {
namespace {
using K = ControlKind;
using enum ButtonRole;
using namespace Style;
}   // namespace

// The only template here whose flag after the size is true, which gives the window a minimise
// button. With base units of 6 by 13 pixels, 230 by 178 units become 230 * 6 / 4 = 345 by 178 * 13
// / 8 = 289 pixels, before any widening for captions.
const DialogTemplate& mainWindow()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A row gives name, kind, caption, left, top, width and height, then optionally style,
    // list entries and role. The empty braces before Accept fill the place of the list entries, so
    // that the role lands in its own.
    static const DialogTemplate t = {
        "Brimvale",
        230,
        178,
        true,
        {
            {"removableBox", K::CheckBox, "Include &removable disks or drives.", 7, 7, 123, 10, TabStop},
            {"networkBox", K::CheckBox, "Include &network drives.", 134, 7, 89, 10, TabStop},
            {"cdDvdBox", K::CheckBox, "Include &CD/DVD drives.", 7, 23, 93, 10, TabStop},
            {"ramDiskBox", K::CheckBox, "Include R&AM disks.", 134, 23, 77, 10, TabStop},
            {"", K::Label, "&Drive Information:", 7, 41, 56, 8},
            {"driveList", K::ListView, "", 7, 52, 216, 73, Border | TabStop},
            {"sizeDefinitionLabel", K::Label, "Size Definition:", 7, 132, 48, 8},
            {"sizeDefinitionBox", K::Edit, "", 60, 130, 40, 12, ReadOnly | Center | Border},
            {"sizeDefinitionNote", K::Label, "bytes per kilobyte  (Set with Ctrl+D.)", 105, 132, 112, 8},
            {"refreshButton", K::PushButton, "R&efresh", 7, 157, 50, 14, TabStop},
            {"measureButton", K::PushButton, "&Measure...", 90, 157, 50, 14, TabStop},
            {"closeButton", K::DefPushButton, "Close", 173, 157, 50, 14, TabStop, {}, Accept},
        },
    };
    return t;
}

// The decimal places list is editable, so a typed 7 matches no item and listIndex gives -1. For
// the four items the index equals the number shown, which holds only while they run from 0 without
// a gap.
const DialogTemplate& numberOptions()
{
    // Group on commaOption starts a button group, and the three options after it join that group
    // because they lack the flag. Setting Group on one of them would split the set and let two
    // options be checked at once.
    static const DialogTemplate t = {
        "Number Options",
        186,
        135,
        false,
        {
            {"", K::Label, "Decimal &Places:", 7, 9, 55, 8},
            {"decimalPlacesList", K::ComboBox, "", 65, 7, 24, 60, Sorted | TabStop, {"0", "1", "2", "3"}},
            {"separatorsBox", K::CheckBox, "&Insert thousands separators.", 7, 36, 120, 10, TabStop},
            {"commaOption", K::RadioButton, "&Comma", 19, 52, 45, 10, Group | TabStop},
            {"spaceOption", K::RadioButton, "&Space", 77, 52, 45, 10},
            {"dotOption", K::RadioButton, "&Dot", 19, 69, 45, 10},
            {"otherOption", K::RadioButton, "&Other:", 77, 69, 36, 10},
            {"otherSeparatorBox", K::Edit, "", 115, 67, 21, 14, Center | Border | TabStop | Group},
            {"", K::Label, "Note: The decimal symbol will be a comma when the thousands separator is not a comma.", 7,
             89, 172, 18, WordWrap},
            {"okButton", K::DefPushButton, "OK", 37, 114, 50, 14, TabStop | Group, {}, Accept},
            {"cancelButton", K::PushButton, "Cancel", 99, 114, 50, 14, TabStop, {}, Reject},
        },
    };
    return t;
}

// The two definitions are not Sorted and keep the order written: index 0 is 1000 and index 1 is
// 1024. Reordering them changes what an index from listIndex means.
const DialogTemplate& sizeDefinition()
{
    // The wrapped explanation must fit its height of 42 units, which is 42 * 13 / 8 = 68 pixels
    // for a font 13 pixels high. If it needs more lines, build widens the whole dialog in steps of
    // 2 percent, up to double, so a longer text should come with more height.
    static const DialogTemplate t = {
        "Size Definition",
        192,
        116,
        false,
        {
            {"", K::Label,
             "Hard-disk and file sizes can be based on powers of 1000 or 1024.  This affects the definitions "
             "of KB, MB, GB, and TB.  When 1000 is selected, a GB is a billion bytes and a TB is a trillion "
             "bytes.  (K is kilo, M is mega, G is giga and T is tera).",
             7, 7, 178, 42, WordWrap},
            {"", K::Label, "Base definitions on:", 7, 59, 66, 8},
            {"definitionList", K::DropDownList, "", 76, 57, 48, 40, TabStop, {"1000", "1024"}},
            {"", K::Label, "Note: Cluster sizes are always based on powers of 1024.", 7, 77, 178, 8},
            {"okButton", K::DefPushButton, "OK", 40, 95, 50, 14, TabStop | Group, {}, Accept},
            {"cancelButton", K::PushButton, "Cancel", 102, 95, 50, 14, TabStop, {}, Reject},
        },
    };
    return t;
}

// clusterSizeLabel and measureTimeLabel have names and start empty. They are still empty when
// build measures the captions, so text set later does not widen the dialog and has to fit the
// width given here.
const DialogTemplate& measure()
{
    // Keep a field's label as the last unnamed label before it, or Alt with the label's letter
    // reaches the wrong control. "The above folder contains:" names nothing, because "&Folders:"
    // replaces it before a field follows. The default button has no role, so pressing Enter in
    // folderBox clicks it without closing the dialog.
    static const DialogTemplate t = {
        "Measures Folder Disk Use",
        226,
        178,
        false,
        {
            {"", K::Label,
             "Enter the full path of the folder whose disk space you would like to measure accurately relative "
             "to the selected reference drive or size.",
             7, 7, 212, 17, WordWrap},
            {"folderBox", K::Edit, "", 7, 31, 156, 14, Border | TabStop},
            {"browseButton", K::PushButton, "&Browse...", 169, 31, 50, 14, TabStop},
            {"subfoldersBox", K::CheckBox, "&Include subfolders.", 7, 54, 75, 10, TabStop},
            {"", K::Label, "&Reference Drive or Size:", 91, 55, 78, 8},
            {"referenceList", K::DropDownList, "", 174, 53, 45, 118, TabStop},
            {"measureButton", K::DefPushButton, "&Measure", 88, 73, 50, 14, TabStop},
            {"clusterSizeLabel", K::Label, "", 151, 76, 68, 8, Right},
            {"", K::Label, "The above folder contains:", 7, 94, 86, 8},
            {"measureTimeLabel", K::Label, "", 108, 94, 111, 8, Right},
            {"", K::Label, "&Folders:", 7, 112, 26, 8},
            {"foldersBox", K::Edit, "", 38, 109, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "Total File &Sizes:", 110, 112, 50, 8},
            {"totalSizeBox", K::Edit, "", 164, 109, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "Fi&les:", 7, 133, 17, 8},
            {"filesBox", K::Edit, "", 38, 130, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "Total Disk &Use:", 110, 133, 50, 8},
            {"totalDiskUseBox", K::Edit, "", 164, 130, 55, 14, ReadOnly | Border | TabStop},
            {"closeButton", K::PushButton, "Close", 88, 157, 50, 14, TabStop, {}, Reject},
            // Where the space of the last measurement goes; enabled once there is one.
            {"breakdownButton", K::PushButton, "Break&down...", 169, 157, 50, 14, TabStop},
        },
    };
    return t;
}

// The two buttons are listed first, so they lead the tab order although they are drawn at the
// bottom.
const DialogTemplate& sizeTable()
{
    // The cluster labels have different widths but share a right edge: 7 + 48 and 10 + 45 both
    // give 55, while 131 + 45 and 127 + 49 both give 176. Change left and width together to keep
    // them aligned.
    static const DialogTemplate t = {
        "Displays Folder Disk Use Table",
        243,
        169,
        false,
        {
            {"exportButton", K::PushButton, "&Export...", 63, 148, 50, 14, TabStop},
            {"closeButton", K::PushButton, "Close", 129, 148, 50, 14, TabStop, {}, Reject},
            {"", K::Label, "Folder:", 7, 10, 22, 8},
            {"folderBox", K::Edit, "", 62, 7, 174, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "Subfolders:", 7, 31, 36, 8},
            {"subfoldersBox", K::Edit, "", 62, 28, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "Files:", 159, 31, 17, 8},
            {"filesBox", K::Edit, "", 181, 28, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "Total File Size:", 7, 52, 47, 8},
            {"totalSizeBox", K::Edit, "", 62, 49, 174, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "512 B Clusters:", 7, 86, 48, 8},
            {"diskUse512Box", K::Edit, "", 62, 83, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "2 KB Clusters:", 10, 106, 45, 8},
            {"diskUse2KBox", K::Edit, "", 62, 103, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "4 KB Clusters:", 10, 126, 45, 8},
            {"diskUse4KBox", K::Edit, "", 62, 123, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "8 KB Clusters:", 131, 86, 45, 8},
            {"diskUse8KBox", K::Edit, "", 181, 83, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "16 KB Clusters:", 127, 106, 49, 8},
            {"diskUse16KBox", K::Edit, "", 181, 103, 55, 14, ReadOnly | Border | TabStop},
            {"", K::Label, "32 KB Clusters:", 127, 126, 49, 8},
            {"diskUse32KBox", K::Edit, "", 181, 123, 55, 14, ReadOnly | Border | TabStop},
        },
    };
    return t;
}

// No button here has a role, so none of them ends the dialog through the template; Escape and the
// close box still do, through QDialog.
const DialogTemplate& tipOfTheDay()
{
    // The text "of nn" is present when build measures the captions, so it reserves room for a
    // count of about that length.
    static const DialogTemplate t = {
        "Tip of the Day",
        245,
        150,
        false,
        {
            {"showTipsBox", K::CheckBox, "&Show tips on startup.", 7, 7, 100, 10, TabStop},
            {"topicButton", K::PushButton, "Topic:", 7, 22, 40, 14, TabStop},
            {"tipTitleLabel", K::Label, "", 52, 25, 122, 8},
            {"", K::Label, "Tip", 178, 25, 12, 8},
            {"tipNumberList", K::DropDownList, "", 192, 22, 28, 80, TabStop},
            {"tipCountLabel", K::Label, "of nn", 223, 25, 18, 8},
            {"tipTextBox", K::MultiLineEdit, "", 7, 42, 231, 82, ReadOnly | Border | TabStop},
            {"firstButton", K::PushButton, "&First", 7, 130, 50, 14, TabStop},
            {"previousButton", K::PushButton, "&Previous", 67, 130, 50, 14, TabStop},
            {"nextButton", K::PushButton, "&Next", 128, 130, 50, 14, TabStop},
            {"lastButton", K::DefPushButton, "&Last", 188, 130, 50, 14, TabStop},
        },
    };
    return t;
}

// The margins balance: the list takes 7 + 120 + 7 = 134, and the buttons leave 13 on the left and
// 134 - (71 + 50) = 13 on the right. A new width means moving all three controls.
const DialogTemplate& topicChooser()
{
    static const DialogTemplate t = {
        "Choose a Topic",
        134,
        143,
        false,
        {
            {"topicList", K::ListBox, "", 7, 7, 120, 107, Border | TabStop},
            {"okButton", K::DefPushButton, "OK", 13, 122, 50, 14, TabStop, {}, Accept},
            {"cancelButton", K::PushButton, "Cancel", 71, 122, 50, 14, TabStop, {}, Reject},
        },
    };
    return t;
}

// BRIMVALE_VERSION has to be a string literal, since the compiler joins it to the text before it.
const DialogTemplate& about()
{
    // The icon row needs no caption, because createControl draws the application's window icon
    // there. OK is listed before the address box, so Tab goes from OK to the address and then to
    // Copy.
    static const DialogTemplate t = {
        "About Brimvale",
        241,
        95,
        false,
        {
            {"", K::Icon, "", 7, 7, 21, 20},
            {"", K::Label, "Brimvale Version " BRIMVALE_VERSION, 40, 10, 130, 8},
            {"", K::Label, BRIMVALE_RIGHTS_NOTICE, 40, 22, 140, 8},
            {"okButton", K::DefPushButton, "OK", 184, 7, 50, 14, TabStop | Group, {}, Accept},
            {"", K::Label, "For technical support, send e-mail to:", 40, 40, 140, 8},
            {"supportAddressBox", K::Edit, "", 40, 52, 136, 13, ReadOnly | Border | TabStop},
            {"copyButton", K::PushButton, "&Copy", 184, 51, 50, 14, TabStop},
            {"productLink", K::Label, BRIMVALE_PRODUCT_PAGE, 40, 74, 194, 8},
        },
    };
    return t;
}
}   // namespace templates
