/*
 * Helpers shared by the shortcut code: modifier conversion, key descriptions, event monitoring,
 * focus, alerts and texts. Both Carbon conversions and modifierSymbols walk the one table
 * kModifierBits, so an entry changed there changes all three. The descriptions for users build on
 * describeModifiers instead, which takes its names from Qt. LocalEventMonitor ties a registered
 * handler to the lifetime of an object.
 */
#include "GlobalShortcuts/Utilities.h"

#include "Platform/Dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QStringDecoder>
#include <QWidget>

namespace GlobalShortcuts
{
namespace
{

// Must name the same four modifiers as kModifierBits, or an event could carry a flag that has no
// Carbon bit.
constexpr Qt::KeyboardModifiers kShortcutModifiers
    = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

struct ModifierBit {
    Qt::KeyboardModifier flag;
    qint64 carbon;
    const char16_t* symbol;
};

// In the order the symbols are shown.
constexpr ModifierBit kModifierBits[] = {
    { Qt::MetaModifier, kCarbonControl, u"⌃" },
    { Qt::AltModifier, kCarbonOption, u"⌥" },
    { Qt::ShiftModifier, kCarbonShift, u"⇧" },
    { Qt::ControlModifier, kCarbonCommand, u"⌘" },
};

} // namespace

Qt::KeyboardModifiers eventModifiers(const QKeyEvent& event)
{
    return event.modifiers() & kShortcutModifiers;
}

// Asks the platform for the state at this moment, which can be ahead of the last key event Qt
// delivered.
Qt::KeyboardModifiers currentModifiers()
{
    return QGuiApplication::queryKeyboardModifiers() & kShortcutModifiers;
}

// Ctrl+Shift gives kCarbonCommand | kCarbonShift; a keypad flag adds nothing.
qint64 carbonModifiers(Qt::KeyboardModifiers modifiers)
{
    qint64 carbon = 0;
    for (const auto& bit : kModifierBits) {
        if (modifiers.testFlag(bit.flag)) {
            carbon |= bit.carbon;
        }
    }
    return carbon;
}

Qt::KeyboardModifiers modifiersFromCarbon(qint64 carbon)
{
    Qt::KeyboardModifiers modifiers;
    for (const auto& bit : kModifierBits) {
        if (carbon & bit.carbon) {
            modifiers |= bit.flag;
        }
    }
    return modifiers;
}

QString modifierSymbols(Qt::KeyboardModifiers modifiers)
{
    QString text;
    for (const auto& bit : kModifierBits) {
        if (modifiers.testFlag(bit.flag)) {
            text += QString::fromUtf16(bit.symbol);
        }
    }
    return text;
}

QString describeModifiers(Qt::KeyboardModifiers modifiers)
{
    // Qt's own names and order for everything but Meta, which Linux desktops call Super.
    QString text;
    if (modifiers.testFlag(Qt::MetaModifier)) {
        text += QStringLiteral("Super+");
    }
    const Qt::KeyboardModifiers named
        = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (named != Qt::NoModifier) {
        // Qt writes a modifier-only combination as the names followed by "+" and nothing else.
        QString qtNames = QKeySequence(QKeyCombination(named, Qt::Key_A)).toString(QKeySequence::NativeText);
        // The letter A is only a carrier: "Ctrl+Shift+A" loses its last character and leaves
        // "Ctrl+Shift+", ready for the real key.
        qtNames.chop(1);
        text += qtNames;
    }
    return text;
}

// The keypad flag stays with the key, so Qt writes its keypad prefix right before it, after the
// other modifiers. An unknown key or an empty combination gives an empty text.
QString describeKeys(QKeyCombination keys)
{
    if (keys.key() == Qt::Key_unknown || keys.toCombined() == 0) {
        return {};
    }
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers();
    return describeModifiers(modifiers & ~Qt::KeypadModifier)
        + QKeySequence(QKeyCombination(modifiers & Qt::KeypadModifier, keys.key()))
              .toString(QKeySequence::NativeText);
}

// Ctrl+K followed by Ctrl+C reads "Ctrl+K, Ctrl+C".
QString describeKeys(const QKeySequence& keys)
{
    QStringList parts;
    for (int i = 0; i < keys.count(); ++i) {
        parts << describeKeys(keys[i]);
    }
    return parts.join(QStringLiteral(", "));
}

// Qt numbers these keys consecutively, so a range check is enough.
bool isFunctionKey(int qtKey)
{
    return qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35;
}

LocalEventMonitor::LocalEventMonitor(unsigned kinds, Callback callback)
    : m_kinds(kinds)
    , m_callback(std::move(callback))
{
}

LocalEventMonitor::~LocalEventMonitor()
{
    stop();
}

// A token of 0 means not running. Calling this while running registers nothing more, so one
// monitor never has two handlers.
LocalEventMonitor& LocalEventMonitor::start()
{
    if (m_token == 0) {
        // The handler owns a copy of the callback: the callback may stop and destroy this monitor while
        // it runs.
        m_token = Platform::EventMonitor::add(
            m_kinds, [callback = m_callback](const Platform::EventMonitor::Event& event) {
                return callback(event) == EventDisposition::swallow;
            });
    }
    return *this;
}

// Clearing the token makes a second call, such as the one from the destructor, do nothing, and
// lets start() register again.
void LocalEventMonitor::stop()
{
    if (m_token != 0) {
        Platform::EventMonitor::remove(m_token);
        m_token = 0;
    }
}

bool focus(QWidget* view)
{
    if (!view || !view->isVisible()) {
        return false;
    }
    view->setFocus(Qt::OtherFocusReason);
    // The window is asked for the outcome because setFocus can be refused: a disabled widget gives
    // false.
    return view->window()->focusWidget() == view;
}

// Also true when no widget of the window had focus, as the wanted state is already reached.
bool blur(QWidget* view)
{
    if (!view || !view->isVisible()) {
        return false;
    }
    if (QWidget* focused = view->window()->focusWidget()) {
        focused->clearFocus();
    }
    return true;
}

int showModal(QWidget* window, const QString& title, const std::optional<QString>& message,
    QMessageBox::Icon style, const QIcon& icon)
{
    Platform::Dialogs::Alert alert;
    alert.text = title;
    alert.details = message.value_or(QString());
    // Styles other than Critical and Warning, Question and NoIcon among them, become information.
    alert.style = style == QMessageBox::Critical ? Platform::Dialogs::AlertStyle::critical
        : style == QMessageBox::Warning          ? Platform::Dialogs::AlertStyle::warning
                                                 : Platform::Dialogs::AlertStyle::information;
    alert.icon = icon;
    Platform::Dialogs::shared().alert(alert, window);
    return QMessageBox::Ok;
}

// A "%1" comes back as it stands, for the caller to fill with the holder's title.
QString localized(const QString& key)
{
    static const QHash<QString, QString> table {
        { QStringLiteral("record_shortcut"), QStringLiteral("Record Shortcut") },
        { QStringLiteral("press_shortcut"), QStringLiteral("Press Shortcut") },
        { QStringLiteral("keyboard_shortcut_used_by_menu_item"),
            QStringLiteral("This shortcut cannot be used because the menu item “%1” already uses it.") },
        { QStringLiteral("keyboard_shortcut_used_by_shortcut"),
            QStringLiteral(
                "This shortcut cannot be used because the global shortcut “%1” already uses it.") },
        { QStringLiteral("keyboard_shortcut_used_by_system"),
            QStringLiteral("This shortcut cannot be used because another application or the desktop already "
                           "uses it.") },
        { QStringLiteral("keyboard_shortcuts_can_be_changed"),
            QStringLiteral("Shortcuts of the desktop can be changed in its keyboard settings.") },
    };
    return table.value(key, key);
}

std::optional<QString> toString(const QByteArray& data)
{
    // Stateless makes a character cut off at the end an error; otherwise the decoder would hold
    // its bytes back for a next call. The lone byte 0xE2 therefore gives none.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result as a QString is what runs the decoding, so hasError() has to be asked
    // afterwards.
    QString text = decoder.decode(data);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

// Adding both widgets to the layout makes them children of the row, so they are destroyed with it.
// Without a parent, the caller owns the row.
QWidget* formLabel(QWidget* label, QWidget* control, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label, 0, Qt::AlignBaseline);
    layout->addWidget(control, 0, Qt::AlignBaseline);
    return row;
}

} // namespace GlobalShortcuts
