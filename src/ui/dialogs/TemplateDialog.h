#pragma once
// The base of every dialog: builds its controls from a template, scaled by
// the dialog font's base units, names each one after the template, runs
// modally, and centres itself on its owner (or the screen) unless it was
// placed before it was first shown.

#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>

#include <utility>
#include <vector>

class QButtonGroup;
class QComboBox;

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    // The control the template names `name`. A name that is missing, or a
    // control of another type, is a programming error: it stops the program
    // at once with the name, rather than leaving a null pointer for later.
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

    // Puts a widget of our own (a ReadOnlyEdit, a list view) in the place of
    // the template's control, with its name, geometry and tab position.
    void attachControl(const char* name, QWidget* replacement);

    // Dialog units to pixels for this dialog's font.
    QRect mapDialogRect(int x, int y, int cx, int cy) const;

    // Marks the window as placed, so that it is not centred when first shown.
    void setPlaced(bool isPlaced) { placed = isPlaced; }

    // How a control follows the edges of a resizable dialog, as a layout
    // would place it: by default it keeps its distance to the left and top.
    enum Anchor : unsigned {
        KeepLeftTop = 0,
        FollowRight = 1,   // moves with the right edge
        FollowBottom = 2,   // moves with the bottom edge
        FollowCentre = 4,   // moves with the middle, horizontally
        GrowWide = 8,   // takes the extra width
        GrowTall = 16,   // takes the extra height
    };
    // Lets the user resize (and maximise) the dialog; the template's size is
    // its minimum. Named controls move or grow as anchored.
    void makeResizable(const std::vector<std::pair<const char*, unsigned>>& anchors);
    bool isResizable() const { return !anchored.empty(); }
    // Moves the anchored controls for the dialog's present size (a resize
    // does it too; call it when the size is set before the dialog shows).
    void placeAnchoredControls();

public slots:
    void done(int result) override;

protected:
    // Runs once the controls exist, before the first showing.
    virtual void initDialog() { }
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct AnchoredControl {
        QWidget* control;
        QRect base;   // its place at the minimum size
        unsigned anchor;
    };

    void build(const DialogTemplate& dialogTemplate);
    QWidget* createControl(const ControlTemplate& control, QButtonGroup*& radioGroup);
    [[noreturn]] void missingControl(const char* name) const;

    int baseX = 600, baseY = 13;   // horizontal base unit in hundredths of a pixel
    bool initialised = false;
    bool running = false;   // inside run's event loop
    bool endedEarly = false;   // ended during initialisation, before the loop
    bool shown = false;
    bool placed = false;
    QSize baseSize;
    std::vector<AnchoredControl> anchored;
};

// A combo box's selection as an index, -1 for none. An editable list counts as
// selected only when its text is one of its items.
int listIndex(const QComboBox* list);
// Selects item `index`, or nothing when it is out of range (clearing an
// editable list's text).
void setListIndex(QComboBox* list, int index);
