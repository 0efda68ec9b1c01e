#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "Markdown/Binding.h"
#include "Markdown/Engine/MarkdownRenderer.h"
#include "Markdown/MarkDownSaveHelper.h"
#include "Markdown/PreviewBlocks.h"
#include "Markdown/TextEditorController.h"
#include "Platform/Timers.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class MarkdownFooterUIView;
class MarkdownHeaderUIView;
class MarkdownTextUIView;
class MarkdownWebUIView;
class QSplitter;
class QTimer;
class SharedState;

// The notes page: one Markdown document edited as plain text between a tool row above and a tool row
// with the counter below, with a live preview beside the text (the default), below it, or hidden.
//
// It owns the text, the selection, the zoom and the placement; its children hold bindings to them. A
// keystroke goes one way: the editor pane writes the new text and reports it once (textChanged), and
// the page brings up to date what follows the text (the counter, the preview and the auto-save's mark
// of a change), without going back through the children. Any other change is shown by the children
// that show it: the selection by the editor pane, the zoom by the preview, the placement by the header
// row. The text is loaded when the page first appears (unsaved
// text of this run first, then the saved notes, then the default notes text). It is saved on the
// auto-save timer, which runs while the page is shown, whenever the page disappears, and when the
// program ends. With auto-save off the text is only kept in memory for the rest of the run, and written
// when the program ends.
//
// The preview is rendered off the main thread, one render at a time: while one is on its way (from the
// text to the loaded page) further changes wait, and only the newest text is rendered next.
//
// A key typed into a note of many megabytes must not cost the main thread a copy of the note: the
// editor only announces an edit, and the text is made from the editor's document when something asks
// for it (the next render, a save, a tool-row command). In a long note the counter line follows once
// typing pauses.
class MarkdownUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kInitialWebZoom = 0.75;

    MarkdownUIView(SharedState* sharedState, std::function<void()> onCommit,
        std::function<void(const QString&)> onChange, const QString& markdown, QWidget* parent = nullptr);
    ~MarkdownUIView() override;

    // ---- State (what the bindings read and write)
    // Puts the rest of a long paste still going in into the note at once.
    void finishPaste();
    QString markdown() const;
    void setMarkdown(const QString& text);
    TextRange markdownSelection() const { return m_markdownSelection; }
    void setMarkdownSelection(TextRange range);
    bool markdownHasChanged() const { return m_markdownHasChanged; }
    QString html() const { return m_blocks.html(); }
    const PreviewBlocks& previewBlocks() const { return m_blocks; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    double webZoom() const { return m_webZoom; }
    void setWebZoom(double zoom);
    bool isShowingPreviewVertically() const { return m_isShowingPreviewVertically; }
    bool isShowingPreviewHorizontally() const { return m_isShowingPreviewHorizontally; }
    void setShowingPreviewVertically(bool value);
    void setShowingPreviewHorizontally(bool value);
    bool isInitialLaunch() const { return m_isInitialLaunch; }

    // The editor pane's report of a new text: marks it changed, brings the counter up to date and renders
    // the preview again.
    void textChanged(const QString& newValue);
    // A note at least this long (in UTF-16 code units) has its counter line brought up to date only once
    // typing pauses for kLongNoteFooterDelayMs.
    static constexpr qint64 kLongNote = 256 * 1024;
    static constexpr int kLongNoteFooterDelayMs = 300;
    void startAutoSaveTimer();
    void stopAutoSaveTimer();
    // The setting "markdownNotesDefaultText" now.
    QString defaultMarkdown() const;
    // The auto-save interval in seconds: the setting, held at one second or more.
    static int autoSaveIntervalSeconds(const UserDefaultsHelper& defaults);

    // ---- Parts, for the shell and the tests
    TextEditorController* controller() const { return m_controller; }
    MarkdownHeaderUIView* header() const { return m_header; }
    MarkdownTextUIView* markdownTextView() const { return m_textView; }
    MarkdownWebUIView* markdownWebView() const { return m_webView; }
    MarkdownFooterUIView* footer() const { return m_footer; }
    Platform::Timers::Repeating* timer() const { return m_timer.get(); }
    MarkDownSaveHelper* saveHelper() const { return m_saveHelper.get(); }
    // Whether a preview update is on its way, and how many renders have started (tests, benchmark).
    bool isPreviewUpdating() const { return m_renderInFlight; }
    int renderCount() const { return m_renderCount; }

    // The text of this run that no page has written yet (kept when auto-save is off or a write failed).
    static std::optional<QString> unsavedText();
    // Writes that text; what the program runs before it ends.
    static void saveUnsavedText();
    static void forgetUnsavedTextForTesting();

signals:
    // The preview shows the text of the latest render (its page has loaded, or there is no preview).
    void previewUpdated();

private:
    void arrangePreview();
    // The editor's announcement of an edit (the text stays in the editor until asked for).
    void edited();
    void appeared();
    void disappeared();
    void requestRender();
    void startRender();
    void renderFinished(const PreviewBlocks& blocks);
    void previewLoaded();
    void followAppearance(bool dark);

    UserDefaultsHelper m_defaults;
    std::unique_ptr<Platform::Timers::Repeating> m_timer;
    std::unique_ptr<MarkDownSaveHelper> m_saveHelper;
    double m_fontSize;
    double m_webZoom = kInitialWebZoom;
    QPointer<SharedState> m_sharedState;
    std::function<void()> m_onCommit;
    std::function<void(const QString&)> m_onChange;
    std::shared_ptr<const MarkdownRenderer> m_renderer;
    bool m_isShowingPreviewVertically = true;
    bool m_isShowingPreviewHorizontally = false;
    // The text, or, while m_markdownOutdated, the one before the editor's latest edits.
    mutable QString m_markdown;
    mutable bool m_markdownOutdated = false;
    TextRange m_markdownSelection;
    bool m_markdownHasChanged = false;
    PreviewBlocks m_blocks;
    bool m_isInitialLaunch = true;
    TextEditorController* m_controller = nullptr;

    MarkdownHeaderUIView* m_header = nullptr;
    MarkdownTextUIView* m_textView = nullptr;
    MarkdownWebUIView* m_webView = nullptr;
    MarkdownFooterUIView* m_footer = nullptr;
    QSplitter* m_splitter = nullptr;

    QTimer* m_footerTimer = nullptr;
    bool m_renderPending = false;
    bool m_renderInFlight = false;
    bool m_waitingForPage = false;
    int m_renderCount = 0;
};
