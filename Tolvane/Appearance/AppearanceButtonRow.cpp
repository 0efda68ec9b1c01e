#include "Appearance/AppearanceButtonRow.h"

#include "About/AboutUIViewDelegate.h"
#include "Extensions/OnboardingButton.h"

#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

using Platform::Style::SystemColor;

namespace
{

// A button on a half-transparent band of its colour.
class TintedButton : public OnboardingButton
{
public:
    TintedButton(const QString& title, const QFont& font, Action action, const QString& toolTip,
        std::function<QColor()> color, QWidget* parent)
        : OnboardingButton(title, false, font, std::move(action), toolTip, parent)
        , m_color(std::move(color))
    {
        setFixedHeight(AppearanceButtonRow::buttonAreaHeight);
        setBackdrop([this] { return band(); });
    }

    QSize sizeHint() const override { return OnboardingButton::sizeHint() + QSize(24, 0); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter painter(this);
            painter.fillRect(rect(), band());
        }
        OnboardingButton::paintEvent(event);
    }
    // The title in the shade of the text colour that reads on the band.
    QColor titleColor() const override
    {
        return Platform::Style::readableOn(OnboardingButton::titleColor(), band(), kTitleContrast);
    }

private:
    // A bold title on a coloured band loses more of its colour to smoothing than body text.
    static constexpr qreal kTitleContrast = Platform::Style::textContrast + 1.0;

    // The band as it shows over the panel: half transparent, or more opaque where a mid-tone (black
    // at half over a light panel is grey) would leave no shade of text readable on it.
    QColor band() const
    {
        const QColor panel = palette().color(QPalette::Window);
        QColor shown;
        for (qreal alpha = 0.5; alpha <= 1.0; alpha += 0.05) {
            shown = Platform::Style::composited(Platform::Style::withAlpha(m_color(), alpha), panel);
            if (std::max(Platform::Style::contrastRatio(shown, Qt::black),
                    Platform::Style::contrastRatio(shown, Qt::white))
                >= kTitleContrast) {
                break;
            }
        }
        return shown;
    }

public:
private:
    std::function<QColor()> m_color;
};

} // namespace

AppearanceButtonRow::AppearanceButtonRow(
    AboutUIViewDelegate* delegate, std::function<void()> toggleAdvanced, QWidget* parent)
    : QWidget(parent)
{
    QFont font = Platform::Style::font(Platform::Style::TextStyle::headline, this->font());
    font.setWeight(QFont::Normal);
    const auto system
        = [](SystemColor which) { return [which] { return Platform::Style::systemColor(which); }; };
    m_releaseNotes = new TintedButton(
        QStringLiteral("Release Notes"), font, [delegate] { delegate->didClickReleaseNotesButton(); },
        QStringLiteral("View application release notes."), system(SystemColor::blue), this);
    m_onboarding = new TintedButton(
        QStringLiteral("Onboarding"), font, [delegate] { delegate->didClickOnboardingButton(); },
        QStringLiteral("Restart the application onboarding flow."), system(SystemColor::orange), this);
    m_shortcuts = new TintedButton(
        QStringLiteral("Shortcuts"), font, [delegate] { delegate->didClickEditUrlsButton(); },
        QStringLiteral("View and edit application global shortcuts and website URLs."),
        system(SystemColor::green), this);
    m_advanced = new TintedButton(
        QStringLiteral("Advanced"), font, std::move(toggleAdvanced),
        QStringLiteral("Edit nit-picky application settings."), [] { return QColor(Qt::black); }, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 1, 0, 0); // the rule across the top
    row->setSpacing(0);
    row->addWidget(m_releaseNotes);
    row->addStretch(1);
    row->addWidget(m_onboarding);
    row->addStretch(1);
    row->addWidget(m_shortcuts);
    row->addWidget(m_advanced);
    setMinimumHeight(buttonAreaHeight + 1);
}

void AppearanceButtonRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect().adjusted(0, 1, 0, 0),
        Platform::Style::withAlpha(
            Platform::Style::color(Platform::Style::SemanticColor::secondaryLabel, colors), 0.2));
    painter.fillRect(
        QRect(0, 0, width(), 1), Platform::Style::color(Platform::Style::SemanticColor::separator, colors));
}
