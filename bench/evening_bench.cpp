// SPDX-License-Identifier: GPL-3.0-or-later
// An evening of games in one process, on the real windows and by clicks:
// each game starts with a cancelled confirmation ("Nouveau", "Non"), then
// "Nouveau", "Oui", a round trip to the help dialog and the 90 draws and
// collects. Prints the resident memory, the heap in use, the open file
// descriptors and, on an X server, the X resources the program holds, after
// game 10 and after the last game.
//
// Usage: evening_bench [games] [--no-help] [--no-cancel]   (1000 games by default)
// The options leave a step out, to tell where any growth comes from.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#ifdef TAVORIN_XRES
#include <xcb/res.h>
#include <xcb/xcb.h>
#endif

#include "../tests/gamewindows.h"

namespace {

struct Usage
{
    long rssKiB = 0;
    long heapKiB = 0;
    int fds = 0;
    long xResources = -1;
    long xPixmapKiB = -1;
};

long xResources(long *pixmapKiB)
{
#ifdef TAVORIN_XRES
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return -1;
    const uint32_t base = xcb_get_setup(c)->resource_id_base;
    xcb_res_query_client_resources_reply_t *r =
        xcb_res_query_client_resources_reply(c, xcb_res_query_client_resources(c, base), nullptr);
    xcb_res_query_client_pixmap_bytes_reply_t *p =
        xcb_res_query_client_pixmap_bytes_reply(c, xcb_res_query_client_pixmap_bytes(c, base), nullptr);
    long total = -1;
    if (r) {
        total = 0;
        xcb_res_type_iterator_t it = xcb_res_query_client_resources_types_iterator(r);
        for (; it.rem; xcb_res_type_next(&it))
            total += it.data->count;
    }
    if (p)
        *pixmapKiB = long(p->bytes) / 1024;
    free(r);
    free(p);
    return total;
#else
    Q_UNUSED(pixmapKiB);
    return -1;
#endif
}

Usage usage()
{
    Usage u;
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    u.rssKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
    u.heapKiB = long(mallinfo2().uordblks / 1024);
    u.fds = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) - 1;
    u.xResources = xResources(&u.xPixmapKiB);
    return u;
}

void print(const char *when, const Usage &u)
{
    std::printf("%-16s resident %7ld KiB  heap in use %7ld KiB  descriptors %3d", when, u.rssKiB, u.heapKiB, u.fds);
    if (u.xResources >= 0)
        std::printf("  X resources %5ld  X pixmaps %6ld KiB", u.xResources, u.xPixmapKiB);
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList options = QCoreApplication::arguments();
    const int games = argc > 1 && argv[1][0] != '-' ? std::max(11, std::atoi(argv[1])) : 1000;
    const bool help = !options.contains(QStringLiteral("--no-help"));
    const bool cancel = !options.contains(QStringLiteral("--no-cancel"));
    GameWindows windows;
    if (!windows.exposed())
        return 1;
    TForm1 *f = windows.form1();
    std::printf("%d games on the %s platform\n", games, qPrintable(QGuiApplication::platformName()));

    Usage after10;
    QElapsedTimer clock;
    clock.start();
    for (int g = 1; g <= games; ++g) {
        if (cancel && f->Button1->isEnabled()) {
            userClick(f->Button1);
            userClick(f->Button4); // "Non": the game goes on
        }
        userClick(f->Button1);
        userClick(f->Button3);
        if (help) {
            MessageBoxDismisser dismisser(f);
            userClick(f->Button5);
        }
        for (int k = 0; k < 90; ++k) {
            userClick(f->Button2);
            userClick(f->Image91);
        }
        QCoreApplication::processEvents();
        if (partie != -1 || f->Button2->isEnabled()) {
            std::fprintf(stderr, "game %d did not end after 90 balls\n", g);
            return 1;
        }
        if (g == 10) {
            after10 = usage();
            print("after game 10", after10);
        }
    }
    const Usage last = usage();
    char when[32];
    std::snprintf(when, sizeof when, "after game %d", games);
    print(when, last);
    std::printf("growth           resident %+7ld KiB  heap in use %+7ld KiB  descriptors %+3d", last.rssKiB - after10.rssKiB,
                last.heapKiB - after10.heapKiB, last.fds - after10.fds);
    if (last.xResources >= 0)
        std::printf("  X resources %+5ld", last.xResources - after10.xResources);
    std::printf("\n%.1f s, %.0f ms a game\n", clock.elapsed() / 1000.0, double(clock.elapsed()) / games);
    return 0;
}
