#pragma once

#include <QString>

// An address as it may be kept in the settings: the text as given, less any user name and password.
// Whatever stands between the scheme's "//" and the last "@" before the path is taken as user info
// and removed, whatever characters it holds: a password with a space, "#" or "?" in it is no address
// a strict parser reads, yet it is a password all the same. Any other text (a bare host name, a path,
// no address at all) comes back unchanged.
QString storedAddress(const QString& text);
