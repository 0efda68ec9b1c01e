#include "Platform/Tray.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace Platform
{
namespace
{

// How long start-up work waits for a tray that was found but has not drawn the icon yet.
constexpr int kIconShownFallbackMs = 1000;

struct AfterIcon {
    bool shown = false;
    bool watching = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> pending;
};

AfterIcon& afterIcon()
{
    static AfterIcon state;
    return state;
}

} // namespace

void Tray::afterIconShown(QObject* context, std::function<void()> work)
{
    if (afterIcon().shown) {
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
        return;
    }
    afterIcon().pending.emplace_back(context, std::move(work));
}

void Tray::iconShown()
{
    AfterIcon& state = afterIcon();
    if (state.shown) {
        return;
    }
    state.shown = true;
    // Work may ask for more work; that runs queued, after this.
    const auto pending = std::exchange(state.pending, {});
    for (const auto& [context, work] : pending) {
        if (context) {
            work();
        }
    }
}

void Tray::watchFirstDrawing()
{
    AfterIcon& state = afterIcon();
    if (state.shown || state.watching) {
        return;
    }
    state.watching = true;
    // An X11 tray embeds a widget of Qt's that this program paints; a tray that speaks the
    // StatusNotifier protocol draws the icon itself, and there is nothing to wait for.
    if (isAvailable()) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("QSystemTrayIconSys")) {
                m_iconWidget = widget;
            }
        }
    }
    if (!m_iconWidget) {
        QMetaObject::invokeMethod(this, &Tray::iconShown, Qt::QueuedConnection);
        return;
    }
    QTimer::singleShot(kIconShownFallbackMs, this, &Tray::iconShown);
}

Tray::Tray(QObject* parent)
    : QObject(parent)
    , m_icon(new QSystemTrayIcon(this))
{
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
        // The second press of a quick double click comes only as a double click; it still toggles.
        case QSystemTrayIcon::DoubleClick:
            emit leftClicked();
            break;
        case QSystemTrayIcon::Context:
            emit rightClicked();
            break;
        default:
            break;
        }
    });
    // See eventFilter: the icon's own widget is made by Qt, out of reach but for the application.
    QCoreApplication::instance()->installEventFilter(this);
}

bool Tray::eventFilter(QObject* watched, QEvent* event)
{
    // Queued, so that what follows the first drawing comes after it has reached the screen.
    if (event->type() == QEvent::Paint && m_iconWidget && watched == m_iconWidget.data()) {
        m_iconWidget.clear();
        QMetaObject::invokeMethod(this, &Tray::iconShown, Qt::QueuedConnection);
    }
    // Qt turns the second of two quick presses of a button into a double click, and the tray icon it
    // embeds in an X11 tray answers a double click of the left button only: a right click soon after
    // the last one (the menu closed with Esc and asked for again) was lost, and no menu opened.
    if (event->type() == QEvent::MouseButtonDblClick && watched->isWidgetType()
        && watched->objectName() == QLatin1String("QSystemTrayIconSys")
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        emit rightClicked();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool Tray::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void Tray::setIcon(const QIcon& icon)
{
    m_icon->setIcon(icon);
}

void Tray::setToolTip(const QString& text)
{
    m_icon->setToolTip(text);
}

void Tray::setVisible(bool visible)
{
    m_icon->setVisible(visible);
    if (visible) {
        watchFirstDrawing();
    }
}

bool Tray::isVisible() const
{
    return m_icon->isVisible();
}

std::optional<QRect> Tray::iconGeometry() const
{
    const QRect geometry = m_icon->geometry();
    // An icon not embedded yet reports an empty rectangle or one at the desktop's origin.
    if (geometry.isEmpty() || geometry.topLeft() == QPoint(0, 0)) {
        return std::nullopt;
    }
    return geometry;
}

void Tray::popUpMenu(QMenu* menu)
{
    if (menu == nullptr) {
        return;
    }
    const std::optional<QRect> icon = iconGeometry();
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(icon ? icon->center() : cursor);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        menu->popup(cursor);
        return;
    }
    // The tray itself may lie outside the available area (a panel reserves its strip): the whole
    // screen is the bound.
    menu->popup(menuPosition(menu->sizeHint(), icon, cursor, screen->geometry()));
}

QPoint Tray::menuPosition(
    const QSize& size, const std::optional<QRect>& iconGeometry, const QPoint& cursor, const QRect& available)
{
    if (!iconGeometry) {
        return cursor;
    }
    const QRect icon = *iconGeometry;
    int y = icon.y() + icon.height();
    const int roomBelow = available.y() + available.height() - y;
    const int roomAbove = icon.y() - available.y();
    if (size.height() > roomBelow && roomAbove > roomBelow) {
        y = icon.y() - size.height();
    }
    const int x = std::clamp(
        icon.x(), available.x(), std::max(available.x(), available.x() + available.width() - size.width()));
    y = std::clamp(
        y, available.y(), std::max(available.y(), available.y() + available.height() - size.height()));
    return { x, y };
}

} // namespace Platform
