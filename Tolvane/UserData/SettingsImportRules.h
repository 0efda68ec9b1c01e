#pragma once

#include "UserData/TolvaneSettings.h"

#include <QString>

#include <optional>

// The checks an imported settings file must pass as a whole before any of it is stored. Only the web
// addresses are judged (http or https with a host); every other value is one the program reads
// whatever it is (a size or zoom no preset has reads as a preset, a group code of any form reads
// leniently, a count or percentage off its picker's list is shown and used as it is, a side bar
// never outgrowing its window), so a file the program exported always imports again. An empty API key
// in a file means "none given".
namespace SettingsImportRules
{

// Why the record must not be stored, or nullopt when it may be.
std::optional<QString> refusal(const TolvaneSettings& settings);

// The record to store: an empty or blank API key is dropped, so it never erases the stored one.
TolvaneSettings prepared(const TolvaneSettings& settings);

// Whether the record carries no setting at all (a file of unknown keys, an empty object).
bool carriesNothing(const TolvaneSettings& settings);

} // namespace SettingsImportRules
