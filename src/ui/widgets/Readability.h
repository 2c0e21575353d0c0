// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours that stay readable on the desktop's palette. Our boxes and the link
// keep their own fixed colours on a light palette; on a dark one (light text
// on a dark window, as a dark colour scheme gives) they take the palette's
// and are lightened until they read.

#include <QColor>
#include <QPalette>

#include <functional>

class QObject;

// Light text on a dark window.
bool isDarkPalette(const QPalette& palette);
// The contrast ratio of two colours, 1 to 21 (WCAG's relative luminance).
double contrastRatio(const QColor& a, const QColor& b);
// `color`, moved toward white on a dark background (black on a light one)
// until its contrast with `background` is at least `ratio`.
QColor readableOn(const QColor& color, const QColor& background, double ratio = 4.5);

// Runs `apply` whenever the application's palette changes (a widget with a
// palette of its own hears of it no other way), for as long as `receiver`
// lives.
void followPalette(QObject* receiver, std::function<void()> apply);
