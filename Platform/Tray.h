#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace Platform
{

// The status item: one icon in the desktop's system tray. A left click and a right click arrive
// as separate signals; no menu is attached, the caller pops its menu on demand.
class Tray : public QObject
{
    Q_OBJECT
public:
    explicit Tray(QObject* parent = nullptr);

    static bool isAvailable();

    // Runs `work` on the event loop, in the order asked, once this program's icon was first drawn in
    // the tray: start-up work the icon does not need then never holds up its first drawing. Where
    // this program draws no icon (no tray yet, or a tray that draws the icons itself), right after
    // the icon was asked for; never later than a second after. Work whose context is gone is dropped.
    static void afterIconShown(QObject* context, std::function<void()> work);

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    void setVisible(bool visible);
    bool isVisible() const;

    // Where the icon is on the desktop, when the tray tells (the StatusNotifier trays do not).
    std::optional<QRect> iconGeometry() const;

    // Pops the menu up at the icon, as a click on it would, whether a click or a key asked for it;
    // at the pointer only when the tray does not tell where the icon is.
    void popUpMenu(QMenu* menu);

    // Where a menu of `size` opens: under the icon, its left edge at the icon's (above it when a
    // tray at the bottom leaves more room there), kept inside `available`. Without an icon
    // geometry, at the pointer.
    static QPoint menuPosition(const QSize& size, const std::optional<QRect>& iconGeometry,
        const QPoint& cursor, const QRect& available);

signals:
    void leftClicked();
    void rightClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFirstDrawing();
    static void iconShown();

    QSystemTrayIcon* m_icon;
    QPointer<QObject> m_iconWidget;
};

} // namespace Platform
