#pragma once

#include <QString>

// An address as it may be kept in the settings: the text as given, less any user name and password.
// The user info is found as a browser finds it, so that no form a browser would send a password in
// keeps one: control characters and spaces at either end and tabs and line breaks anywhere are
// skipped, and after "http:", "https:", "ws:", "wss:" or "ftp:" any number of "/" or "\" (none
// included) lead to the host; the host part ends at the first "/", "\", "?" or "#", and everything
// in it up to its last "@" is user info, whatever characters it holds. Only that stretch is taken
// out: the rest stays exactly as given. A "?" or "#" in a password, which makes the address one no
// browser loads, does not shield it either. Any other text (a bare host name, a path, no address
// at all) comes back unchanged.
QString storedAddress(const QString& text);
