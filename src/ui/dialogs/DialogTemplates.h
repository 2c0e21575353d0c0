#pragma once
// Numbers that name the program's resources: dialog templates, controls,
// window-menu commands and the accelerator table.

#include "ui/dialogs/DialogTemplate.h"

#include <cstdint>
#include <vector>

// Dialog templates.
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDD_NUMBER_OPTIONS = 132;
inline constexpr int IDD_SIZE_DEFINITION = 135;
inline constexpr int IDD_MEASURE = 129;
inline constexpr int IDD_SIZE_TABLE = 134;
inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDD_TIP = 144;
inline constexpr int IDD_TOPIC = 155;

// Buttons that end a dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Main dialog.
inline constexpr int IDC_DRIVE_LIST = 1001;
inline constexpr int IDC_INCLUDE_REMOVABLE = 1002;
inline constexpr int IDC_INCLUDE_NETWORK = 1003;
inline constexpr int IDC_INCLUDE_CDDVD = 1004;
inline constexpr int IDC_REFRESH = 1005;
inline constexpr int IDC_INCLUDE_RAMDISKS = 1006;
inline constexpr int IDC_MEASURE = 1019;   // Measure... here, Measure/Stop in the Measure dialog
inline constexpr int IDC_SIZE_DEFINITION_BOX = 1028;

// Number Options.
inline constexpr int IDC_DECIMAL_PLACES = 1015;
inline constexpr int IDC_USE_SEPARATOR = 1039;
inline constexpr int IDC_SEP_COMMA = 1040;
inline constexpr int IDC_SEP_DOT = 1041;
inline constexpr int IDC_SEP_SPACE = 1042;
inline constexpr int IDC_SEP_OTHER = 1043;
inline constexpr int IDC_SEP_OTHER_TEXT = 1044;

// Size Definition.
inline constexpr int IDC_DEFINITION_LIST = 1026;

// Measure.
inline constexpr int IDC_FOLDER = 1008;
inline constexpr int IDC_BROWSE = 1009;
inline constexpr int IDC_INCLUDE_SUBFOLDERS = 1010;
inline constexpr int IDC_RESULT_FOLDERS = 1011;
inline constexpr int IDC_RESULT_FILES = 1012;
inline constexpr int IDC_RESULT_TOTAL_SIZE = 1013;
inline constexpr int IDC_RESULT_DISK_USE = 1014;
inline constexpr int IDC_MEASURE_TIME = 1018;
inline constexpr int IDC_CLUSTER_SIZE_LABEL = 1025;
inline constexpr int IDC_REFERENCE = 1068;

// Size table: the ten value boxes in row order, and Export.
inline constexpr int kSizeTableBoxes[10] = {1008, 1024, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019};
inline constexpr int IDC_EXPORT = 1027;

// Tip of the Day and the topic chooser.
inline constexpr int IDC_TIP_NEXT = 1013;
inline constexpr int IDC_TIP_LAST = 1055;
inline constexpr int IDC_SHOW_TIPS = 1075;
inline constexpr int IDC_TIP_TEXT = 1076;
inline constexpr int IDC_TIP_PREVIOUS = 1078;
inline constexpr int IDC_TIP_FIRST = 1079;
inline constexpr int IDC_TIP_COUNT_LABEL = 1081;
inline constexpr int IDC_TIP_NUMBER = 1133;
inline constexpr int IDC_TIP_TITLE = 1134;
inline constexpr int IDC_TOPIC_BUTTON = 1135;
inline constexpr int IDC_TOPIC_LIST = 1136;

// About.
inline constexpr int IDC_PRODUCT_LINK = 1037;
inline constexpr int IDC_COPY_ADDRESS = 1051;
inline constexpr int IDC_SUPPORT_ADDRESS = 1074;

// Commands the main dialog adds to its window menu; multiples of 16.
inline constexpr int IDM_ABOUT = 16;
inline constexpr int IDM_NUMBER_OPTIONS = 32;
inline constexpr int IDM_RECALL_WIDTHS = 48;
inline constexpr int IDM_RECALL_POSITION = 64;
inline constexpr int IDM_SIZE_DEFINITION = 80;
inline constexpr int IDM_TIP_OF_THE_DAY = 96;

// Ctrl+key accelerators (table 131), each sending a window-menu command.
struct Accelerator {
    char key;       // 'A'..'Z'
    int command;
};
const std::vector<Accelerator>& acceleratorTable();

// The template with this number, or nullptr.
const DialogTemplate* findDialogTemplate(int id);
