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
// Stores a new address for a site unchanged (no trimming, no check); for `search` stores the text as
// the API key in the credential store; other kinds store nothing. False only when the write failed
// (for the API key: no keyring answered).
bool setUrl(WebViewSwitchType kind, const QString& url);
// The setting that holds the kind's address (chatUrl for every kind that is no site).
UserDefault getUserDefault(WebViewSwitchType kind);

// The row's current value, read afresh: a site's address as text, or the stored API key (a secret:
// callers show it masked and never log it); for `search` with no key stored, the empty text.
QString url(EasterEggItem item);
// Stores the text unchanged as the site's address or as the API key; false when the write failed.
bool setUrl(EasterEggItem item, const QString& text);
