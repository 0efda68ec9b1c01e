#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "UserData/TolvaneSettings.h"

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

    // Writes each present member; absent members leave their setting as it was. A present API key
    // goes to the credential store. The members go into the settings file in one write: when the
    // settings cannot hold them all, none is stored (nor the key). Returns false, with a reason for the
    // user in `error`, when a value could not be kept (no keyring for the API key, the settings file
    // could not be written, or the settings cannot hold the members).
    bool setUserDefaultSettings(const TolvaneSettings& settings, QString* error = nullptr);

private:
    UserDefaultsHelper defaults;
};
