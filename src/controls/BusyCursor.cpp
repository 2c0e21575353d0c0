/*
 * Pushes one busy cursor onto Qt's override stack; Apply replaces the top entry, so the
 * destructor's single pop still balances.
 */
#include "controls/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

CBusyCursor::CBusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
}

CBusyCursor::~CBusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

void CBusyCursor::Apply()
{
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
}
