#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>

// Plays a compositing manager on the X display named by $DISPLAY: while it runs, it owns the selection
// through which a compositor says that it draws the see-through parts of windows.
class StandInCompositor
{
public:
    StandInCompositor()
        : m_connection(xcb_connect(nullptr, &m_screen))
    {
        if (xcb_connection_has_error(m_connection) != 0) {
            return;
        }
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < m_screen && screens.rem > 0; ++i) {
            xcb_screen_next(&screens);
        }
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, -1, -1, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
        if (atom) {
            m_selection = atom->atom;
            std::free(atom);
        }
    }
    ~StandInCompositor() { xcb_disconnect(m_connection); }
    StandInCompositor(const StandInCompositor&) = delete;
    StandInCompositor& operator=(const StandInCompositor&) = delete;

    bool connected() const { return xcb_connection_has_error(m_connection) == 0 && m_selection != XCB_NONE; }

    // Starts or stops; true once the X server has done it and tells every client so.
    bool setRunning(bool running)
    {
        xcb_set_selection_owner(
            m_connection, running ? m_window : xcb_window_t(XCB_NONE), m_selection, XCB_CURRENT_TIME);
        xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr);
        const bool done = owner && owner->owner == (running ? m_window : xcb_window_t(XCB_NONE));
        std::free(owner);
        return done;
    }

private:
    int m_screen = 0;
    xcb_connection_t* m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_selection = XCB_NONE;
};
