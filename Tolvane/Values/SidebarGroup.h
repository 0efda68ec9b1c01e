#pragma once

#include "Values/WebViewSwitchType.h"

#include <optional>

// A stored side-bar layout: the main page, up to two side bars, and whether the popover goes full
// screen when the group is recalled.
struct SidebarGroup {
    bool isFullScreen = false;
    WebViewSwitchType mainView = WebViewSwitchType::chatgpt;
    std::optional<WebViewSwitchType> sideBar1;
    std::optional<WebViewSwitchType> sideBar2;

    bool operator==(const SidebarGroup&) const = default;
};
