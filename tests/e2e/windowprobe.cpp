// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the program given on the command line in the current X session and
// checks it as a user would see it: one window, 800 x 640, centred on the
// screen's free area (where no window manager publishes a work area, the
// screen less a panel's 44 px along the top), and a clean exit with code 0 when the window manager asks it to close.
// With --play, it also starts a game with the mouse and plays three balls by
// pressing Space, through the X server's own input path. Each step waits for
// what it brings to show on the screen, up to a limit only a failure reaches.
//
// Usage: windowprobe [--play] <program>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLimit = std::chrono::seconds(30);

int failures = 0;
int planned = 6;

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

// Collects maps while it waits for `done` to hold, at most `limit`.
bool waitFor(xcb_connection_t *c, std::set<xcb_window_t> &mapped, const std::function<bool()> &done,
             Clock::duration limit = kLimit)
{
    const auto until = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= until)
            return false;
        collectMaps(c, mapped, Clock::now() + std::chrono::milliseconds(20));
    }
    return true;
}

xcb_keycode_t keycodeOf(xcb_connection_t *c, xcb_keysym_t sym)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, std::uint8_t(count)), nullptr),
        &std::free);
    if (!map)
        return 0;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < map->keysyms_per_keycode; ++i)
            if (syms[k * map->keysyms_per_keycode + i] == sym)
                return xcb_keycode_t(setup->min_keycode + k);
    return 0;
}

void clickAt(xcb_connection_t *c, xcb_window_t root, int x, int y)
{
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, std::int16_t(x), std::int16_t(y), 0);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

void pressKey(xcb_connection_t *c, xcb_keycode_t key)
{
    xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
}

// A part of the window as the screen shows it, 24-bit pixels row by row
// (empty if it cannot be read).
std::vector<std::uint32_t> pixelsOf(xcb_connection_t *c, xcb_window_t win, int x, int y, int w, int h)
{
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> img(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, std::int16_t(x), std::int16_t(y),
                                             std::uint16_t(w), std::uint16_t(h), ~0u),
                            nullptr),
        &std::free);
    std::vector<std::uint32_t> pixels;
    if (!img || img->depth < 24)
        return pixels;
    const auto *data = reinterpret_cast<const std::uint32_t *>(xcb_get_image_data(img.get()));
    pixels.assign(data, data + w * h);
    return pixels;
}

// The board's 90 cells.
std::vector<std::uint32_t> boardPixels(xcb_connection_t *c, xcb_window_t win)
{
    return pixelsOf(c, win, 200, 116, 400, 360);
}

// The mean difference of a channel between two views of one size, 0 ... 255.
double meanDifference(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b)
{
    if (a.empty() || a.size() != b.size())
        return 255;
    long diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            diff += std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff));
    return double(diff) / (3.0 * double(a.size()));
}

// How many cells differ clearly between two views of the board.
int changedCells(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b)
{
    int changed = 0;
    for (int cell = 0; cell < 90; ++cell) {
        long diff = 0;
        const int x0 = (cell % 10) * 40, y0 = (cell / 10) * 40;
        for (int y = y0 + 2; y < y0 + 38; ++y)
            for (int x = x0 + 2; x < x0 + 38; ++x) {
                const std::uint32_t p = a[y * 400 + x], q = b[y * 400 + x];
                for (int shift : {0, 8, 16})
                    diff += std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
            }
        changed += diff > 36L * 36 * 3 * 20; // an average of 20 levels a channel
    }
    return changed;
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
    const bool play = argc == 3 && std::strcmp(argv[1], "--play") == 0;
    if (argc != 2 && !play) {
        std::fprintf(stderr, "usage: windowprobe [--play] <program>\n");
        return 2;
    }
    char *program = argv[argc - 1];
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    xcb_connection_t *c = connection.get();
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
    char *childArgv[] = {program, nullptr};
    if (posix_spawn(&pid, program, nullptr, nullptr, childArgv, environ) != 0) {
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
    const xcb_window_t win = *mapped.begin();
    // Drawn: the title band is dark, the band below it light.
    const auto drawn = [&] {
        const auto title = pixelsOf(c, win, 10, 0, 249, 48), below = pixelsOf(c, win, 10, 48, 249, 48);
        return !title.empty() && meanDifference(title, below) > 20;
    };
    check(waitFor(c, mapped, drawn), "the window draws its title band");
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geo(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> pos(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, screen->root, 0, 0), nullptr),
        &std::free);
    if (geo && pos) {
        check(geo->width == 800 && geo->height == 640,
              "the window is 800 x 640 (" + std::to_string(geo->width) + " x " + std::to_string(geo->height) + ")");
        const int cx = pos->dst_x + geo->width / 2, cy = pos->dst_y + geo->height / 2;
        int top = 0, height = screen->height_in_pixels;
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> workarea(
            xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, atom(c, "_NET_WORKAREA"),
                                                       XCB_ATOM_CARDINAL, 0, 4), nullptr),
            &std::free);
        if (workarea && xcb_get_property_value_length(workarea.get()) >= 16) {
            const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(workarea.get()));
            top = int(v[1]);
            height = int(v[3]);
        } else {
            top = 44;
            height -= 44;
        }
        check(std::abs(cx - screen->width_in_pixels / 2) <= 1 && std::abs(cy - (top + height / 2)) <= 1,
              "the window is centred on the screen's free area (centre at " + std::to_string(cx) + ","
                  + std::to_string(cy) + ", free from y = " + std::to_string(top) + ")");
    } else {
        check(false, "the window's geometry can be read");
    }

    if (play && pos) {
        // What each step brings, on the screen: the confirmation bar's place,
        // the ball's and the board's.
        const auto bar = [&] { return pixelsOf(c, win, 10, 48, 415, 48); };
        const auto popup = [&] { return pixelsOf(c, win, 350, 246, 100, 100); };
        const auto changesFrom = [&](const std::function<std::vector<std::uint32_t>()> &view) {
            const std::vector<std::uint32_t> before = view();
            return [before, view] { return meanDifference(view(), before) > 10; };
        };
        // The board once two looks 50 ms apart agree; none (never judged)
        // if it keeps changing.
        const auto settledBoard = [&] {
            std::vector<std::uint32_t> last = boardPixels(c, win), now;
            const bool settled = waitFor(c, mapped, [&] {
                collectMaps(c, mapped, Clock::now() + std::chrono::milliseconds(50));
                now = boardPixels(c, win);
                const bool same = !now.empty() && now == last;
                last = now;
                return same;
            });
            return settled ? now : std::vector<std::uint32_t>();
        };
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, win, XCB_CURRENT_TIME);
        std::function<bool()> step = changesFrom(bar);
        clickAt(c, screen->root, pos->dst_x + 689, pos->dst_y + 24); // "Nouveau"
        bool steps = waitFor(c, mapped, step);
        const std::vector<std::uint32_t> hidden = boardPixels(c, win);
        clickAt(c, screen->root, pos->dst_x + 670, pos->dst_y + 72); // "Oui"
        steps = steps && waitFor(c, mapped, [&] { return meanDifference(boardPixels(c, win), hidden) > 10; });
        clickAt(c, screen->root, pos->dst_x + 20, pos->dst_y + 300); // away from any control
        const std::vector<std::uint32_t> before = settledBoard();
        const xcb_keycode_t space = keycodeOf(c, 0x20);
        for (int i = 0; i < 6 && steps; ++i) {
            step = changesFrom(popup); // the ball comes out, then goes
            pressKey(c, space);
            steps = waitFor(c, mapped, step);
        }
        const std::vector<std::uint32_t> after = settledBoard();
        const int changed = before.empty() || after.empty() ? -1 : changedCells(before, after);
        check(space != 0 && steps && changed == 3,
              "six presses of Space draw and collect three balls, each showing (" + std::to_string(changed)
                  + " cells changed)");
        ++planned;
    }
    check(mapped.size() == 1, "exactly one window is ever mapped (" + std::to_string(mapped.size()) + ")");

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
    std::printf("%d passed, %d failed\n", planned - failures, failures);
    return failures == 0 ? 0 : 1;
}
