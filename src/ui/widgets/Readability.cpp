// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/Readability.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <cmath>
#include <utility>
#include <vector>

namespace {
// Judges colours by relative luminance and mixes them until they contrast enough. isDarkPalette
// and contrastRatio both rest on luminance, and readableOn repeats the contrast check after each
// step of mixing. followPalette registers callbacks with a single watcher on the application,
// which runs them when the palette changes.
double luminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}
// One watcher on the application for every follower.
class PaletteWatch : public QObject {
public:
    void add(QObject* receiver, std::function<void()> apply) { followers.emplace_back(receiver, std::move(apply)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application sees the events of other objects too, hence the test of the
        // watched object.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
            std::erase_if(followers, [](const auto& follower) { return follower.first.isNull(); });
            // Runs over a copy, so a callback that adds a follower cannot upset the loop.
            for (const auto& follower : std::vector(followers))
                if (!follower.first.isNull())
                    follower.second();
        }
        return false;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers;
};
}   // namespace

void followPalette(QObject* receiver, std::function<void()> apply)
{
    // Once the application has deleted the watcher this is null, and the next call makes a new
    // one.
    static QPointer<PaletteWatch> watch;   // dies with the application
    if (watch.isNull()) {
        watch = new PaletteWatch;
        watch->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(watch);
    }
    watch->add(receiver, std::move(apply));
}

bool isDarkPalette(const QPalette& palette)
{
    return luminance(palette.color(QPalette::Window)) < luminance(palette.color(QPalette::WindowText));
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // White on black gives 1.05 / 0.05 = 21; equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& color, const QColor& background, double ratio)
{
    const QColor goal = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor mixed = color;
    // Each step goes a twentieth of the way from the original colour, so step 5 is a quarter. Step
    // 20 is the goal itself, where mixing ends whatever the ratio.
    for (int step = 1; step <= 20 && contrastRatio(mixed, background) < ratio; ++step) {
        const double t = step / 20.0;
        mixed.setRgbF(static_cast<float>(color.redF() + (goal.redF() - color.redF()) * t),
                      static_cast<float>(color.greenF() + (goal.greenF() - color.greenF()) * t),
                      static_cast<float>(color.blueF() + (goal.blueF() - color.blueF()) * t));
    }
    return mixed;
}
