/*
 * Supplies the fixed data behind each row of the hidden-feature list: its order, label, shortcut
 * text and the view it stands for. Callers can walk the rows through allCases and pass each one to
 * the three lookups, which depend only on their argument. The switches have no default branch, so
 * a compiler that warns about unhandled cases points at each one when a row is added; the list in
 * allCases gets no such check.
 */
#include "Values/EasterEggItem.h"

#include "GlobalShortcuts/Utilities.h"
#include "Values/WebViewSwitchType.h"

// Kept in declaration order by hand. A case left out here still works in the lookups but is
// missing from every walk over the rows.
template <> const std::vector<EasterEggItem>& allCases<EasterEggItem>()
{
    static const std::vector<EasterEggItem> cases
        = { EasterEggItem::chatGPT, EasterEggItem::bard, EasterEggItem::bitBucket, EasterEggItem::gitLab,
              EasterEggItem::hemingway, EasterEggItem::jira, EasterEggItem::search };
    return cases;
}

QString title(EasterEggItem item)
{
    switch (item) {
    case EasterEggItem::chatGPT:
        return QStringLiteral("AI");
    case EasterEggItem::bard:
        return QStringLiteral("Bard");
    case EasterEggItem::bitBucket:
        return QStringLiteral("BitBucket");
    case EasterEggItem::gitLab:
        return QStringLiteral("GitLab");
    case EasterEggItem::hemingway:
        return QStringLiteral("Hemingway");
    case EasterEggItem::jira:
        return QStringLiteral("Jira");
    case EasterEggItem::search:
        return QStringLiteral("Search Bar (ApiKey)");
    }
    return {};
}

// The keys are written out here, not looked up, so a shortcut changed elsewhere does not change
// this text. Qt's ControlModifier means the Command key on macOS by default. The search row alone
// adds Shift.
QString keyString(EasterEggItem item)
{
    switch (item) {
    case EasterEggItem::chatGPT:
        return GlobalShortcuts::describeKeys(QKeyCombination(Qt::ControlModifier, Qt::Key_T));
    case EasterEggItem::bard:
        return GlobalShortcuts::describeKeys(QKeyCombination(Qt::ControlModifier, Qt::Key_D));
    case EasterEggItem::bitBucket:
        return GlobalShortcuts::describeKeys(QKeyCombination(Qt::ControlModifier, Qt::Key_B));
    case EasterEggItem::gitLab:
        return GlobalShortcuts::describeKeys(QKeyCombination(Qt::ControlModifier, Qt::Key_G));
    case EasterEggItem::hemingway:
        return GlobalShortcuts::describeKeys(QKeyCombination(Qt::ControlModifier, Qt::Key_H));
    case EasterEggItem::jira:
        return GlobalShortcuts::describeKeys(QKeyCombination(Qt::ControlModifier, Qt::Key_J));
    case EasterEggItem::search:
        return GlobalShortcuts::describeKeys(
            QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_P));
    }
    return {};
}

WebViewSwitchType webViewSwitchType(EasterEggItem item)
{
    switch (item) {
    case EasterEggItem::chatGPT:
        return WebViewSwitchType::chatgpt;
    case EasterEggItem::bard:
        return WebViewSwitchType::bard;
    case EasterEggItem::bitBucket:
        return WebViewSwitchType::bitbucket;
    case EasterEggItem::gitLab:
        return WebViewSwitchType::gitlab;
    case EasterEggItem::hemingway:
        return WebViewSwitchType::hemingway;
    case EasterEggItem::jira:
        return WebViewSwitchType::jira;
    case EasterEggItem::search:
        return WebViewSwitchType::search;
    }
    // Reached only by a value outside the enumeration; the result must name some view, so there is
    // no empty answer as in the two text lookups.
    return WebViewSwitchType::chatgpt;
}
