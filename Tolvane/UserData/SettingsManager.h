#pragma once

#include "UserData/UserDefaultsHelper.h"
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

    // Writes each present member but the API key; absent members leave their setting as it was. The
    // members go into the settings file in one write: when the settings cannot hold them all, none is
    // stored. Returns false, with a reason for the user in `error`, when a value could not be kept (the
    // settings file could not be written, or the settings cannot hold the members).
    bool setUserDefaultSettings(const TolvaneSettings& settings, QString* error = nullptr);

    // The same, and a present API key to the credential store, which answers later: `done` is told on
    // `context`'s thread, once the keyring has answered (or its deadline passed), whether everything
    // was kept, with the reasons for the user. Everything but the key is written before this returns;
    // members the settings cannot hold are refused whole, and then the key is not taken either: false.
    using Done = std::function<void(bool stored, const QString& error)>;
    bool setUserDefaultSettings(const TolvaneSettings& settings, QObject* context, Done done);

private:
    UserDefaultsHelper defaults;
};
