/*
 * Builds the ordered page list of the first-run guide, each entry pairing a number and texts with
 * a function that makes the page's content widget. One builder serves both the full and the slim
 * list, differing only in the search-bar page, so the shared pages cannot drift apart. The helper
 * picks the list by a flag it read at construction, while the static methods give either list
 * regardless of it.
 */
#include "Onboarding/OnboardingPageHelper.h"

#include "About/AboutUIView.h"
#include "Extensions/AppIconUIView.h"
#include "Appearance/SizePickerUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Extensions/GlobalShortcutsEditUIView.h"
#include "Extensions/RoundedBackground.h"
#include "UserData/UserDefaultsHelper.h"
#include "Onboarding/OnboardingMenuItemsUIView.h"
#include "SearchBar/SearchBarView.h"
#include "About/ShortcutsUIView.h"
#include "UserData/AppearanceWidth.h"

#include <QVBoxLayout>

namespace
{

// Ids come from a running counter, so they start at 1 and stay without gaps in both lists: the
// right-click menu page is 6 with the search bar and 5 without. Pages are numbered by their place
// here, so moving one renumbers those after it.
QList<OnboardingPage> pages(bool withSearchBar)
{
    QList<OnboardingPage> list;
    int id = 0;
    // OnboardingUIView fills its first slot from its own welcomePage(), so this text and icon are
    // not what it shows there. The entry must still come first: it holds that slot's place and
    // gives it a dot, and without it the font-size page would be replaced instead.
    list << OnboardingPage(++id, QStringLiteral("Welcome to Tolvane"),
        QStringLiteral(
            "The feature rich AI menu bar app. \nEnter chat URL then Click \"Next\" to get started. :-)"),
        [] { return new AppIconUIView(IconSize::large, {}, 0); });
    // The picker sets the zoom setting; the page shown in the popover takes it when it is shown again.
    list << OnboardingPage(++id, QStringLiteral("Select Font Size"),
        QStringLiteral("Use shortcuts or Appearance to change later."),
        [] { return new ZoomPickerUIView(nullptr); });
    list << OnboardingPage(++id, QStringLiteral("Select Window Size"),
        QStringLiteral("Use shortcuts or Appearance to change later."),
        [] { return new SizePickerUIView(); });
    if (withSearchBar) {
        list << OnboardingPage(++id, QStringLiteral("Quick Search Bar"),
            QStringLiteral(
                "Spotlight style search bar for quick one line chat prompts. Results can be easily "
                "copied for use later.\n\nEnter api key to get started."),
            [] {
                // Both sizes follow the medium width: if it were 500, the sample would be at least
                // 150 high and the panel 400 wide.
                const double medium = rawValue(AppearanceWidth::medium);
                auto* sample = new QWidget;
                // At least this high, and as high as the bar is at the moment: an answer or the
                // key entry with its message is taller, and all of it shows.
                sample->setMinimumHeight(qRound(medium * 0.3));
                auto* stack = new QVBoxLayout(sample);
                stack->setContentsMargins(0, 0, 0, 0);
                // On a rounded panel in the mid shade.
                auto* frame = new RoundedBackground(
                    [](const QPalette& palette) { return palette.color(QPalette::Mid); }, 8, sample);
                frame->setObjectName(QStringLiteral("SearchBarSample"));
                frame->setFixedWidth(qRound(medium * 0.8));
                auto* inner = new QVBoxLayout(frame);
                inner->setContentsMargins(0, 0, 0, 0);
                inner->addWidget(new SearchBarView(true, frame));
                stack->addWidget(frame, 0, Qt::AlignLeft | Qt::AlignVCenter);
                // The stretch takes the spare height, so the panel stays at the top and keeps the
                // height its search bar asks for.
                stack->addStretch(1);
                return sample;
            });
    }
    list << OnboardingPage(++id, QStringLiteral("Keyboard Shortcuts"), QString(), [] {
        auto* content = new QWidget;
        auto* stack = new QVBoxLayout(content);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(new ShortcutsUIView(nullptr, false, false, false, content), 0, Qt::AlignHCenter);
        stack->addWidget(new GlobalShortcutsEditUIView(content), 0, Qt::AlignHCenter);
        return content;
    });
    list << OnboardingPage(++id, QStringLiteral("Right Click Menu"),
        QStringLiteral("Right Click menu bar icon to see application menu."),
        [] { return new OnboardingMenuItemsUIView(); });
    list << OnboardingPage(++id, QString(), QString(), [] { return new AboutUIView(nullptr, false); });
    return list;
}

} // namespace

OnboardingPageHelper::OnboardingPageHelper()
    : m_isHemingwayEnabled(UserDefaultsHelper().hemingwayEnabled())
{
}

QList<OnboardingPage> OnboardingPageHelper::fullOnboardingPages()
{
    return pages(true);
}

QList<OnboardingPage> OnboardingPageHelper::slimOnboardingPages()
{
    return pages(false);
}

QList<OnboardingPage> OnboardingPageHelper::getOnboardingPages() const
{
    return m_isHemingwayEnabled ? fullOnboardingPages() : slimOnboardingPages();
}

int OnboardingPageHelper::getOnboardingPageCount() const
{
    // Counts the list actually built, so the number follows the flag and pages added above without
    // a constant to keep in step.
    return static_cast<int>(getOnboardingPages().size());
}
