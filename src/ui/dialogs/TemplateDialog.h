#pragma once
// The base of every dialog: builds its controls from a template, scaled by
// the dialog font's base units, names each one after the template, runs
// modally, and centres itself on its owner (or the screen) unless it was
// placed before it was first shown.

#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    explicit TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    // The control the template names `name`. A name that is missing, or a
    // control of another type, is a programming error: it stops the program
    // at once with the name, rather than leaving a null pointer for later.
    template <typename T> T* find(const char* name) const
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

public slots:
    void done(int result) override;

protected:
    // Runs once the controls exist, before the first showing.
    virtual void initDialog() {}
    void showEvent(QShowEvent* event) override;

private:
    void build(const DialogTemplate& dialogTemplate);
    QWidget* createControl(const ControlTemplate& control, QButtonGroup*& radioGroup);
    [[noreturn]] void missingControl(const char* name) const;

    int baseX = 600, baseY = 13;   // horizontal base unit in hundredths of a pixel
    bool initialised = false;
    bool running = false;      // inside run's event loop
    bool endedEarly = false;   // ended during initialisation, before the loop
    bool shown = false;
    bool placed = false;
};

// A combo box's selection as an index, -1 for none. An editable list counts as
// selected only when its text is one of its items.
int listIndex(const QComboBox* list);
// Selects item `index`, or nothing when it is out of range (clearing an
// editable list's text).
void setListIndex(QComboBox* list, int index);
