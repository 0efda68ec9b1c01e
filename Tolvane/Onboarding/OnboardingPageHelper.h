#pragma once

#include "Extensions/OnboardingPage.h"

#include <QList>

// The pages of the first-run guide: the full list of seven while the hidden features are on, the slim
// list of six (without the search-bar page) otherwise. The flag is read once, when the helper is made.
class OnboardingPageHelper
{
public:
    OnboardingPageHelper();

    bool isHemingwayEnabled() const { return m_isHemingwayEnabled; }
    QList<OnboardingPage> getOnboardingPages() const;
    int getOnboardingPageCount() const;

    static QList<OnboardingPage> fullOnboardingPages();
    static QList<OnboardingPage> slimOnboardingPages();

private:
    bool m_isHemingwayEnabled;
};
