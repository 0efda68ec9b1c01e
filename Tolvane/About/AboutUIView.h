#pragma once

#include <QWidget>

class AboutUIViewDelegate;
class AppIconUIView;
class EasterEggEnabledUIView;
class QPushButton;
class QVBoxLayout;

// The About panel: the application icon, the version and a short credit. Shown by the application
// (with a delegate) it adds the settings import and export, the list of site addresses, a link to the
// page that edits them, and buttons for the release notes and the onboarding. The icon is the
// hidden-features switch: every seventh click turns them on or off and stores the result.
class AboutUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 268;

    AboutUIView(AboutUIViewDelegate* delegate, bool isHemingwayEnabled, QWidget* parent = nullptr);

    bool isHemingwayEnabled() const { return m_isHemingwayEnabled; }
    // Flips the hidden features, stores them and tells the delegate.
    void easterEggAction();

    static QString versionText();
    static QString creditText();

    AppIconUIView* icon() const { return m_icon; }
    EasterEggEnabledUIView* list() const { return m_list; }
    QPushButton* editLink() const { return m_editLink; }
    QPushButton* releaseNotesButton() const { return m_releaseNotes; }
    QPushButton* onboardingButton() const { return m_onboarding; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    AboutUIViewDelegate* m_delegate;
    bool m_isHemingwayEnabled;
    AppIconUIView* m_icon = nullptr;
    EasterEggEnabledUIView* m_list = nullptr;
    QPushButton* m_editLink = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* m_releaseNotes = nullptr;
    QPushButton* m_onboarding = nullptr;
};
