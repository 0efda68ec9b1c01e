#pragma once

#include "About/AboutUIViewDelegate.h"

// An About panel shown with no shell behind it: its buttons lead nowhere, for tests that only look at it.
struct NoAboutShell : AboutUIViewDelegate {
    void didEnableDisableEasterEgg() override { }
    void didClickReleaseNotesButton() override { }
    void didClickOnboardingButton() override { }
    void didClickEditUrlsButton() override { }
    void didClickToolbarCheckbox() override { }
};
