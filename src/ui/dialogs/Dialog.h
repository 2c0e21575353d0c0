// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The base of every dialog: the controls it builds with the helpers below
// are its direct children, named for the tests and found by name, in tab
// order as they are made; it runs modally and centres itself on its owner
// (or the screen) unless it was placed before it was first shown. Each
// dialog lays its controls out with Qt's layouts in its own constructor and
// is sized by them, so a longer text (another language, a larger font) makes
// the dialog larger instead of cutting the text.

#include <QDialog>

class QBoxLayout;
class QGridLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

// What pressing a button does to its dialog, besides its own handler.
enum class ButtonRole {
    None,
    Accept,   // ends the dialog with QDialog::Accepted (OK, the main window's Close)
    Reject,   // ends it as Escape does (Cancel, a secondary dialog's Close)
};

class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget* parent = nullptr, bool minimizeBox = false);

    // The control named `name`. A name that is missing, or a control of
    // another type, is a programming error: it stops the program at once with
    // the name, rather than leaving a null pointer for later.
    template <typename T>
    T* find(const char* name) const
    {
        T* control = findChild<T*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
        if (control == nullptr)
            missingControl(name);
        return control;
    }

    // Runs initDialog once; showing the dialog does it too.
    void ensureInitialised();
    // Runs the dialog modally: QDialog::Accepted or QDialog::Rejected.
    int run();

    // Marks the window as placed, so that it is not centred when first shown.
    void setPlaced(bool isPlaced) { placed = isPlaced; }

public slots:
    void done(int result) override;

protected:
    // Runs once the controls exist, before the first showing.
    virtual void initDialog() { }
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    // Makes `control` a child of the dialog named `name`, next in the tab order.
    template <typename W>
    W* add(const char* name, W* control)
    {
        control->setParent(this);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    }
    // A fixed text. With a control, the label names it: its mnemonic reaches
    // the control, and a screen reader speaks the label (without its colon)
    // as the control's name.
    QLabel* addLabel(const QString& text, QWidget* names = nullptr);
    // A text the program writes to, found by name.
    QLabel* addNamedLabel(const char* name, const QString& text = {});
    // Wrapped text at least `columns` average characters wide.
    QLabel* addWrappedLabel(const QString& text, int columns);
    QPushButton* addButton(const char* name, const QString& text, ButtonRole role = ButtonRole::None);
    QCheckBox* addCheckBox(const char* name, const QString& text);
    QLineEdit* addEdit(const char* name);
    // A drop-down list; editable, it takes typed text as well.
    QComboBox* addList(const char* name, const QStringList& items = {}, bool editable = false);
    // The program's icon at the style's large icon size.
    QLabel* addIcon();

    // The dialog's layout. A fixed dialog takes the size its layout asks for
    // (and follows it when a text grows); a resizable one starts there and
    // may grow.
    void setDialogLayout(QLayout* layout, bool resizable = false);
    // Width in pixels of `columns` average characters of the dialog's font.
    int columnsWidth(int columns) const;
    // The space between rows of a dialog: more than Qt's default, as the
    // program's dialogs have always been spaced.
    int rowGap() const;
    // Gives `control` this size at least, and no wish of its own beyond it:
    // lists and boxes otherwise ask for a size of Qt's choosing, which would
    // set the dialog's. It still takes what room the layout gives it.
    void setBaseSize(QWidget* control, int columns, int lines = 0) const;

private:
    [[noreturn]] void missingControl(const char* name) const;
    void fitToLayout();

    bool initialised = false;
    bool running = false;   // inside run's event loop
    bool endedEarly = false;   // ended during initialisation, before the loop
    bool shown = false;
    bool placed = false;
    bool fixedSize = false;   // the layout sets the size; the user does not
};

// A centred row of buttons of one width.
QBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);
// A row with `middle` in the middle whatever the sides hold: `left` at the
// left edge and `right` at the right one (either may be null). The side
// columns share the width equally.
QGridLayout* centredRow(QWidget* left, QWidget* middle, QWidget* right);

// A combo box's selection as an index, -1 for none. An editable list counts as
// selected only when its text is one of its items.
int listIndex(const QComboBox* list);
// Selects item `index`, or nothing when it is out of range (clearing an
// editable list's text).
void setListIndex(QComboBox* list, int index);
