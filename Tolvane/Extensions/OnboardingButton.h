#pragma once

#include "Platform/FocusRing.h"

#include <QAbstractButton>
#include <QFont>

#include <functional>

// A borderless text button whose label fills the frame its caller gives it; the title is shown whole
// and centred, never wrapped or cut.
class OnboardingButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    OnboardingButton(const QString& title, bool useFixedWidth, const QFont& font, Action action,
        const QString& toolTip = QString(), QWidget* parent = nullptr);
    // Title-3 text, no tooltip.
    OnboardingButton(
        const QString& title, Action action, const QString& toolTip = QString(), QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // What the button is drawn over, when it is not the window's colour (a band of colour behind
    // it): the ring that shows it has the keyboard stands out from that.
    void setBackdrop(std::function<QColor()> backdrop);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The title's colour: the palette's text colour, fainter while pressed or disabled.
    virtual QColor titleColor() const;

private:
    QString m_title;
    Action m_action;
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    std::function<QColor()> m_backdrop;
};

// The full-width "Done" bar at the foot of a page: 44 points high on a half-transparent black band.
class OnboardingDoneButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 44;

    explicit OnboardingDoneButton(OnboardingButton::Action action, QWidget* parent = nullptr);

    OnboardingButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingButton* m_button = nullptr;
};
