#pragma once

#include "Helpers/RawValue.h"

#include <QString>

enum class WebViewSwitchType;

// The rows of the hidden-feature list: the six sites and the search bar's API key.
enum class EasterEggItem {
    chatGPT,
    bard,
    bitBucket,
    gitLab,
    hemingway,
    jira,
    search,
};

template <> const std::vector<EasterEggItem>& allCases<EasterEggItem>();

QString title(EasterEggItem item);
QString keyString(EasterEggItem item);
WebViewSwitchType webViewSwitchType(EasterEggItem item);
// The row's current value, read afresh: a site's address as text. The API key (`search`) is not read
// here, where the caller would wait for the keyring: the empty text; its row asks the keyring itself.
QString url(EasterEggItem item);
// Stores the text unchanged as the site's address; false when the write failed (and for `search`,
// whose key is stored through UserDefaultsHelper::setSearchKey).
bool setUrl(EasterEggItem item, const QString& text);
