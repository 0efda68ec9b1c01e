#pragma once

class QWebEngineProfile;

// The module's two browser profiles: the sites' one, kept on disk, and the one generated pages are shown
// in, which keeps nothing.
namespace EngineProfiles
{

// The site profile, made on first use (see SiteProfile.h).
QWebEngineProfile* site();
// Whether the site profile was made (and not yet taken away with the application).
bool siteExists();
// No storage name: an off-the-record profile, nothing of the generated pages reaches the disk.
QWebEngineProfile* local();

} // namespace EngineProfiles
