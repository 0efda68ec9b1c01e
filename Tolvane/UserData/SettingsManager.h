#pragma once

#include "Helpers/UserDefaultsHelper.h"
#include "UserData/TolvaneSettings.h"

#include <functional>

class QObject;

// Where the settings record meets the store: reads the current settings into one record for an
// export, and writes an imported record's present members back.
class SettingsManager
{
public:
    SettingsManager();

    // Every member but the side-bar groups that are not set and the API key, which never leaves the
    // credential store through the record.
    TolvaneSettings getUserDefaultSettings() const;
    AdvancedTolvaneSettings getAdvancedSettings() const;

    // Writes each present member but the API key; absent members leave their setting as it was.
    // Returns false, with a reason for the user in `error`, when a value could not be kept (the
    // defaults file could not be written); the other members are still written.
    bool setUserDefaultSettings(const TolvaneSettings& settings, QString* error = nullptr);

    // The same, and a present API key to the credential store, which answers later: `done` is told on
    // `context`'s thread, once the keyring has answered (or its deadline passed), whether everything
    // was kept, with the reasons for the user. Everything but the key is written before this returns.
    using Done = std::function<void(bool stored, const QString& error)>;
    void setUserDefaultSettings(const TolvaneSettings& settings, QObject* context, Done done);

private:
    UserDefaultsHelper defaults;
};
