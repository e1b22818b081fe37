// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the programs under test in turn, many times, in the current X
// session, and prints the medians of their start-up time and peak memory.
//
// Usage: startup_runner <runs> <probe-tavorin> <probe-bare> <shipped-tavorin> <probe-label> [<earlier probe-tavorin>]
//
// An earlier build's probe, when given, runs in the same rounds, so that a
// change is measured against what it replaced on the same host and minute.
//
// The two probe builds report their first completed paint themselves; the
// shipped executable is timed from outside, from spawn to the mapping of its
// window, then closed as a window manager would.

#include <xcb/xcb.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "statistics.h"

// Takes the samples one program at a time: each child is waited for before the next is spawned, so
// that no two compete for the machine. A probe is handed its spawn time in the environment and its
// report is read back through a pipe; the shipped program is watched through map events on the
// root window. Both ways give a Sample in which a negative figure means failure. main collects the
// figures in one list per program, and median drops the failed ones before the Markdown table is
// printed.
extern char **environ;

namespace {

// CLOCK_MONOTONIC is not moved when the wall clock is set, and it reads the same in every process
// on the host, so a stamp taken here means something to a child.
long long monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// A figure left at -1 was not obtained, and median skips it. runShipped only ever fills in ms.
struct Sample
{
    double ms = -1;
    double mib = -1;
};

// The result borrows its strings from environ and from extra's own buffer, so extra must stay
// alive and unchanged until the spawn is done.
std::vector<char *> environmentWith(std::string &extra)
{
    std::vector<char *> env;
    // The 25 characters compared include the equals sign. An inherited stamp is left out, so that
    // the child finds only the new one.
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "TAVORIN_BENCH_SPAWNED_NS=", 25) != 0)
            env.push_back(*e);
    env.push_back(extra.data());
    // posix_spawn finds the end of the environment by this null pointer.
    env.push_back(nullptr);
    return env;
}

// A probe build: it prints its own figures and exits.
Sample runProbe(const char *program)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string stamp = "TAVORIN_BENCH_SPAWNED_NS=" + std::to_string(monotonicNs());
    std::vector<char *> env = environmentWith(stamp);
    char *argv[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to go before the reading starts: while it is open, read would
    // never report the end of the output.
    close(out[1]);
    std::string text;
    char buf[256];
    // Read to the end before waiting for the child: one blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, std::size_t(n));
    close(out[0]);
    // Checked only now, so that a failed spawn also leaves both ends of the pipe closed. There is
    // no child to wait for then.
    if (spawned != 0)
        return {};
    int status = 0;
    waitpid(pid, &status, 0);
    long long ns = -1;
    long kib = -1;
    // Both figures must be read, or the run counts as failed.
    if (std::sscanf(text.c_str(), "first-paint-ns %lld peak-rss-kib %ld", &ns, &kib) != 2)
        return {};
    // Nanoseconds to milliseconds and KiB to MiB: 250000000 and 51200 give 250.0 ms and 50.0 MiB.
    return {ns / 1e6, kib / 1024.0};
}

// The shipped program: from spawn to its window being mapped.
Sample runShipped(xcb_connection_t *c, xcb_window_t root, const char *program)
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // Events already received are thrown away, so that an earlier window's mapping is not taken
    // for this program's.
    while (xcb_generic_event_t *ev = xcb_poll_for_event(c))
        std::free(ev);
    char *argv[] = {const_cast<char *>(program), nullptr};
    pid_t pid = 0;
    const long long start = monotonicNs();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return {};
    Sample s;
    xcb_window_t win = 0;
    // The wait ends with the first mapping, or after 20 seconds with win still 0.
    while (!win && monotonicNs() - start < 20'000'000'000LL) {
        if (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
            // The top bit only marks an event sent by another client; without it the event's type
            // is left.
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                win = reinterpret_cast<xcb_map_notify_event_t *>(ev)->window;
                s.ms = (monotonicNs() - start) / 1e6;
            }
            std::free(ev);
        } else {
            // Sleeps only when no event is waiting, which keeps the polling from loading a core
            // while the program starts.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (win) {
        auto atom = [c](const char *name) {
            std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr),
                &std::free);
            return r ? r->atom : xcb_atom_t(0);
        };
        xcb_client_message_event_t close{};
        close.response_type = XCB_CLIENT_MESSAGE;
        close.format = 32;
        close.window = win;
        close.type = atom("WM_PROTOCOLS");
        close.data.data32[0] = atom("WM_DELETE_WINDOW");
        xcb_send_event(c, 0, win, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&close));
        // Requests wait in a buffer on this side; unflushed, the message might never leave while
        // waitpid blocks.
        xcb_flush(c);
    } else {
        // With no window to close, the child is killed so that waitpid can return; ms stays -1.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return s;
}

// The median of the runs that gave a figure (a run that failed gives -1).
double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    return Statistics::median(std::move(v));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: startup_runner <runs> <probe-tavorin> <probe-bare> <shipped-tavorin> <probe-label>"
                             " [<earlier probe-tavorin>]\n");
        return 2;
    }
    const char *earlier = argc == 7 ? argv[6] : nullptr;
    // atoi gives 0 for text that is no number, so at least one round is run.
    const int runs = std::max(1, std::atoi(argv[1]));
    // xcb_connect returns an object even when it fails, to be tested with xcb_connection_has_error
    // and disconnected all the same.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    xcb_connection_t *c = connection.get();
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_runner: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    // One unmeasured round warms the file cache for all three.
    runProbe(argv[2]);
    runProbe(argv[3]);
    runShipped(c, root, argv[4]);
    runProbe(argv[5]);
    if (earlier)
        runProbe(earlier);

    std::vector<double> tMs, bMs, tMiB, bMiB, shippedMs, lMs, lMiB, eMs, eMiB;
    // Each round runs every program once, so that a slow drift of the host weighs on all the
    // medians alike.
    for (int i = 0; i < runs; ++i) {
        const Sample t = runProbe(argv[2]);
        const Sample b = runProbe(argv[3]);
        const Sample s = runShipped(c, root, argv[4]);
        const Sample l = runProbe(argv[5]);
        if (earlier) {
            const Sample e = runProbe(earlier);
            eMs.push_back(e.ms);
            eMiB.push_back(e.mib);
        }
        lMs.push_back(l.ms);
        lMiB.push_back(l.mib);
        tMs.push_back(t.ms);
        tMiB.push_back(t.mib);
        bMs.push_back(b.ms);
        bMiB.push_back(b.mib);
        shippedMs.push_back(s.ms);
    }
    const double tm = median(tMs), bm = median(bMs), tr = median(tMiB), br = median(bMiB);
    const double lm = median(lMs), lr = median(lMiB);
    std::printf("| start-up, %d interleaved runs each | Tavorin | window with one label | ratio | budget |\n", runs);
    std::printf("|---|---|---|---|---|\n");
    // The ratio is to the window with one label: 105 ms against 100 ms is 1.050 and met, 112 ms is
    // 1.120 and MISSED.
    std::printf("| to first completed paint (median) | %.1f ms | %.1f ms | %.3f | <= 1.10 %s |\n", tm, lm, tm / lm,
                tm / lm <= 1.10 ? "met" : "MISSED");
    std::printf("| peak resident memory then (median) | %.1f MiB | %.1f MiB | %.3f | <= 1.08 %s |\n", tr, lr, tr / lr,
                tr / lr <= 1.08 ? "met" : "MISSED");
    if (earlier) {
        const double em = median(eMs), er = median(eMiB);
        std::printf("| the earlier build, first paint | %.1f ms | %.1f ms | %.3f | |\n", em, lm, em / lm);
        std::printf("| the earlier build, peak memory | %.1f MiB | %.1f MiB | %.3f | |\n", er, lr, er / lr);
    }
    std::printf("| shipped tavorin, spawn to window mapped (median) | %.1f ms | | | |\n", median(shippedMs));
    std::printf("| reference: the bare window, first paint | %.1f ms | %.1f ms | %.3f | |\n", bm, lm, bm / lm);
    std::printf("| reference: the bare window, peak memory | %.1f MiB | %.1f MiB | %.3f | |\n", br, lr, br / lr);
    // The verdicts are in the table only: a missed budget still exits with 0, while 2 means wrong
    // usage or no display.
    return 0;
}
