// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lists the titles of all tips; hands back the one chosen.

#include "ui/dialogs/Dialog.h"

#include <string>
#include <vector>

class QListWidget;

class TopicDialog : public Dialog {
    Q_OBJECT
public:
    // `titles` belongs to the caller and must outlive the chooser.
    TopicDialog(const std::vector<std::string>& titles, QWidget* parent = nullptr);

    int32_t selectedIndex = -1;   // set before the run; after OK, -1 for none

public slots:
    void done(int result) override;

protected:
    void initDialog() override;

private:
    const std::vector<std::string>& titles;
    QListWidget* topicList = nullptr;
};
