#pragma once

namespace Platform::OnDemandLibraries
{

// The system libraries the program loads the first time a feature calls them, not at start: the
// Secret Service library (the API key) and GIO (the desktop picture's settings; the Secret Service
// library stands on it too).
enum class Library { gio, secretService };

// Whether `library` has been asked for yet (loaded, or found missing).
bool isLoaded(Library library);

} // namespace Platform::OnDemandLibraries
