#include "ui/dialogs/DialogTemplates.h"

#include "BuildSettings.h"
#include "Version.h"

#include <map>

namespace {
using K = ControlKind;
using namespace Style;

const std::map<int, DialogTemplate>& templates()
{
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
        {IDD_MEASURE,
         {IDD_MEASURE,
          "Measures Folder Disk Use",
          226,
          178,
          false,
          {
              {kNoId, K::Label,
               "Enter the full path of the folder whose disk space you would like to measure accurately relative "
               "to the selected reference drive or size.",
               7, 7, 212, 17, WordWrap},
              {IDC_FOLDER, K::Edit, "", 7, 31, 156, 14, Border | TabStop},
              {IDC_BROWSE, K::PushButton, "&Browse...", 169, 31, 50, 14, TabStop},
              {IDC_INCLUDE_SUBFOLDERS, K::CheckBox, "&Include subfolders.", 7, 54, 75, 10, TabStop},
              {kNoId, K::Label, "&Reference Drive or Size:", 91, 55, 78, 8},
              {IDC_REFERENCE, K::DropDownList, "", 174, 53, 45, 118, TabStop},
              {IDC_MEASURE, K::DefPushButton, "&Measure", 88, 73, 50, 14, TabStop},
              {IDC_CLUSTER_SIZE_LABEL, K::Label, "", 151, 76, 68, 8, Right},
              {kNoId, K::Label, "The above folder contains:", 7, 94, 86, 8},
              {IDC_MEASURE_TIME, K::Label, "", 108, 94, 111, 8, Right},
              {kNoId, K::Label, "&Folders:", 7, 112, 26, 8},
              {IDC_RESULT_FOLDERS, K::Edit, "", 38, 109, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "Total File &Sizes:", 110, 112, 50, 8},
              {IDC_RESULT_TOTAL_SIZE, K::Edit, "", 164, 109, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "Fi&les:", 7, 133, 17, 8},
              {IDC_RESULT_FILES, K::Edit, "", 38, 130, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "Total Disk &Use:", 110, 133, 50, 8},
              {IDC_RESULT_DISK_USE, K::Edit, "", 164, 130, 55, 14, ReadOnly | Border | TabStop},
              {IDCANCEL, K::PushButton, "Close", 88, 157, 50, 14, TabStop},
          }}},
        {IDD_SIZE_TABLE,
         {IDD_SIZE_TABLE,
          "Displays Folder Disk Use Table",
          243,
          169,
          false,
          {
              {IDC_EXPORT, K::PushButton, "&Export...", 63, 148, 50, 14, TabStop},
              {IDCANCEL, K::PushButton, "Close", 129, 148, 50, 14, TabStop},
              {kNoId, K::Label, "Folder:", 7, 10, 22, 8},
              {1008, K::Edit, "", 62, 7, 174, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "Subfolders:", 7, 31, 36, 8},
              {1024, K::Edit, "", 62, 28, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "Files:", 159, 31, 17, 8},
              {1012, K::Edit, "", 181, 28, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "Total File Size:", 7, 52, 47, 8},
              {1013, K::Edit, "", 62, 49, 174, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "512 B Clusters:", 7, 86, 48, 8},
              {1014, K::Edit, "", 62, 83, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "2 KB Clusters:", 10, 106, 45, 8},
              {1015, K::Edit, "", 62, 103, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "4 KB Clusters:", 10, 126, 45, 8},
              {1016, K::Edit, "", 62, 123, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "8 KB Clusters:", 131, 86, 45, 8},
              {1017, K::Edit, "", 181, 83, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "16 KB Clusters:", 127, 106, 49, 8},
              {1018, K::Edit, "", 181, 103, 55, 14, ReadOnly | Border | TabStop},
              {kNoId, K::Label, "32 KB Clusters:", 127, 126, 49, 8},
              {1019, K::Edit, "", 181, 123, 55, 14, ReadOnly | Border | TabStop},
          }}},
        {IDD_TIP,
         {IDD_TIP,
          "Tip of the Day",
          245,
          150,
          false,
          {
              {IDC_SHOW_TIPS, K::CheckBox, "&Show tips on startup.", 7, 7, 100, 10, TabStop},
              {IDC_TOPIC_BUTTON, K::PushButton, "Topic:", 7, 22, 40, 14, TabStop},
              {IDC_TIP_TITLE, K::Label, "", 52, 25, 122, 8},
              {kNoId, K::Label, "Tip", 178, 25, 12, 8},
              {IDC_TIP_NUMBER, K::DropDownList, "", 192, 22, 28, 80, TabStop},
              {IDC_TIP_COUNT_LABEL, K::Label, "of nn", 223, 25, 18, 8},
              {IDC_TIP_TEXT, K::MultiLineEdit, "", 7, 42, 231, 82, ReadOnly | Border | TabStop},
              {IDC_TIP_FIRST, K::PushButton, "&First", 7, 130, 50, 14, TabStop},
              {IDC_TIP_PREVIOUS, K::PushButton, "&Previous", 67, 130, 50, 14, TabStop},
              {IDC_TIP_NEXT, K::PushButton, "&Next", 128, 130, 50, 14, TabStop},
              {IDC_TIP_LAST, K::DefPushButton, "&Last", 188, 130, 50, 14, TabStop},
          }}},
        {IDD_TOPIC,
         {IDD_TOPIC,
          "Choose a Topic",
          134,
          143,
          false,
          {
              {IDC_TOPIC_LIST, K::ListBox, "", 7, 7, 120, 107, Border | TabStop},
              {IDOK, K::DefPushButton, "OK", 13, 122, 50, 14, TabStop},
              {IDCANCEL, K::PushButton, "Cancel", 71, 122, 50, 14, TabStop},
          }}},
        {IDD_ABOUT,
         {IDD_ABOUT,
          "About Brimvale",
          241,
          95,
          false,
          {
              {kNoId, K::Icon, "", 7, 7, 21, 20},
              {kNoId, K::Label, "Brimvale Version " BRIMVALE_VERSION, 40, 10, 130, 8},
              {kNoId, K::Label, BRIMVALE_RIGHTS_NOTICE, 40, 22, 140, 8},
              {IDOK, K::DefPushButton, "OK", 184, 7, 50, 14, TabStop | Group},
              {kNoId, K::Label, "For technical support, send e-mail to:", 40, 40, 140, 8},
              {IDC_SUPPORT_ADDRESS, K::Edit, "", 40, 52, 136, 13, ReadOnly | Border | TabStop},
              {IDC_COPY_ADDRESS, K::PushButton, "&Copy", 184, 51, 50, 14, TabStop},
              {IDC_PRODUCT_LINK, K::Label, BRIMVALE_PRODUCT_PAGE, 40, 74, 194, 8},
          }}},
    };
    return templates;
}
}  // namespace

const DialogTemplate* findDialogTemplate(int id)
{
    const auto it = templates().find(id);
    return it == templates().end() ? nullptr : &it->second;
}

const std::vector<Accelerator>& acceleratorTable()
{
    static const std::vector<Accelerator> table = {
        {'A', IDM_ABOUT},          {'D', IDM_SIZE_DEFINITION}, {'N', IDM_NUMBER_OPTIONS},
        {'P', IDM_RECALL_POSITION}, {'T', IDM_TIP_OF_THE_DAY},  {'W', IDM_RECALL_WIDTHS},
    };
    return table;
}
