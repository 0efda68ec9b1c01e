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
// The row's current value, read afresh: a site's address as text, or the stored API key (a secret:
// callers show it masked and never log it); for `search` with no key stored, the empty text.
QString url(EasterEggItem item);
// Stores the text unchanged as the site's address or as the API key; false when the write failed.
bool setUrl(EasterEggItem item, const QString& text);
