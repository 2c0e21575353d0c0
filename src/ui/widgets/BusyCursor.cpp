#include "ui/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void BusyCursor::apply()
{
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
}
