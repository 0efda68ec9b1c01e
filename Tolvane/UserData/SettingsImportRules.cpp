/*
 * Checks and tidies an imported record on copies, leaving the caller's record untouched.
 */
#include "UserData/SettingsImportRules.h"

namespace SettingsImportRules
{

bool carriesNothing(const TolvaneSettings& settings)
{
    TolvaneSettings record = settings;
    // An empty nested record counts as nothing, yet would compare unequal to an absent one.
    if (record.advancedSettings && *record.advancedSettings == AdvancedTolvaneSettings {}) {
        record.advancedSettings.reset();
    }
    return record == TolvaneSettings {};
}

TolvaneSettings prepared(const TolvaneSettings& settings)
{
    TolvaneSettings result = settings;
    // Trimming serves the test only; a key with text keeps its surrounding spaces.
    if (result.searchKey && result.searchKey->trimmed().isEmpty()) {
        result.searchKey.reset();
    }
    return result;
}

} // namespace SettingsImportRules
