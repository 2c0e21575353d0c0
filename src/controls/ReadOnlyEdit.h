#pragma once
// A value box the user can read and select but not change: always read-only,
// black text on its own background (white unless told otherwise).

#include <QLineEdit>

class CReadOnlyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CReadOnlyEdit(QWidget* parent = nullptr);

    void SetBackgroundColor(const QColor& color);
    QColor BackgroundColor() const { return background; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ApplyColours();

    QColor background = Qt::white;
};
