#pragma once

#include "Markdown/Binding.h"
#include "Markdown/PreviewBlocks.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class LocalPageLoader;

// Shows rendered Markdown as the styled preview page: the page is made by MarkdownHtmlHelper and served
// through the local page loader, so only the page's own copyCode script runs and nothing is loaded from
// outside. The page follows the desktop's dark or light appearance, read when the view is made and again
// whenever it changes.
//
// The page holds one element per top-level block of the note, in groups the engine skips while they are
// off screen. A new render replaces only the blocks whose HTML changed, so a keystroke in a long note
// costs the page one block's parsing and the layout of its group, and the reader keeps their place; the
// page looks as one flow of all blocks would. Each block's HTML is parsed on its own, inside its
// element, so nothing a note writes can reach past its block.
class MarkdownWebUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;

    // `isDarkMode` none: the desktop's current appearance.
    MarkdownWebUIView(Binding<double> zoomLevel, Binding<PreviewBlocks> blocks,
        std::optional<bool> isDarkMode = std::nullopt, QWidget* parent = nullptr);

    // Applies the bound zoom (held between 0.25 and 5) and brings the page up to the bound blocks: the
    // changed blocks are replaced, or, after a change of appearance, the page is loaded again.
    void updateFromBindings();

    bool isDarkMode() const { return m_isDarkMode; }
    void setDarkMode(bool dark);
    // The browser view (or, without the engine module, the label that says why nothing shows); none
    // until the view is first shown.
    QWidget* webView() const { return m_webView; }
    LocalPageLoader* loader() const;
    double appliedZoom() const { return m_appliedZoom; }
    // Whether the page is on its way to the bound blocks; false too when no engine could show one.
    bool isLoading() const { return m_isLoading; }
    // Pages loaded so far (a change of blocks alone loads none).
    int pageLoadCount() const { return m_pageLoads; }

    // The page, with the scripts it declares, before any block is put in.
    static QString pageHtml(bool isDarkMode);
    // The script (for the program's own script world) that changes the page's blocks as `patch` says,
    // taking the new ones from `next`; it gives false, changing nothing, unless the page holds
    // `shownCount` blocks.
    static QString patchScript(const PreviewBlocks& next, const PreviewPatch& patch, qsizetype shownCount);

protected:
    void showEvent(QShowEvent* event) override;

signals:
    // The page shows the blocks of the last update (or could not be shown).
    void pageLoaded(bool ok);

private:
    void bringPageUpToDate();
    void sendPatch(quint64 generation, const PreviewBlocks& target, quint64 targetVersion,
        const PreviewPatch& patch, qsizetype shownCount, qsizetype sent);
    void loadPage();
    void finishUpdate(bool ok);

    Binding<double> m_zoomLevel;
    Binding<PreviewBlocks> m_blocks;
    bool m_isDarkMode = false;
    QWidget* m_webView = nullptr;
    QPointer<LocalPageLoader> m_loader;
    // The blocks asked for last, in the colours of m_wantedDark, and their version.
    PreviewBlocks m_wanted;
    bool m_wantedDark = false;
    bool m_hasWanted = false;
    quint64 m_wantedVersion = 0;
    // What the loaded page holds (in the colours of m_pageDark); none while no page is ready.
    std::optional<PreviewBlocks> m_onPage;
    quint64 m_onPageVersion = 0;
    bool m_pageDark = false;
    double m_appliedZoom = 0;
    bool m_isLoading = false;
    quint64 m_generation = 0;
    int m_pageLoads = 0;
};
