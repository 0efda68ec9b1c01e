#include "Platform/Tray.h"

#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

namespace Platform
{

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
    if (menu) {
        menu->popup(QCursor::pos());
    }
}

} // namespace Platform
