// Starts the program given on the command line in the current X session and
// checks it as a user would see it: one window, 800 x 640, centred on the
// screen, and a clean exit with code 0 when the window manager asks it to close.

#include <xcb/xcb.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

int failures = 0;

void check(bool ok, const std::string &what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok)
        ++failures;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    auto cookie = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Collects the windows mapped on the root until the deadline.
void collectMaps(xcb_connection_t *c, std::set<xcb_window_t> &mapped, Clock::time_point until)
{
    while (Clock::now() < until) {
        xcb_flush(c);
        while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                auto *map = reinterpret_cast<xcb_map_notify_event_t *>(ev);
                if (!map->override_redirect)
                    mapped.insert(map->window);
            }
            std::free(ev);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool waitExit(pid_t pid, int &status, std::chrono::seconds limit)
{
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowprobe <program>\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "windowprobe: no X display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    xcb_screen_t *screen = it.data;

    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    pid_t pid = 0;
    char *childArgv[] = {argv[1], nullptr};
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, childArgv, environ) != 0) {
        std::perror("windowprobe: spawn");
        return 2;
    }

    std::set<xcb_window_t> mapped;
    const auto start = Clock::now();
    while (mapped.empty() && Clock::now() - start < std::chrono::seconds(20))
        collectMaps(c, mapped, Clock::now() + std::chrono::milliseconds(50));
    check(!mapped.empty(), "the program maps a window");
    if (mapped.empty()) {
        kill(pid, SIGKILL);
        return 1;
    }
    // Give any further window time to show up; none should.
    collectMaps(c, mapped, Clock::now() + std::chrono::milliseconds(1500));
    check(mapped.size() == 1, "exactly one window is ever mapped (" + std::to_string(mapped.size()) + ")");

    const xcb_window_t win = *mapped.begin();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> pos(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, screen->root, 0, 0), nullptr),
        &std::free);
    if (geo && pos) {
        check(geo->width == 800 && geo->height == 640,
              "the window is 800 x 640 (" + std::to_string(geo->width) + " x " + std::to_string(geo->height) + ")");
        const int cx = pos->dst_x + geo->width / 2, cy = pos->dst_y + geo->height / 2;
        check(std::abs(cx - screen->width_in_pixels / 2) <= 1 && std::abs(cy - screen->height_in_pixels / 2) <= 1,
              "the window is centred on the screen (centre at " + std::to_string(cx) + "," + std::to_string(cy)
                  + ")");
    } else {
        check(false, "the window's geometry can be read");
    }

    // Close it the way a window manager does.
    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = win;
    close.type = atom(c, "WM_PROTOCOLS");
    close.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, win, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&close));
    xcb_flush(c);

    int status = 0;
    const bool exited = waitExit(pid, status, std::chrono::seconds(10));
    if (!exited)
        kill(pid, SIGKILL);
    check(exited && WIFEXITED(status) && WEXITSTATUS(status) == 0, "closing the window ends the program with code 0");
    xcb_disconnect(c);
    std::printf("%d passed, %d failed\n", 5 - failures, failures);
    return failures == 0 ? 0 : 1;
}
