/*
 * Moves an API key found in the settings file into the keyring, and takes it out of the file only
 * after the keyring has accepted it. The settings report an entry to found, which starts the write
 * to the keyring; its answer leads to finish, which removes the entry or reports why it stays.
 */
#include "UserData/ApiKeyMigration.h"

#include "UserData/UserDefaultsHelper.h"

#include "Platform/CredentialStore.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

void ApiKeyMigration::install(Platform::UserDefaults& defaults)
{
    // A child of the settings: it lives exactly as long as what it watches.
    auto* migration = new ApiKeyMigration(defaults);
    defaults.keepOutOfFile(UserDefaultsHelper::searchKeyAccount(),
        [migration](const QVariant& value, const std::optional<QVariant>& before) {
            migration->found(value, before);
        });
}

ApiKeyMigration::ApiKeyMigration(Platform::UserDefaults& defaults)
    : QObject(&defaults)
    , m_defaults(defaults)
{
}

void ApiKeyMigration::found(const QVariant& value, const std::optional<QVariant>& before)
{
    // An entry that is not a string, such as a number, is treated like an empty one.
    const QString secret = value.typeId() == QMetaType::QString ? value.toString() : QString();
    // Reported only when the entry differs from what it was before, so an unchanged useless entry
    // does not fill the log.
    if (secret.isEmpty() && before != value) {
        TOLVANE_REPORT(QStringLiteral("the API key entry in %1 holds no key; it is left in the file")
                           .arg(m_defaults.filePath()));
    }
    // The same key reported again while it is on its way starts no second write.
    if (secret.isEmpty() || m_moving == value) {
        return;
    }
    // Set before the write starts, so that even an immediate answer finds it set and can clear it.
    m_moving = value;
    Platform::CredentialStore::shared().write(UserDefaultsHelper::searchKeyAccount(), secret, this,
        [this, value](const Platform::CredentialResult& result) {
            // Cleared whatever the outcome, so a key the keyring did not take can be tried again
            // when it is next reported.
            m_moving.reset();
            finish(value, result.outcome);
        });
}

void ApiKeyMigration::finish(const QVariant& moved, Platform::CredentialOutcome outcome)
{
    using Platform::CredentialOutcome;
    // Returning here keeps the file's copy, which may be the only one.
    if (outcome != CredentialOutcome::answered) {
        TOLVANE_REPORT(
            QStringLiteral("an API key was found in %1, but %2; it stays in the file until the keyring "
                           "takes it")
                .arg(m_defaults.filePath(),
                    outcome == CredentialOutcome::refused ? QStringLiteral("the keyring refused it")
                                                          : QStringLiteral("no keyring answered")));
        return;
    }
    QString problem;
    // The moved value goes along, so that a different key entered meanwhile is not removed in its
    // place.
    switch (m_defaults.releaseKeptOut(UserDefaultsHelper::searchKeyAccount(), moved, &problem)) {
    case Platform::UserDefaults::Release::removed:
        TOLVANE_REPORT(
            QStringLiteral("moved the API key found in %1 into the Secret Service and removed it from "
                           "the file")
                .arg(m_defaults.filePath()));
        break;
    // The key is now in both places, and the report says so along with the reason.
    case Platform::UserDefaults::Release::notWritten:
        TOLVANE_REPORT(
            QStringLiteral("the API key found in %1 is in the Secret Service now, but the file could not "
                           "be written without it: %2")
                .arg(m_defaults.filePath(), problem));
        break;
    case Platform::UserDefaults::Release::replaced:
        // The file meanwhile holds another key (on its own way to the keyring) or none at all.
        break;
    }
}
