#pragma once

#include <QString>

// The one browser profile every site page and every pop-up window share, so a login made in one
// survives in the others and across restarts (cookies and storage live on disk under the program's
// data directory). The engine module owns it.
//
// Making the profile starts the web engine, which is the single largest cost of the program; it is
// therefore made on first use, when the first page is actually shown, never at launch.
namespace SiteProfile
{

inline constexpr const char* kStorageName = "Tolvane";

// Whether the profile was made (false while the engine module is not even loaded). Answered on the
// program's side (WebView/SiteProfile.cpp), which asks the module only once it is loaded.
bool exists();

} // namespace SiteProfile
