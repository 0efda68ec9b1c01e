#pragma once

#include <QPointer>
#include <QWidget>

class LocalPageLoader;

// A small page that shows a fixed chat-assistant text at one page zoom, dark or light as the desktop
// is, so the font-size tiles show how large the sites' text will be. The page is cut at its frame (no
// scroll bars) and runs no script. When the desktop switches between dark and light, the page is
// written again in the style the desktop now really has.
class ZoomedTextWebView : public QWidget
{
    Q_OBJECT

public:
    explicit ZoomedTextWebView(double zoomLevel, QWidget* parent = nullptr);

    double zoomLevel() const { return m_zoomLevel; }
    bool isDarkMode() const { return m_isDarkMode; }

    // The sample text: plain ASCII without characters HTML treats specially.
    static QString chatText();
    // The whole page in the dark or light style at the given zoom.
    static QString pageHtml(bool isDarkMode, double zoomLevel);

    // The browser view showing the page; null when the engine module is missing, and then the text
    // is drawn directly in the same colours.
    QWidget* pageView() const { return m_view; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupView(bool isDarkMode);

    double m_zoomLevel;
    bool m_isDarkMode = false;
    QPointer<QWidget> m_view;
    LocalPageLoader* m_loader = nullptr;
};
