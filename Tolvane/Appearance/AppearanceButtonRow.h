#pragma once

#include <QWidget>

#include <functional>

class AboutUIViewDelegate;
class OnboardingButton;

// The foot of the Appearance panel: Release Notes, Onboarding, Shortcuts and Advanced. The first three
// ask the shell through the delegate; Advanced switches the panel to its Advanced page.
class AppearanceButtonRow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int buttonAreaHeight = 44;

    AppearanceButtonRow(
        AboutUIViewDelegate* delegate, std::function<void()> toggleAdvanced, QWidget* parent = nullptr);

    OnboardingButton* releaseNotesButton() const { return m_releaseNotes; }
    OnboardingButton* onboardingButton() const { return m_onboarding; }
    OnboardingButton* shortcutsButton() const { return m_shortcuts; }
    OnboardingButton* advancedButton() const { return m_advanced; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingButton* m_releaseNotes = nullptr;
    OnboardingButton* m_onboarding = nullptr;
    OnboardingButton* m_shortcuts = nullptr;
    OnboardingButton* m_advanced = nullptr;
};
