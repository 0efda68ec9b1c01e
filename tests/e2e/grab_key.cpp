// Another X client for the end-to-end tests: grabs Ctrl+Shift with one letter key on the root window
// (with every NumLock/CapsLock variant), prints "grabbed" or "refused", then one "pressed" line for
// each press of the combination it receives, until it is ended.
// Usage: e2e_grab_key <lower-case letter>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2 || std::strlen(argv[1]) != 1 || argv[1][0] < 'a' || argv[1][0] > 'z') {
        std::fprintf(stderr, "usage: %s <lower-case letter>\n", argv[0]);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    // Latin letters have their ASCII code as keysym.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, xcb_keysym_t(argv[1][0]));
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::fprintf(stderr, "no key for %s\n", argv[1]);
        return 1;
    }
    const xcb_keycode_t keycode = codes[0];
    std::free(codes);

    std::vector<xcb_void_cookie_t> cookies;
    const int locks[] = { 0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2 };
    for (const int lock : locks) {
        cookies.push_back(xcb_grab_key_checked(connection, 0, root,
            uint16_t(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT | lock), keycode, XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC));
    }
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    std::printf("%s\n", refused ? "refused" : "grabbed");
    std::fflush(stdout);

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            std::printf("pressed\n");
            std::fflush(stdout);
        }
        std::free(event);
    }
    xcb_key_symbols_free(symbols);
    xcb_disconnect(connection);
    return 0;
}
