// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tip of the Day: one tip at a time, with First/Previous/Next/Last, a number
// box and the topic chooser, and the "show at start-up" choice.

#include "core/tips/TipStore.h"
#include "ui/dialogs/Dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class ReadOnlyTextBox;

class TipDialog : public Dialog {
    Q_OBJECT
public:
    explicit TipDialog(QWidget* parent = nullptr, TipStrings strings = programTipStrings());

    // Set before the run, read after it however it ended.
    bool showAtStartup = false;
    int32_t index = 0;

protected:
    void initDialog() override;
    // The close box, Close on the window menu, Alt+F4: takes the check box.
    void closeEvent(QCloseEvent* event) override;

private:
    bool showTip();
    void updateControls();
    void go(int32_t newIndex);
    void onTopic();
    void fail();

    TipStrings strings;
    int32_t count = 0;
    std::vector<std::string> titles;   // read on the first use of Topic:
    ReadOnlyTextBox* textBox = nullptr;
    QCheckBox* showTipsBox = nullptr;
    QLabel* tipTitleLabel = nullptr;
    QComboBox* tipNumberList = nullptr;
    QLabel* tipCountLabel = nullptr;
    QPushButton* firstButton = nullptr;
    QPushButton* previousButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* lastButton = nullptr;
};
