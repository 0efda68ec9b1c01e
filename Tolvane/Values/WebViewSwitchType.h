#pragma once

#include "Values/RawValue.h"

#include <QString>

#include <optional>

enum class EasterEggItem;

// Everything the popover can show. The raw integers are stored (last visible kind, side-bar group
// codes) and must never change. Kinds 0 to 5 are the hosted sites.
enum class WebViewSwitchType {
    chatgpt = 0,
    bard = 1,
    bitbucket = 2,
    gitlab = 3,
    hemingway = 4,
    jira = 5,
    markdown = 6,
    onboarding = 7,
    releaseNotes = 8,
    editUrls = 9,
    search = 10,
};

template <> struct RawValueTraits<WebViewSwitchType> {
    using Raw = int;
    using Result = std::optional<WebViewSwitchType>;
};

int rawValue(WebViewSwitchType kind);
// The kind with that raw value; none outside 0 to 10.
template <> std::optional<WebViewSwitchType> fromRawValue<WebViewSwitchType>(const int& raw);
template <> const std::vector<WebViewSwitchType>& allCases<WebViewSwitchType>();

bool isSite(WebViewSwitchType kind);

// Display name, used to label kinds in pickers.
QString viewName(WebViewSwitchType kind);
// The built-in address of the kind (for onboarding the prompt text "Enter Url", not an address).
QString defaultUrlString(WebViewSwitchType kind);
// The hidden-feature row of the kind (chatGPT for every kind that is no site).
EasterEggItem getEasterEgg(WebViewSwitchType kind);
