#pragma once
// A dialog described as data: caption, size and controls in dialog units.
// TemplateDialog turns one into widgets; DialogTemplates.cpp holds the
// program's templates.

#include <cstdint>
#include <string>
#include <vector>

enum class ControlKind {
    Label,   // static text; a '&' gives the next control a mnemonic
    CheckBox,
    RadioButton,   // Style::Group starts a new group of options
    PushButton,
    DefPushButton,   // the button that Enter presses
    Edit,
    MultiLineEdit,   // word-wrapped, with a vertical scroll bar
    ComboBox,   // with an edit field
    DropDownList,   // without one
    ListView,   // report view
    ListBox,   // a plain single-selection list
    Icon,   // the program icon
};

// Styles that the builder honours; combine with |.
namespace Style {
inline constexpr uint32_t None = 0;
inline constexpr uint32_t TabStop = 1u << 0;
inline constexpr uint32_t Group = 1u << 1;
inline constexpr uint32_t ReadOnly = 1u << 2;
inline constexpr uint32_t Center = 1u << 3;   // centred text
inline constexpr uint32_t Sorted = 1u << 4;
inline constexpr uint32_t WordWrap = 1u << 5;
inline constexpr uint32_t Border = 1u << 6;
inline constexpr uint32_t Right = 1u << 7;   // right-aligned text
}   // namespace Style

// What pressing a button does to its dialog, besides its own handler.
enum class ButtonRole {
    None,
    Accept,   // ends the dialog with QDialog::Accepted (OK, the main window's Close)
    Reject,   // ends it as Escape does (Cancel, a secondary dialog's Close)
};

struct ControlTemplate {
    const char* name = "";   // becomes the widget's objectName; empty for plain labels
    ControlKind kind = ControlKind::Label;
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
    uint32_t style = Style::None;
    std::vector<std::string> items;   // list entries of a combo box
    ButtonRole role = ButtonRole::None;
};

struct DialogTemplate {
    std::string caption;
    int cx = 0, cy = 0;   // dialog units
    bool minimizeBox = false;
    std::vector<ControlTemplate> controls;   // template order = tab order
};
