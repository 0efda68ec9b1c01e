// Starts a program and prints how many milliseconds pass until the tray creates a window for it.
//
// usage: bench_launch_to_tray <tray window id> <program> [argument...]
//
// The tray is watched through X events, not by polling: every window the tray holds when the program
// starts is asked for creation notices of its children, so the first window the tray makes (the place
// it puts the new icon in) is seen the moment the X server reports it. The clock starts just before
// the program is executed. Afterwards the program is asked to end (SIGTERM), and the tool returns once
// the tray holds no more windows than before, so the next run starts from the same tray.
// Exit status: 0 with the time printed; 1 when the program put no icon in the tray in time.
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;

// The window and all windows below it.
std::vector<xcb_window_t> treeOf(xcb_connection_t* connection, xcb_window_t top)
{
    std::vector<xcb_window_t> windows { top };
    for (size_t next = 0; next < windows.size(); ++next) {
        xcb_query_tree_reply_t* tree
            = xcb_query_tree_reply(connection, xcb_query_tree(connection, windows[next]), nullptr);
        if (tree == nullptr) {
            continue;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    return windows;
}

bool exited(pid_t child)
{
    int status = 0;
    return waitpid(child, &status, WNOHANG) == child;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <tray window id> <program> [argument...]\n", argv[0]);
        return 2;
    }
    const auto tray = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "launch_to_tray: cannot reach the X display\n");
        return 2;
    }
    const std::vector<xcb_window_t> before = treeOf(connection, tray);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    for (xcb_window_t window : before) {
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    }
    // The selection is in force once the server has answered a request sent after it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("launch_to_tray: exec");
        _exit(127);
    }
    if (child < 0) {
        std::perror("launch_to_tray: fork");
        return 2;
    }

    // Limits only keep a program that never shows an icon from hanging the benchmark.
    const Clock::time_point giveUp = start + std::chrono::seconds(12);
    std::optional<Clock::time_point> shown;
    pollfd watch { xcb_get_file_descriptor(connection), POLLIN, 0 };
    bool gone = false;
    while (!shown && !gone && Clock::now() < giveUp) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY && !shown) {
                shown = Clock::now();
            }
            std::free(event);
        }
        if (shown || xcb_connection_has_error(connection)) {
            break;
        }
        gone = exited(child);
        if (!gone && poll(&watch, 1, 20) < 0 && errno != EINTR) {
            break;
        }
    }

    if (!gone) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
    // Back to the tray as it was, so the next run is measured against the same tray.
    const Clock::time_point settleBy = Clock::now() + std::chrono::seconds(5);
    while (treeOf(connection, tray).size() > before.size() && Clock::now() < settleBy) {
        usleep(10000);
    }
    xcb_disconnect(connection);
    if (!shown) {
        std::fprintf(stderr, "launch_to_tray: %s put no icon in the tray\n", argv[2]);
        return 1;
    }
    std::printf("%.2f\n", std::chrono::duration<double, std::milli>(*shown - start).count());
    return 0;
}
