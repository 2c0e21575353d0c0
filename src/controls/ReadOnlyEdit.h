#pragma once
// Value boxes the user can read and select but not change: always read-only,
// black text on their own background (white unless told otherwise). One line
// (CReadOnlyEdit) or a wrapped text with a scroll bar (CReadOnlyTextBox).

#include <QLineEdit>
#include <QPlainTextEdit>

class CReadOnlyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CReadOnlyEdit(QWidget* parent = nullptr);

    void SetBackgroundColor(const QColor& color);
    QColor BackgroundColor() const { return background; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QColor background = Qt::white;
};

class CReadOnlyTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CReadOnlyTextBox(QWidget* parent = nullptr);

    void SetBackgroundColor(const QColor& color);
    QColor BackgroundColor() const { return background; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QColor background = Qt::white;
};
