#include "Platform/HotKeys/X11/HotKeysX11.h"

#include "Platform/HotKeys/CarbonKeyCodes.h"
#include "Platform/HotKeys/HotKeysKeyMap.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace
{

constexpr quint8 kXkbNewKeyboardNotify = 0;
constexpr quint8 kXkbMapNotify = 1;
constexpr quint8 kXcbBadAccess = 10;

// Grabs held by every backend of this process, which all share the application's X connection: to the
// server they are one client, so one backend must never grab over, probe or release another's grab.
std::map<std::pair<quint8, quint16>, const void*>& processGrabs()
{
    static std::map<std::pair<quint8, quint16>, const void*> grabs;
    return grabs;
}

} // namespace

std::unique_ptr<X11HotKeyBackend> X11HotKeyBackend::create(QObject* parent)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) {
        return nullptr;
    }
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    if (!screens.rem) {
        return nullptr;
    }
    return std::unique_ptr<X11HotKeyBackend>(new X11HotKeyBackend(connection, screens.data->root, parent));
}

X11HotKeyBackend::X11HotKeyBackend(xcb_connection_t* connection, quint32 root, QObject* parent)
    : HotKeyBackend(parent)
    , m_connection(connection)
    , m_root(root)
    , m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS), xkb_context_unref)
    , m_keymap(nullptr, xkb_keymap_unref)
{
    // Keyboard changes arrive as XKB events on this connection; remember where they start.
    const char* name = "XKEYBOARD";
    xcb_query_extension_reply_t* ext = xcb_query_extension_reply(
        m_connection, xcb_query_extension(m_connection, std::strlen(name), name), nullptr);
    if (ext) {
        if (ext->present) {
            m_xkbFirstEvent = ext->first_event;
        }
        std::free(ext);
    }
    loadKeyboard();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotKeyBackend::~X11HotKeyBackend()
{
    std::erase_if(processGrabs(), [this](const auto& held) { return held.second == this; });
    // While the application object is going down its X connection may already be closed; the server
    // then drops this client's grabs by itself.
    if (!QCoreApplication::instance()) {
        return;
    }
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const auto& [id, g] : m_grabs) {
        ungrab(g);
    }
    xcb_flush(m_connection);
}

void X11HotKeyBackend::loadKeyboard()
{
    m_keymap.reset();
    m_numLockMask = m_altMask = m_superMask = 0;
    if (!m_context) {
        return;
    }
    if (!xkb_x11_setup_xkb_extension(m_connection, XKB_X11_MIN_MAJOR_XKB_VERSION,
            XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr,
            nullptr)) {
        TOLVANE_REPORT(
            QStringLiteral("the X server has no keyboard extension; global hot keys are unavailable"));
        return;
    }
    m_deviceId = xkb_x11_get_core_keyboard_device_id(m_connection);
    if (m_deviceId < 0) {
        return;
    }
    m_keymap.reset(xkb_x11_keymap_new_from_device(
        m_context.get(), m_connection, m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!m_keymap) {
        return;
    }

    // Which core modifier bit NumLock, Alt and Super sit on depends on the keyboard mapping.
    xcb_get_modifier_mapping_reply_t* mapping
        = xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
    if (!mapping) {
        return;
    }
    const xcb_keycode_t* keycodes = xcb_get_modifier_mapping_keycodes(mapping);
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * perModifier + i];
            if (keycode == 0) {
                continue;
            }
            const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap.get(), keycode);
            for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
                const xkb_keysym_t* syms = nullptr;
                const int count = xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, layout, 0, &syms);
                for (int s = 0; s < count; ++s) {
                    const quint16 bit = quint16(1u << modifier);
                    switch (syms[s]) {
                    case XKB_KEY_Num_Lock:
                        m_numLockMask = m_numLockMask ? m_numLockMask : bit;
                        break;
                    case XKB_KEY_Alt_L:
                    case XKB_KEY_Alt_R:
                        m_altMask = m_altMask ? m_altMask : bit;
                        break;
                    case XKB_KEY_Super_L:
                    case XKB_KEY_Super_R:
                        m_superMask = m_superMask ? m_superMask : bit;
                        break;
                    default:
                        break;
                    }
                }
            }
        }
    }
    std::free(mapping);
}

std::optional<X11HotKeyBackend::Grab> X11HotKeyBackend::resolve(
    qint64 carbonKeyCode, qint64 carbonModifiers) const
{
    if (!m_keymap || carbonKeyCode < 0 || carbonKeyCode > 0xFFFF || carbonModifiers < 0
        || carbonModifiers > 0xFFFFFFFFLL) {
        return std::nullopt;
    }
    const auto keysym = HotKeysKeyMap::keysymForCarbonKeyCode(carbonKeyCode);
    if (!keysym) {
        return std::nullopt;
    }
    Grab g;
    g.carbonKeyCode = carbonKeyCode;
    g.carbonModifiers = carbonModifiers;
    const struct {
        qint64 carbon;
        quint16 mask;
    } modifiers[]
        = { { CarbonModifier::command, XCB_MOD_MASK_CONTROL }, { CarbonModifier::shift, XCB_MOD_MASK_SHIFT },
              { CarbonModifier::option, m_altMask }, { CarbonModifier::control, m_superMask } };
    for (const auto& m : modifiers) {
        if (carbonModifiers & m.carbon) {
            if (m.mask == 0) {
                return std::nullopt; // the keyboard has no such modifier
            }
            g.mask |= m.mask;
        }
    }

    // The keys that type the keysym in the current layouts, taking those that need the fewest levels.
    std::optional<xkb_level_index_t> bestLevel;
    const xkb_keycode_t minKey = xkb_keymap_min_keycode(m_keymap.get());
    const xkb_keycode_t maxKey = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(m_keymap.get()), 255);
    for (xkb_keycode_t keycode = minKey; keycode <= maxKey; ++keycode) {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap.get(), keycode);
        for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(m_keymap.get(), keycode, layout);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count
                    = xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, layout, level, &syms);
                if (std::find(syms, syms + count, *keysym) == syms + count) {
                    continue;
                }
                if (!bestLevel || level < *bestLevel) {
                    bestLevel = level;
                    g.keycodes.clear();
                }
                if (level == *bestLevel
                    && std::find(g.keycodes.begin(), g.keycodes.end(), quint8(keycode)) == g.keycodes.end()) {
                    g.keycodes.push_back(quint8(keycode));
                }
            }
        }
    }
    if (g.keycodes.empty()) {
        return std::nullopt;
    }
    return g;
}

std::vector<quint16> X11HotKeyBackend::lockVariants() const
{
    std::vector<quint16> variants { 0, XCB_MOD_MASK_LOCK };
    if (m_numLockMask) {
        variants.push_back(m_numLockMask);
        variants.push_back(quint16(m_numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

bool X11HotKeyBackend::overlapsHeldGrab(const Grab& g, std::optional<quint32> except) const
{
    for (quint8 keycode : g.keycodes) {
        const auto held = processGrabs().find({ keycode, g.mask });
        if (held != processGrabs().end() && held->second != this) {
            return true;
        }
    }
    for (const auto& [id, own] : m_grabs) {
        if (except && id == *except) {
            continue;
        }
        if (own.mask != g.mask) {
            continue;
        }
        for (quint8 keycode : g.keycodes) {
            if (std::find(own.keycodes.begin(), own.keycodes.end(), keycode) != own.keycodes.end()) {
                return true;
            }
        }
    }
    return false;
}

bool X11HotKeyBackend::grab(const Grab& g)
{
    std::vector<xcb_void_cookie_t> cookies;
    for (quint8 keycode : g.keycodes) {
        for (quint16 lock : lockVariants()) {
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root, quint16(g.mask | lock), keycode,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    for (const xcb_void_cookie_t& cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            if (error->error_code != kXcbBadAccess) {
                TOLVANE_REPORT(QStringLiteral("grabbing key code %1 failed with X error %2")
                                   .arg(g.carbonKeyCode)
                                   .arg(int(error->error_code)));
            }
            refused = true;
            std::free(error);
        }
    }
    if (refused) {
        // Releases only the variants this client got; another client's grab is never touched.
        ungrab(g);
        xcb_flush(m_connection);
        return false;
    }
    for (quint8 keycode : g.keycodes) {
        processGrabs()[{ keycode, g.mask }] = this;
    }
    return true;
}

void X11HotKeyBackend::ungrab(const Grab& g, const std::optional<std::vector<quint16>>& locks)
{
    const std::vector<quint16> variants = locks.value_or(lockVariants());
    for (quint8 keycode : g.keycodes) {
        const auto held = processGrabs().find({ keycode, g.mask });
        if (held != processGrabs().end() && held->second == this) {
            processGrabs().erase(held);
        }
        for (quint16 lock : variants) {
            xcb_ungrab_key(m_connection, keycode, m_root, quint16(g.mask | lock));
        }
    }
}

bool X11HotKeyBackend::registerHotKey(quint32 id, const HotKeyRequest& hotKey)
{
    // X has no list of the program's shortcuts to show: the name and description go unused here.
    const auto g = resolve(hotKey.carbonKeyCode, hotKey.carbonModifiers);
    if (!g) {
        return false;
    }
    if (m_grabs.count(id)) {
        unregisterHotKey(id);
    }
    if (overlapsHeldGrab(*g, std::nullopt) || !grab(*g)) {
        return false;
    }
    m_grabs[id] = *g;
    xcb_flush(m_connection);
    return true;
}

void X11HotKeyBackend::unregisterHotKey(quint32 id)
{
    const auto it = m_grabs.find(id);
    if (it == m_grabs.end()) {
        return;
    }
    ungrab(it->second);
    m_grabs.erase(it);
    std::erase_if(m_pressed, [id](const auto& entry) { return entry.second == id; });
    xcb_flush(m_connection);
}

bool X11HotKeyBackend::isCombinationTaken(qint64 carbonKeyCode, qint64 carbonModifiers)
{
    const auto g = resolve(carbonKeyCode, carbonModifiers);
    if (!g) {
        return false;
    }
    // Held here it is this backend's own; held by another backend of the process it cannot be had either.
    for (quint8 keycode : g->keycodes) {
        const auto held = processGrabs().find({ keycode, g->mask });
        if (held != processGrabs().end()) {
            return held->second != this;
        }
    }
    if (!grab(*g)) {
        return true;
    }
    ungrab(*g);
    xcb_flush(m_connection);
    return false;
}

std::optional<qint64> X11HotKeyBackend::carbonKeyCodeForKeyEvent(const QKeyEvent& event) const
{
    const quint32 keycode = event.nativeScanCode();
    if (m_keymap && keycode != 0) {
        // The key's own unshifted keysym, in the first layout that gives it a known key.
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap.get(), keycode);
        for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, layout, 0, &syms);
            for (int s = 0; s < count; ++s) {
                if (const auto code = HotKeysKeyMap::carbonKeyCodeForKeysym(syms[s])) {
                    return code;
                }
            }
        }
    }
    return HotKeyBackend::carbonKeyCodeForKeyEvent(event);
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;

    if (type == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER) {
            scheduleRegrab();
        }
        return false;
    }
    if (m_xkbFirstEvent != 0 && type == m_xkbFirstEvent) {
        // The second byte of every XKB event says which kind it is.
        const quint8 xkbType = reinterpret_cast<const quint8*>(event)[1];
        if (xkbType == kXkbNewKeyboardNotify || xkbType == kXkbMapNotify) {
            scheduleRegrab();
        }
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) {
        return false;
    }
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->event != m_root) {
        return false;
    }
    if (type == XCB_KEY_RELEASE) {
        // Matched by key alone: the modifiers may already be up when the key itself is released.
        const auto it = m_pressed.find(key->detail);
        if (it == m_pressed.end()) {
            return false;
        }
        const quint32 id = it->second;
        m_pressed.erase(it);
        deliver(id, false);
        return true;
    }
    const quint16 relevant = quint16(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | m_altMask | m_superMask);
    const quint16 state = key->state & relevant;
    for (const auto& [id, g] : m_grabs) {
        if (g.mask != state
            || std::find(g.keycodes.begin(), g.keycodes.end(), key->detail) == g.keycodes.end()) {
            continue;
        }
        if (m_pressed.count(key->detail)) {
            return true; // auto-repeat of a held hot key
        }
        m_pressed[key->detail] = id;
        deliver(id, true);
        return true;
    }
    return false;
}

void X11HotKeyBackend::scheduleRegrab()
{
    if (m_regrabPending) {
        return;
    }
    m_regrabPending = true;
    QTimer::singleShot(0, this, [this] {
        m_regrabPending = false;
        regrabAll();
    });
}

void X11HotKeyBackend::regrabAll()
{
    // The server also says the keyboard changed when nothing about it did (the first key from another
    // keyboard device, such as a second keyboard or a synthetic one): a grab whose keys stay the same
    // is kept as it is. Released and taken again, it would leave a moment in which a press of the hot
    // key, often the very press that brought the notice, goes to the focused window and is lost.
    std::map<quint32, Grab> old = std::move(m_grabs);
    m_grabs.clear();
    const std::vector<quint16> oldLocks = lockVariants();
    loadKeyboard();
    const bool sameLocks = lockVariants() == oldLocks;
    std::map<quint32, Grab> moved;
    for (const auto& [id, held] : old) {
        const auto g = resolve(held.carbonKeyCode, held.carbonModifiers);
        if (sameLocks && g && g->keycodes == held.keycodes && g->mask == held.mask) {
            m_grabs[id] = held;
            continue;
        }
        // Released with the old mapping, then taken on the keys that now type the combination, all
        // releases first: one hot key's new key may be another's old one.
        ungrab(held, oldLocks);
        std::erase_if(m_pressed, [id](const auto& entry) { return entry.second == id; });
        if (g) {
            moved[id] = *g;
        }
    }
    std::vector<quint32> lost;
    for (const auto& [id, held] : old) {
        if (m_grabs.count(id)) {
            continue;
        }
        const auto g = moved.find(id);
        if (g != moved.end() && grab(g->second)) {
            m_grabs[id] = g->second;
        } else {
            lost.push_back(id);
        }
    }
    xcb_flush(m_connection);
    for (quint32 id : lost) {
        TOLVANE_REPORT(
            QStringLiteral("hot key %1 could not be grabbed again after the keyboard changed").arg(id));
        emit registrationLost(id);
    }
}

} // namespace Platform
