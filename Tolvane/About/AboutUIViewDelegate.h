#pragma once

// What the About panel, the Appearance panel and the shortcut sheet ask of the application's controller.
class AboutUIViewDelegate
{
public:
    virtual ~AboutUIViewDelegate() = default;

    virtual void didEnableDisableEasterEgg() = 0;
    virtual void didClickReleaseNotesButton() = 0;
    virtual void didClickOnboardingButton() = 0;
    // Opens the page that edits the site addresses, the API key and the global shortcuts.
    virtual void didClickEditUrlsButton() = 0;
    virtual void didClickToolbarCheckbox() = 0;
};
