#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPalette>
#include <QVariant>

#include <optional>

class QDBusVariant;

namespace Platform
{

// Whether the desktop wants dark or light. The freedesktop settings portal's colour-scheme answer wins
// when it states a preference; otherwise the application palette's lightness decides. `changed` fires
// once per actual flip, from either source.
class Appearance : public QObject
{
    Q_OBJECT

public:
    static Appearance& shared();
    static void setSharedForTesting(Appearance* appearance);

    static const char* const kPortalService;

    // `portalService` is the bus name of the settings portal; tests give their own stand-in's name.
    explicit Appearance(const QDBusConnection& bus = QDBusConnection::sessionBus(),
        const QString& portalService = QString::fromLatin1(kPortalService), QObject* parent = nullptr);

    bool isDark() const;
    // The portal's stated preference, or nullopt when it has none or no portal answers.
    std::optional<bool> portalPreference() const { return m_portalDark; }

    // Reads the portal's colour-scheme value (1 dark, 2 light, anything else: no preference),
    // unwrapping the nested variants that older and newer portals return.
    static std::optional<bool> darkFromColorScheme(const QVariant& value);
    static bool paletteIsDark(const QPalette& palette);

    // The palette of the program's own widgets on a dark desktop.
    static QPalette darkPalette();

    // From now on the application palette follows the desktop's stated colour scheme, switched
    // live as it changes: the dark palette for dark, the palette the application had before (or
    // the style's own when that was dark) for light. Without a stated scheme the palette is left
    // as the desktop gave it.
    void followWithApplicationPalette();

signals:
    void changed(bool isDark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void readPortal();
    void emitIfChanged();
    void applyApplicationPalette();

    QDBusConnection m_bus;
    QString m_service;
    std::optional<bool> m_portalDark;
    bool m_lastDark = false;
    bool m_followsWithPalette = false;
    QPalette m_lightPalette;
};

} // namespace Platform
