#pragma once
// The base of every dialog: builds its controls from a numbered template,
// scaled by the dialog font's base units, finds them by ID, ends the modal
// run with the ID of the button that ended it, and centres itself on its
// owner (or the screen) unless it was placed before it was first shown.

#include "ui/dialogs/DialogTemplate.h"

#include <QDialog>
#include <map>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLineEdit;

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    TemplateDialog(int templateId, QWidget* parent = nullptr);

    QWidget* control(int id) const;
    template <typename T> T* controlAs(int id) const { return qobject_cast<T*>(control(id)); }

    // Runs OnInitDialog once; showing the dialog does it too.
    void ensureInitialised();
    // Runs the dialog modally; the ID of the button that ended it (IDOK,
    // IDCANCEL or another).
    int run();

    // Data exchange: check boxes as 0/1, a list's selection as an index (-1
    // for none), an edit's text.
    int getCheck(int id) const;
    void setCheck(int id, int checked);
    int getListIndex(int id) const;
    void setListIndex(int id, int index);
    QString getText(int id) const;
    void setText(int id, const QString& text);

    // Puts an object of our own (a ReadOnlyEdit, a list) in the place of the
    // template's control, with its ID, geometry and tab position.
    void attachControl(int id, QWidget* replacement);

    // Dialog units to pixels for this dialog's font.
    QRect mapDialogRect(int x, int y, int cx, int cy) const;

    // Marks the window as placed, so that it is not centred when first shown.
    void setPlaced(bool isPlaced) { placed = isPlaced; }

public slots:
    void reject() override;
    void done(int result) override;

protected:
    // Runs once the controls exist, before the first showing.
    virtual void initDialog() {}
    void showEvent(QShowEvent* event) override;

private:
    void build(const DialogTemplate& dialogTemplate);
    QWidget* createControl(const ControlTemplate& control, QButtonGroup*& radioGroup);

    std::map<int, QWidget*> items;
    int baseX = 600, baseY = 13;   // horizontal base unit in hundredths of a pixel
    bool initialised = false;
    bool running = false;      // inside RunModal's event loop
    bool endedEarly = false;   // ended during initialisation, before the loop
    bool shown = false;
    bool placed = false;
};
