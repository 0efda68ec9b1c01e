#pragma once

// The two global commands, whichever hot key fires them.
class HotkeySolutionDelegate
{
public:
    virtual ~HotkeySolutionDelegate() = default;

    // Toggles the popover.
    virtual void didUseGlobalHotKeys() = 0;
    // Opens the search panel, or closes it when it is open.
    virtual void handleSearchBarDelegate() = 0;
};
