/*
 * Moves a settings record between memory and the stored defaults, using the field tables in
 * SettingsFields to pair each record member with its stored key. Reading walks both tables and
 * fills a record. Writing gathers the present members into a list and hands it to the helper as
 * one batch. The asynchronous overload runs that batch first and touches the keyring only if the
 * store did not refuse it, so a refused import leaves the API key alone as well.
 */
#include "UserData/SettingsManager.h"

#include "UserData/SettingsFields.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <type_traits>

SettingsManager::SettingsManager() = default;

namespace
{

// A field's setting as the store gives it.
template <typename Field> auto readStored(const UserDefaultsHelper& defaults, const Field& field)
{
    using Value = typename Field::Value;
    // A field that names an accessor is read through it, so the record shows what the accessor
    // returns, with its defaults and rounding, and not the raw stored value.
    if (field.read) {
        return std::optional<Value>((defaults.*field.read)());
    }
    // The branches are chosen at compile time because only the one matching Value yields the right
    // optional type; with a plain if, the others would have to compile too.
    if constexpr (std::is_same_v<Value, bool>) {
        return std::optional<Value>(defaults.getBool(field.stored));
    } else if constexpr (std::is_same_v<Value, qint64>) {
        return std::optional<Value>(defaults.getInt(field.stored));
    } else if constexpr (std::is_same_v<Value, double>) {
        // getCGFloat gives storedDefault for a stored 0 as well as for a missing value, so the
        // record never shows which of the two it was.
        return std::optional<Value>(defaults.getCGFloat(field.stored, field.storedDefault));
    } else {
        const QString text = defaults.getString(field.stored);
        // A side-bar group that is not set is absent, not an empty code.
        return field.role == SettingsFieldRole::group && text.isEmpty() ? std::nullopt
                                                                        : std::optional<Value>(text);
    }
}

} // namespace

TolvaneSettings SettingsManager::getUserDefaultSettings() const
{
    TolvaneSettings settings;
    SettingsFields::forEach(SettingsFields::topLevel(), [&](const auto& field) {
        // The API key never leaves the credential store through the record.
        if (field.role != SettingsFieldRole::importOnly) {
            settings.*field.member = readStored(defaults, field);
        }
    });
    // This member is always present in the result, even when no advanced setting was ever changed.
    settings.advancedSettings = getAdvancedSettings();
    return settings;
}

AdvancedTolvaneSettings SettingsManager::getAdvancedSettings() const
{
    AdvancedTolvaneSettings advanced;
    // No role is checked here, so a field that must stay out of an export cannot simply be added
    // to the advanced table.
    SettingsFields::forEach(SettingsFields::advanced(),
        [&](const auto& field) { advanced.*field.member = readStored(defaults, field); });
    return advanced;
}

bool SettingsManager::setUserDefaultSettings(const TolvaneSettings& settings, QString* error)
{
    // Every present member goes into one write, so the settings file takes all of them or none.
    QList<std::pair<UserDefault, QVariant>> values;
    // fromValue keeps the member's own type. The helper depends on that: it strips user names and
    // passwords from addresses only when the variant holds a QString.
    const auto add = [&values](const auto& field, const auto& value) {
        // The API key goes to the credential store, never into the settings.
        if (value && field.role != SettingsFieldRole::importOnly) {
            values.append({ field.stored, QVariant::fromValue(*value) });
        }
    };
    SettingsFields::forEach(
        SettingsFields::topLevel(), [&](const auto& field) { add(field, settings.*field.member); });
    if (const auto& advanced = settings.advancedSettings) {
        // The unary star binds tighter than the member access, so this dereferences the optional
        // first and then picks the member.
        SettingsFields::forEach(
            SettingsFields::advanced(), [&](const auto& field) { add(field, *advanced.*field.member); });
    }
    QString problem;
    // A record without storable members counts as kept and makes no write. The refusal flag is
    // then not consulted, as it would describe some earlier write.
    const bool settingsKept = values.isEmpty() || defaults.setAll(values, &problem);
    if (!settingsKept && defaults.lastWriteRefused()) {
        // What the settings cannot hold is refused whole.
        if (error) {
            *error = QStringLiteral("Nothing was imported: %1.").arg(problem);
        }
        return false;
    }
    if (settingsKept) {
        return true;
    }
    // Both failures return false, but here the values are in effect for this run. A caller that
    // must tell them apart asks lastWriteRefused before another write, as the overload below does.
    if (error) {
        *error
            = QStringLiteral("The settings apply now but could not be saved, so they last only until Tolvane "
                             "quits: %1.")
                  .arg(problem);
    }
    return false;
}

bool SettingsManager::setUserDefaultSettings(const TolvaneSettings& settings, QObject* context, Done done)
{
    QString error;
    const bool stored = setUserDefaultSettings(settings, &error);
    // Refused whole: not even the key is taken.
    const bool refused = !stored && defaults.lastWriteRefused();
    if (!settings.searchKey || refused) {
        // The zero timer runs done from the event loop, after this call has returned, so callers
        // see the same order with or without a key. Qt drops the call if context is destroyed
        // first.
        QTimer::singleShot(0, context, [done = std::move(done), stored, error] { done(stored, error); });
        // A failed save to disk still returns true here and reaches the user through done; false
        // means the record was refused.
        return !refused;
    }
    // The lambda holds copies of stored and error, because this function's locals are gone by the
    // time the keyring answers.
    UserDefaultsHelper::setSearchKey(*settings.searchKey, context,
        [done = std::move(done), stored, error](const Platform::CredentialResult& result) {
            // The key is settled, so the outcome of the settings write alone decides; done can
            // still be told false here.
            if (result.answered()) {
                done(stored, error);
                return;
            }
            // The key's failure comes first and the settings' reason, if there is one, follows
            // after a space, so one message covers both.
            QStringList reasons;
            reasons << (result.outcome == Platform::CredentialOutcome::refused
                    ? QStringLiteral(
                        "The API key could not be saved: the keyring refused it (it may be locked).")
                    : QStringLiteral("The API key could not be saved: no keyring answered."));
            if (!error.isEmpty()) {
                reasons << error;
            }
            done(false, reasons.join(QLatin1Char(' ')));
        });
    return true;
}
