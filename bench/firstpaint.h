// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FIRSTPAINT_H
#define FIRSTPAINT_H

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <unistd.h>

// Measures a start-up from outside the program: the runner passes the
// CLOCK_MONOTONIC time at which it spawned the process, and the process
// reports how long after that its window finished its first paint, with its
// peak resident memory at that moment, then ends at once.
//
// Given a window, it watches that one; given the application, the first
// window that paints.
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QWidget *window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }
    explicit FirstPaintProbe(QCoreApplication *app)
        : QObject(app)
    {
        app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && isWatched(watched)) {
            m_seen = true;
            // Runs once the paint has been handled and the backing store flushed.
            QMetaObject::invokeMethod(this, &FirstPaintProbe::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool isWatched(QObject *watched) const
    {
        if (m_window)
            return watched == m_window;
        return watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow();
    }

    static long peakResidentKiB()
    {
        FILE *f = std::fopen("/proc/self/status", "r");
        char line[256];
        long kib = -1;
        while (f && std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                kib = std::atol(line + 6);
        if (f)
            std::fclose(f);
        return kib;
    }

    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const char *spawned = std::getenv("TAVORIN_BENCH_SPAWNED_NS");
        const long long start = spawned ? std::atoll(spawned) : 0;
        const long long ns = now.tv_sec * 1000000000LL + now.tv_nsec - start;
        std::printf("first-paint-ns %lld peak-rss-kib %ld\n", spawned ? ns : -1, peakResidentKiB());
        std::fflush(stdout);
        _exit(0);
    }

    QWidget *m_window = nullptr;
    bool m_seen = false;
};

#endif
