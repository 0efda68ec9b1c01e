#pragma once

#include "Markdown/Binding.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class LocalPageLoader;

// Shows an HTML fragment (rendered Markdown) as the styled preview page: the page is made by
// MarkdownHtmlHelper and served through the local page loader, so only the page's own copyCode script
// runs and nothing is loaded from outside. The page follows the desktop's dark or light appearance, read
// when the view is made and again whenever it changes. Once a page has loaded, a new fragment replaces
// the page's body in place, so an update is quick and the reader keeps their place.
class MarkdownWebUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;

    // `isDarkMode` none: the desktop's current appearance.
    MarkdownWebUIView(Binding<double> zoomLevel, Binding<QString> markdownState,
        std::optional<bool> isDarkMode = std::nullopt, QWidget* parent = nullptr);

    // Applies the bound zoom (held between 0.25 and 5) and, when the fragment or the appearance changed
    // since the last page, loads the page again.
    void updateFromBindings();

    bool isDarkMode() const { return m_isDarkMode; }
    void setDarkMode(bool dark);
    // The browser view (or, without the engine module, the label that says why nothing shows); none
    // until the view is first shown.
    QWidget* webView() const { return m_webView; }
    LocalPageLoader* loader() const;
    double appliedZoom() const { return m_appliedZoom; }
    // Whether a page is on its way; false too when no engine could show one.
    bool isLoading() const { return m_isLoading; }

    // The whole page for `fragment`, with the scripts it declares.
    static QString pageHtml(const QString& fragment, bool isDarkMode);

protected:
    void showEvent(QShowEvent* event) override;

signals:
    // The page of the last update has finished loading (or could not be shown).
    void pageLoaded(bool ok);

private:
    void replaceBody(const QString& fragment);
    void loadPage(const QString& fragment);

    Binding<double> m_zoomLevel;
    Binding<QString> m_markdownState;
    bool m_isDarkMode = false;
    QWidget* m_webView = nullptr;
    QPointer<LocalPageLoader> m_loader;
    std::optional<QString> m_shownFragment;
    bool m_shownDark = false;
    double m_appliedZoom = 0;
    bool m_isLoading = false;
    // A page has loaded (in the colours of m_pageDark), so a new fragment can replace its body.
    bool m_pageReady = false;
    bool m_pageDark = false;
    quint64 m_generation = 0;
};
