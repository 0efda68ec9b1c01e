#pragma once

#include "UserData/TolvaneSettings.h"

#include <QString>

#include <optional>

// The checks an imported settings file must pass as a whole before any of it is stored: web addresses
// are http or https with a host, popover sizes are presets the program knows, the zoom lies in 0.25 to
// 5.0, counts and percentages lie in the ranges their pickers offer, and side-bar group codes describe
// groups the group editor could have made. An empty API key in a file means "none given".
namespace SettingsImportRules
{

inline constexpr double kMinZoom = 0.25;
inline constexpr double kMaxZoom = 5.0;

// Why the record must not be stored, or nullopt when it may be.
std::optional<QString> refusal(const TolvaneSettings& settings);

// The record to store: an empty or blank API key is dropped, so it never erases the stored one.
TolvaneSettings prepared(const TolvaneSettings& settings);

// Whether the record carries no setting at all (a file of unknown keys, an empty object).
bool carriesNothing(const TolvaneSettings& settings);

// Whether a four-character group code is one the group editor makes.
bool isValidGroupCode(const QString& code);

} // namespace SettingsImportRules
