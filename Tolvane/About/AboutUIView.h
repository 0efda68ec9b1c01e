#pragma once

#include <QWidget>

class AboutUIViewDelegate;
class AppIconUIView;
class EasterEggEnabledUIView;
class FittingScrollArea;
class QFrame;
class QPushButton;

// The About panel: the application icon, the version and a short credit. Shown by the application
// (with a delegate) it adds the settings import and export, the list of site addresses, a link to the
// page that edits them, and buttons for the release notes and the onboarding. The icon is the
// hidden-features switch: every seventh click turns them on or off and stores the result.
//
// With the hidden features on, the list of seven sites makes the panel tall. The panel keeps within
// the height its screen leaves: the list sits in a scroll area that gives up height first (never
// below a couple of rows), so the edit link and the buttons under it always stay in view.
class AboutUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 268;
    // The list never shrinks below this, however short the screen: most of a row and the scroll bar's
    // arrows, little enough that on a 1024x600 screen the buttons under the list stay on it.
    static constexpr int minimumListHeight = 40;

    AboutUIView(AboutUIViewDelegate* delegate, bool isHemingwayEnabled, QWidget* parent = nullptr);

    bool isHemingwayEnabled() const { return m_isHemingwayEnabled; }
    // Flips the hidden features, stores them and tells the delegate.
    void easterEggAction();

    // Keeps the whole panel within `height` pixels by letting the list scroll; the list takes its
    // full height whenever that fits. Done on every showing for the panel's own screen.
    void fitInto(int height);

    static QString versionText();
    static QString creditText();

    AppIconUIView* icon() const { return m_icon; }
    EasterEggEnabledUIView* list() const { return m_list; }
    FittingScrollArea* listArea() const { return m_listArea; }
    QPushButton* editLink() const { return m_editLink; }
    QPushButton* releaseNotesButton() const { return m_releaseNotes; }
    QPushButton* onboardingButton() const { return m_onboarding; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // The shades taken from the panel's palette: again whenever the desktop's scheme changes.
    void applyColors();

    AboutUIViewDelegate* m_delegate;
    bool m_isHemingwayEnabled;
    AppIconUIView* m_icon = nullptr;
    FittingScrollArea* m_listArea = nullptr;
    EasterEggEnabledUIView* m_list = nullptr;
    QPushButton* m_editLink = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* m_releaseNotes = nullptr;
    QPushButton* m_onboarding = nullptr;
    QFrame* m_line = nullptr;
};
