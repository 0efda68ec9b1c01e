#pragma once

#include "UserData/TolvaneSettings.h"

// What an imported settings file needs before it is stored. Every value of the right JSON type is
// taken as it is, as the program reads it wherever it comes from (a size or zoom no preset has reads as
// a preset, a group code of any form reads leniently, a count or percentage off its picker's list is
// shown and used as it is, a site address that is no web address is kept but never loaded, as when it
// is typed), so a file the program exported always imports again. Only what the settings cannot hold
// is refused, whole, when it is stored. An empty API key in a file means "none given".
namespace SettingsImportRules
{

// The record to store: an empty or blank API key is dropped, so it never erases the stored one.
TolvaneSettings prepared(const TolvaneSettings& settings);

// Whether the record carries no setting at all (a file of unknown keys, an empty object).
bool carriesNothing(const TolvaneSettings& settings);

} // namespace SettingsImportRules
