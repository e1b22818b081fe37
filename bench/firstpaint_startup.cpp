// SPDX-License-Identifier: GPL-3.0-or-later
// Linked beside the program's own entry point into bench_startup_tavorin:
// once the application object exists, waits for the first window to finish
// its first paint and reports it (see firstpaint.h).
#include <QCoreApplication>

#include "firstpaint.h"

namespace {

void watchFirstPaint()
{
    new FirstPaintProbe(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
