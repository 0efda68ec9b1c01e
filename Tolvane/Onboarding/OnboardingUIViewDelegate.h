#pragma once

// What the first-run guide tells the application's controller.
class OnboardingUIViewDelegate
{
public:
    virtual ~OnboardingUIViewDelegate() = default;
    // "Done" on the guide's last page.
    virtual void didCompleteOnboarding() = 0;
};
