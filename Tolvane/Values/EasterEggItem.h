#pragma once

#include "Values/RawValue.h"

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
