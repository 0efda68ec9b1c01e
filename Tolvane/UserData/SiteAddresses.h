#pragma once

// The stored addresses of the sites and the search bar's API key, read and written through the
// settings accessor on behalf of the site kinds and the hidden-feature rows.

#include "UserData/UserDefault.h"
#include "Values/EasterEggItem.h"
#include "Values/WebViewSwitchType.h"

#include <QString>
#include <QUrl>

// The address to load now: a site's stored address, or the built-in one when none is stored, it is
// empty, or it is not an http(s) address with a host. Never empty.
QUrl getUrl(WebViewSwitchType kind);
// Stores a new address for a site as given (no trimming, no check), less any user name and password
// (storedAddress); other kinds store nothing. False
// when the write failed, and for `search`: its text is the API key, which goes to the keyring through
// UserDefaultsHelper::setSearchKey and is told later.
bool setUrl(WebViewSwitchType kind, const QString& url);
// The setting that holds the kind's address (chatUrl for every kind that is no site).
UserDefault getUserDefault(WebViewSwitchType kind);

// The row's current value, read afresh: a site's address as text. The API key (`search`) is not read
// here, where the caller would wait for the keyring: the empty text; its row asks the keyring itself.
QString url(EasterEggItem item);
// Stores the text as the site's address, as setUrl(WebViewSwitchType) does; false when the write failed (and
// for `search`, whose key is stored through UserDefaultsHelper::setSearchKey).
bool setUrl(EasterEggItem item, const QString& text);
