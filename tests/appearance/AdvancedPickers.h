#pragma once

// The Advanced sections that hold pickers, and each of their pickers made on a section of its own.
#include "Advanced/AdvancedMarkdownUIView.h"
#include "Advanced/AdvancedSearchBarUIView.h"
#include "Advanced/AdvancedSideBarUIView.h"
#include "Extensions/AppearancePicker.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace AdvancedPickers
{

struct Section {
    const char* name;
    std::function<QWidget*()> make;
};

inline const Section sections[] = {
    { "side bar sizes", [] { return new AdvancedSideBarUIView(); } },
    { "search bar history", [] { return new AdvancedSearchBarUIView(); } },
    { "notes auto-save", [] { return new AdvancedMarkdownUIView(); } },
};

// Makes the section into `page`, which keeps it, and hands back one of its pickers.
using Maker = std::function<AppearancePicker*(std::unique_ptr<QWidget>&)>;

inline Maker sideBar(size_t index)
{
    return [index](std::unique_ptr<QWidget>& page) {
        auto* section = new AdvancedSideBarUIView();
        page.reset(section);
        return section->pickers()[index];
    };
}

inline AppearancePicker* history(std::unique_ptr<QWidget>& page)
{
    auto* section = new AdvancedSearchBarUIView();
    page.reset(section);
    return section->historyPicker();
}

inline AppearancePicker* interval(std::unique_ptr<QWidget>& page)
{
    auto* section = new AdvancedMarkdownUIView();
    page.reset(section);
    return section->intervalPicker();
}

} // namespace AdvancedPickers
