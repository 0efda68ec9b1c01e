#pragma once

#include "ReleaseNotes/ReleaseNotesContent.h"

#include <QWidget>

class LocalPageLoader;

// The release notes as a web page: every build's changes while the hidden features are on, else the
// running build's heading alone, in a dark or light style that follows the desktop's theme. The page
// goes through the program's page loader, so nothing in it runs or loads from outside.
class ReleaseNotesWebView : public QWidget
{
    Q_OBJECT

public:
    explicit ReleaseNotesWebView(double zoomLevel, QWidget* parent = nullptr);

    bool isDarkMode() const { return m_isDarkMode; }
    double zoomLevel() const { return m_zoomLevel; }
    void setZoomLevel(double zoomLevel);
    // The HTML of the page shown last.
    QString shownHtml() const { return m_shownHtml; }
    LocalPageLoader* getWebView() const { return m_loader; }

    // Builds and loads the page in the given style; the hidden-features switch is read now.
    void setupView(bool isDarkMode);
    // The theme changed: the page is loaded again in the style the desktop now wants.
    void modeChanged(bool isDarkMode);

    // The two fragments, each built on first use and then kept.
    QString debugNotesText();
    QString releaseNotesText();

signals:
    void loadFinished(bool ok);

protected:
    void showEvent(QShowEvent* event) override;

private:
    double m_zoomLevel;
    bool m_isDarkMode;
    bool m_loaded = false;
    QList<ReleaseNotesContent::Build> m_builds;
    QString m_debugNotesText;
    QString m_releaseNotesText;
    QString m_shownHtml;
    QWidget* m_view = nullptr;
    LocalPageLoader* m_loader = nullptr;
};
