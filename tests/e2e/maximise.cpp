// Another X client for the end-to-end tests: asks the window manager to maximise a window, as a
// double click on a title bar or a desktop's keyboard shortcut would (a _NET_WM_STATE request sent to
// the root window), then to keep it off pagers. The window manager handles one client's
// requests in order: once that shows in the window's state, the maximise request has been dealt
// with, whatever came of it.
// Usage: e2e_maximise <window id, decimal or 0x hex>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    char* end = nullptr;
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (window == 0 || end == nullptr || *end != '\0') {
        std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto addState = [&](xcb_atom_t first, xcb_atom_t second) {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = atom(connection, "_NET_WM_STATE");
        message.data.data32[0] = 1; // add
        message.data.data32[1] = first;
        message.data.data32[2] = second;
        message.data.data32[3] = 2; // asked by the user, through a pager or shortcut
        xcb_send_event(connection, 0, root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&message));
    };
    addState(
        atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    addState(atom(connection, "_NET_WM_STATE_SKIP_PAGER"), XCB_ATOM_NONE);
    xcb_flush(connection);
    xcb_disconnect(connection);
    return 0;
}
