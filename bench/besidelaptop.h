// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef BESIDELAPTOP_H
#define BESIDELAPTOP_H

#include <QByteArray>
#include <QTemporaryFile>
#include <QtGlobal>

// The offscreen platform with a 1366 x 768 laptop and a 3840 x 2160 screen
// beside it, for the application made next; `config` must outlive it.
inline bool beside3840x2160(QTemporaryFile &config)
{
    if (!config.open())
        return false;
    config.write(R"({"windowFrameMargins": true, "screens": [
        {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "uhd", "x": 1366, "y": 0, "width": 3840, "height": 2160, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    return true;
}

#endif
