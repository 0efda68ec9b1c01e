#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

namespace Platform
{
class UserDefaults;
enum class CredentialOutcome;
} // namespace Platform

// Moves an API key found in the settings file (written by hand or by an older version) into the
// Secret Service, where alone it belongs. The settings never read it as a setting and never store
// one; the key stays in the file until a Secret Service has taken it (asked in the background, since
// a keyring may answer late or never), and is then removed from the file.
class ApiKeyMigration : public QObject
{
    Q_OBJECT

public:
    // Watches `defaults` for as long as it lives: the key already read from its file, and any key an
    // edit of the file brings in later.
    static void install(Platform::UserDefaults& defaults);

private:
    explicit ApiKeyMigration(Platform::UserDefaults& defaults);
    void found(const QVariant& value, const std::optional<QVariant>& before);
    void finish(const QVariant& moved, Platform::CredentialOutcome outcome);

    Platform::UserDefaults& m_defaults;
    // The key on its way to the Secret Service.
    std::optional<QVariant> m_moving;
};
