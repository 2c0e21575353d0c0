// SPDX-License-Identifier: GPL-3.0-or-later
// How much the Measure dialog adds to a bare (parallel) measurement of the
// same folder: both measure at one cluster size, interleaved, and the medians
// are compared. Also the largest gap between two turns of the dialog's event
// loop while it measures: how long a click could wait for an answer.
//     brimvale_dialog_bench FOLDER [RUNS]     (QT_QPA_PLATFORM=offscreen works)

#include "core/measure/Measurement.h"
#include "ui/app/Application.h"
#include "ui/measure/MeasureDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

class NoDrives : public DriveSource {
public:
    std::vector<Drive> listDrives() override { return {}; }
    std::optional<VolumeFigures> queryVolume(const std::string&) override { return std::nullopt; }
};
}   // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brimvale_dialog_bench FOLDER [RUNS]\n");
        return 2;
    }
    Application app(argc, argv);
    const std::string folder = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    MeasureDialog dialog(NumberOptions{}, std::make_shared<NoDrives>());
    dialog.show();
    auto* list = dialog.find<QComboBox>("referenceList");
    list->setCurrentIndex(list->findText("4 KB"));
    dialog.find<QLineEdit>("folderBox")->setText(QString::fromStdString(folder));

    using Clock = std::chrono::steady_clock;
    std::vector<double> bare, inDialog;
    double largestGap = 0;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        measureFolder(folder, 4096, {true, {}, 0, nullptr});
        bare.push_back(std::chrono::duration<double>(Clock::now() - start).count());

        QTimer turns;
        turns.setInterval(5);
        Clock::time_point lastTurn = Clock::now();
        QObject::connect(&turns, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            largestGap = std::max(largestGap, std::chrono::duration<double>(now - lastTurn).count());
            lastTurn = now;
        });
        turns.start();
        start = Clock::now();
        lastTurn = start;
        dialog.find<QPushButton>("measureButton")->click();
        while (!dialog.isIdle())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        inDialog.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        turns.stop();
    }
    const double b = median(bare), d = median(inDialog);
    std::printf("bare %.3f s, in the dialog %.3f s: %+.1f%% [median of %d]; largest event-loop gap %.0f ms\n", b, d,
                (d / b - 1) * 100, runs, largestGap * 1000);
    return 0;
}
