/*
 * Holds the fixed layouts of three dialogs and the keyboard shortcuts as constant tables, built in
 * memory rather than loaded from a resource file. A caller passes a dialog's ID to the lookup and
 * gets back a pointer into the shared map, or takes the whole shortcut list by reference. Both
 * tables are built on first use and never change afterwards, so callers share one copy and free
 * nothing.
 */
#include "res/Resources.h"

#include <map>

namespace {
using K = ControlKind;
using namespace Style;

// Returns the one map by reference, so the pointers handed out by FindDialogTemplate stay valid
// until the statics are destroyed at program exit.
const std::map<int, DialogTemplate>& Templates()
{
    // Each ID stands twice, as map key and as the template's first field, and the two must agree
    // because the lookup compares the key alone. A second entry with the same key would be dropped
    // silently. Four numbers place a control: left, top, width, height. The drive list at 7 with
    // width 216 ends at 223, which leaves a margin of 7 in the dialog's 230.
    static const std::map<int, DialogTemplate> templates = {
        {IDD_MAIN,
         {IDD_MAIN,
          "Brimvale",
          230,
          178,
          true,
          {
              {IDC_INCLUDE_REMOVABLE, K::CheckBox, "Include &removable disks or drives.", 7, 7, 123, 10, TabStop},
              {IDC_INCLUDE_NETWORK, K::CheckBox, "Include &network drives.", 134, 7, 89, 10, TabStop},
              {IDC_INCLUDE_CDDVD, K::CheckBox, "Include &CD/DVD drives.", 7, 23, 93, 10, TabStop},
              {IDC_INCLUDE_RAMDISKS, K::CheckBox, "Include R&AM disks.", 134, 23, 77, 10, TabStop},
              {kNoId, K::Label, "&Drive Information:", 7, 41, 56, 8},
              {IDC_DRIVE_LIST, K::ListView, "", 7, 52, 216, 73, Border | TabStop},
              {kNoId, K::Label, "Size Definition:", 7, 132, 48, 8},
              {IDC_SIZE_DEFINITION_BOX, K::Edit, "", 60, 130, 40, 12, ReadOnly | Center | Border},
              {kNoId, K::Label, "bytes per kilobyte  (Set with Ctrl+D.)", 105, 132, 112, 8},
              {IDC_REFRESH, K::PushButton, "R&efresh", 7, 157, 50, 14, TabStop},
              {IDC_MEASURE, K::PushButton, "&Measure...", 90, 157, 50, 14, TabStop},
              {IDOK, K::DefPushButton, "Close", 173, 157, 50, 14, TabStop},
          }}},
        {IDD_NUMBER_OPTIONS,
         {IDD_NUMBER_OPTIONS,
          "Number Options",
          186,
          135,
          false,
          {
              {kNoId, K::Label, "Decimal &Places:", 7, 9, 55, 8},
              {IDC_DECIMAL_PLACES, K::ComboBox, "", 65, 7, 24, 60, Sorted | TabStop, {"0", "1", "2", "3"}},
              {IDC_USE_SEPARATOR, K::CheckBox, "&Insert thousands separators.", 7, 36, 120, 10, TabStop},
              {IDC_SEP_COMMA, K::RadioButton, "&Comma", 19, 52, 45, 10, Group | TabStop},
              {IDC_SEP_SPACE, K::RadioButton, "&Space", 77, 52, 45, 10},
              {IDC_SEP_DOT, K::RadioButton, "&Dot", 19, 69, 45, 10},
              {IDC_SEP_OTHER, K::RadioButton, "&Other:", 77, 69, 36, 10},
              {IDC_SEP_OTHER_TEXT, K::Edit, "", 115, 67, 21, 14, Center | Border | TabStop | Group},
              {kNoId, K::Label,
               "Note: The decimal symbol will be a comma when the thousands separator is not a comma.", 7, 89,
               172, 18, WordWrap},
              {IDOK, K::DefPushButton, "OK", 37, 114, 50, 14, TabStop | Group},
              {IDCANCEL, K::PushButton, "Cancel", 99, 114, 50, 14, TabStop},
          }}},
        {IDD_SIZE_DEFINITION,
         {IDD_SIZE_DEFINITION,
          "Size Definition",
          192,
          116,
          false,
          {
              {kNoId, K::Label,
               "Hard-disk and file sizes can be based on powers of 1000 or 1024.  This affects the definitions "
               "of KB, MB, GB, and TB.  When 1000 is selected, a GB is a billion bytes and a TB is a trillion "
               "bytes.  (K is kilo, M is mega, G is giga and T is tera).",
               7, 7, 178, 42, WordWrap},
              {kNoId, K::Label, "Base definitions on:", 7, 59, 66, 8},
              {IDC_DEFINITION_LIST, K::DropDownList, "", 76, 57, 48, 40, TabStop, {"1000", "1024"}},
              {kNoId, K::Label, "Note: Cluster sizes are always based on powers of 1024.", 7, 77, 178, 8},
              {IDOK, K::DefPushButton, "OK", 40, 95, 50, 14, TabStop | Group},
              {IDCANCEL, K::PushButton, "Cancel", 102, 95, 50, 14, TabStop},
          }}},
    };
    return templates;
}
}  // namespace

// The result is borrowed: callers must not delete it, and must check for nullptr, which an ID
// without a template yields.
const DialogTemplate* FindDialogTemplate(int id)
{
    const auto it = Templates().find(id);
    // Comparing with a second call's end() is valid only because both calls return the same map.
    return it == Templates().end() ? nullptr : &it->second;
}

const std::vector<Accelerator>& AcceleratorTable()
{
    // An entry holds a letter and its command, not the modifier key. The main dialog's text spells
    // out Ctrl+D, so a new letter for the size definition needs that label changed too.
    static const std::vector<Accelerator> table = {
        {'A', IDM_ABOUT},          {'D', IDM_SIZE_DEFINITION}, {'N', IDM_NUMBER_OPTIONS},
        {'P', IDM_RECALL_POSITION}, {'T', IDM_TIP_OF_THE_DAY},  {'W', IDM_RECALL_WIDTHS},
    };
    return table;
}
