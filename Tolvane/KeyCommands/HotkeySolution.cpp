/*
 * Registers two fixed system-wide hot keys with a platform backend and passes each press on to one
 * shared delegate. Registration runs through registerFixed to backend(), which attaches onHotKey
 * as the event handler; when a key fires, that handler picks the command by id and the delegate is
 * asked to run it. The delegate and the testing backend are process-wide statics, so a test has to
 * put its backend in place before it registers a key. A separate helper packs text into a
 * character code by way of a Mac OS Roman table.
 */
#include "KeyCommands/HotkeySolution.h"

#include "GlobalShortcuts/Key.h"
#include "GlobalShortcuts/Utilities.h"
#include "KeyCommands/HotkeySolutionDelegate.h"
#include "Platform/HotKeys/HotKeys.h"

#include <QCoreApplication>
#include <QPointer>

#include <array>

#include <syslog.h>

namespace
{

// Hands out a reference to the static pointer, so the setter and the handlers share one slot.
// Nothing here deletes the delegate: whoever sets it must clear it before the object dies.
HotkeySolutionDelegate*& currentDelegate()
{
    static HotkeySolutionDelegate* delegate = nullptr;
    return delegate;
}

Platform::HotKeyBackend*& testingBackend()
{
    static Platform::HotKeyBackend* backend = nullptr;
    return backend;
}

void onHotKey(quint32 id, bool pressed)
{
    // Only the press acts. If the release passed too, one stroke would run the command twice and a
    // toggle would undo itself.
    if (!pressed) {
        return;
    }
    // Each hot key runs its own command: the backend says which one fired.
    if (id == HotkeySolution::popUpHotKeyId) {
        syslog(LOG_INFO, "%s", "Command + G Released!");
        HotkeySolution::handleDelegate();
    } else if (id == HotkeySolution::searchBarHotKeyId) {
        syslog(LOG_INFO, "%s", "Command + P Released!");
        HotkeySolution::handleSearchBarDelegate();
    }
}

// The fixed hot keys keep a backend of their own, so their ids and their handler never meet those of
// the named global shortcuts.
Platform::HotKeyBackend& backend()
{
    if (Platform::HotKeyBackend* b = testingBackend()) {
        return *b;
    }
    // The QPointer turns null if the backend object is destroyed, so a later call builds a new one
    // and attaches the handler again instead of using a dangling pointer.
    static QPointer<Platform::HotKeyBackend> own;
    if (!own) {
        own = Platform::HotKeys::create(QCoreApplication::instance());
        own->setEventHandler(onHotKey);
    }
    return *own;
}

bool registerFixed(quint32 id, qint64 keyCode)
{
    // Qt's Control stands for Command here, so the pair becomes 0x100 | 0x200 = 0x300.
    const quint32 modifiers
        = HotkeySolution::getCarbonFlagsFromCocoaFlags(Qt::ControlModifier | Qt::ShiftModifier);
    return backend().registerHotKey(id, { keyCode, modifiers });
}

// Mac OS Roman above 0x7F, by byte value.
constexpr std::array<char16_t, 128> kMacRomanHigh {
    u'Ä',
    u'Å',
    u'Ç',
    u'É',
    u'Ñ',
    u'Ö',
    u'Ü',
    u'á',
    u'à',
    u'â',
    u'ä',
    u'ã',
    u'å',
    u'ç',
    u'é',
    u'è',
    u'ê',
    u'ë',
    u'í',
    u'ì',
    u'î',
    u'ï',
    u'ñ',
    u'ó',
    u'ò',
    u'ô',
    u'ö',
    u'õ',
    u'ú',
    u'ù',
    u'û',
    u'ü',
    u'†',
    u'°',
    u'¢',
    u'£',
    u'§',
    u'•',
    u'¶',
    u'ß',
    u'®',
    u'©',
    u'™',
    u'´',
    u'¨',
    u'≠',
    u'Æ',
    u'Ø',
    u'∞',
    u'±',
    u'≤',
    u'≥',
    u'¥',
    u'µ',
    u'∂',
    u'∑',
    u'∏',
    u'π',
    u'∫',
    u'ª',
    u'º',
    u'Ω',
    u'æ',
    u'ø',
    u'¿',
    u'¡',
    u'¬',
    u'√',
    u'ƒ',
    u'≈',
    u'∆',
    u'«',
    u'»',
    u'…',
    u'\u00A0',
    u'À',
    u'Ã',
    u'Õ',
    u'Œ',
    u'œ',
    u'–',
    u'—',
    u'“',
    u'”',
    u'‘',
    u'’',
    u'÷',
    u'◊',
    u'ÿ',
    u'Ÿ',
    u'⁄',
    u'€',
    u'‹',
    u'›',
    u'ﬁ',
    u'ﬂ',
    u'‡',
    u'·',
    u'‚',
    u'„',
    u'‰',
    u'Â',
    u'Ê',
    u'Á',
    u'Ë',
    u'È',
    u'Í',
    u'Î',
    u'Ï',
    u'Ì',
    u'Ó',
    u'Ô',
    u'\uF8FF',
    u'Ò',
    u'Ú',
    u'Û',
    u'Ù',
    u'ı',
    u'ˆ',
    u'˜',
    u'¯',
    u'˘',
    u'˙',
    u'˚',
    u'¸',
    u'˝',
    u'˛',
    u'ˇ',
};

std::optional<quint8> macRomanByte(char16_t c)
{
    if (c < 0x80) {
        return static_cast<quint8>(c);
    }
    // The position in the table gives the byte: 'Å' is at index 1, hence 0x81.
    for (size_t i = 0; i < kMacRomanHigh.size(); ++i) {
        if (kMacRomanHigh[i] == c) {
            return static_cast<quint8>(0x80 + i);
        }
    }
    // No value, rather than 0, because 0 is itself the byte of the NUL character.
    return std::nullopt;
}

} // namespace

const QString HotkeySolution::signature = QStringLiteral("swat");

HotkeySolutionDelegate* HotkeySolution::delegate()
{
    return currentDelegate();
}

void HotkeySolution::setDelegate(HotkeySolutionDelegate* delegate)
{
    currentDelegate() = delegate;
}

bool HotkeySolution::registerHotKey()
{
    return registerFixed(popUpHotKeyId, GlobalShortcuts::Key::g.rawValue);
}

bool HotkeySolution::registerSearchBarHotKey()
{
    return registerFixed(searchBarHotKeyId, GlobalShortcuts::Key::p.rawValue);
}

void HotkeySolution::handleDelegate()
{
    if (HotkeySolutionDelegate* d = currentDelegate()) {
        d->didUseGlobalHotKeys();
    }
}

void HotkeySolution::handleSearchBarDelegate()
{
    if (HotkeySolutionDelegate* d = currentDelegate()) {
        d->handleSearchBarDelegate();
    }
}

quint32 HotkeySolution::getCarbonFlagsFromCocoaFlags(Qt::KeyboardModifiers flags)
{
    return static_cast<quint32>(GlobalShortcuts::carbonModifiers(flags));
}

void HotkeySolution::setBackendForTesting(Platform::HotKeyBackend* backend)
{
    testingBackend() = backend;
    if (backend) {
        // backend() returns a testing backend as it is, so the handler has to be attached here or
        // its events would reach nobody.
        backend->setEventHandler(onHotKey);
    }
}

qint64 fourCharCodeValue(const QString& text)
{
    quint64 value = 0;
    for (const QChar c : text) {
        const auto byte = macRomanByte(c.unicode());
        if (!byte) {
            return 0;
        }
        // "swat" has the bytes 73 77 61 74 and gives 0x73776174. From the ninth character on, the
        // oldest bytes drop out at the top; the unsigned type keeps that shift well defined.
        value = (value << 8) + *byte;
    }
    return static_cast<qint64>(value);
}
