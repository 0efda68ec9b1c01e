#include "About/EasterEggUrlEditingUIView.h"

#include "About/EasterEggEnabledUIView.h"
#include "Extensions/DebugBorder.h"
#include "Extensions/OnboardingButton.h"
#include "Extensions/GlobalShortcutsEditUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "Extensions/OnboardingPage.h"
#include "About/ShortcutsUIView.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

EasterEggUrlEditingUIView::EasterEggUrlEditingUIView(
    EasterEggUrlEditingUIViewDelegate* delegate, bool isHemingwayEnabled, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_isHemingwayEnabled(isHemingwayEnabled)
{
    setObjectName(QStringLiteral("EasterEggUrlEditingUIView"));
    const int width = qRound(rawValue(AppearanceWidth::medium));
    const int height = qRound(rawValue(AppearanceHeight::medium));
    setMinimumSize(width, height);

    // Clicks on the page itself take the keyboard from any field (see mousePressEvent), and the page
    // holds it while no field should: no recorder or row field gets it by default.
    setFocusPolicy(Qt::ClickFocus);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // The block is centred between two equal spaces; it keeps its full height (the note's second
    // line included), only the spaces give way.
    stack->addStretch(1);

    m_list = new EasterEggEnabledUIView(true, m_isHemingwayEnabled, 0, QString());
    m_list->setMinimumWidth(width / 2);
    // The note names the reload key as the shortcut sheet shows it.
    const QString reloadKeys = ShortcutsUIView::getDisplayString(
        keyEquivalent(QNKeyboardShortcuts::reloadOrigin), category(QNKeyboardShortcuts::reloadOrigin));
    OnboardingPage page(1, title(),
        QStringLiteral("Note: Reload while on page ('%1') to use updated URLs.").arg(reloadKeys),
        [list = m_list] { return list; });
    QWidget* pageView = page.view(this);
    m_title = pageView->findChild<QLabel*>(QStringLiteral("OnboardingPageTitle"));
    stack->addWidget(pageView);

    m_shortcuts = new GlobalShortcutsEditUIView(this);
    stack->addWidget(m_shortcuts, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    stack->addWidget(new OnboardingDoneButton(
        [this] {
            if (m_delegate != nullptr) {
                m_delegate->didClickEasterEggUrlEditingDone();
            }
        },
        this));
    // The outline of the main pages, as the chat and notes pages carry it.
    isDebugBordered(this);
}

QString EasterEggUrlEditingUIView::title() const
{
    return QStringLiteral("Edit Shortcut") + (m_isHemingwayEnabled ? QStringLiteral("s & URLs") : QString());
}

void EasterEggUrlEditingUIView::setHemingwayEnabled(bool enabled)
{
    m_isHemingwayEnabled = enabled;
    if (m_title != nullptr) {
        m_title->setText(title());
    }
    m_list->setHemingwayEnabled(enabled);
}

void EasterEggUrlEditingUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // No field takes the keyboard on arrival. Clearing the focus is not enough: a window that is
    // activated with no focused widget hands the keyboard to its first field, the pop-up recorder,
    // which would then record the next key combination as the global hot key. The page keeps it.
    setFocus(Qt::OtherFocusReason);
    // A switch made while the page was away shows now.
    setHemingwayEnabled(UserDefaultsHelper().hemingwayEnabled());
}

void EasterEggUrlEditingUIView::mousePressEvent(QMouseEvent* event)
{
    // A click on the page itself ends typing in an open row without storing its text.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}
