#pragma once

#include <QPointer>
#include <QWidget>

class FindTextBarUIView;
class QVBoxLayout;
class ReleaseNotesWebView;
class ScriptingHelper;
class SharedState;

// What the release-notes page asks of the application's controller.
class ReleaseNotesUIViewDelegate
{
public:
    virtual ~ReleaseNotesUIViewDelegate() = default;
    virtual void didClickReleaseNotesDone() = 0;
};

// The release-notes page of the popover: the rendered notes, a find bar above them while the shared
// find flag is on, and a full-width "Done" bar below them.
class ReleaseNotesUIView : public QWidget
{
    Q_OBJECT

public:
    ReleaseNotesUIView(
        ReleaseNotesUIViewDelegate* delegate, SharedState* sharedState, QWidget* parent = nullptr);

    ReleaseNotesWebView* notesView() const { return m_notesView; }
    FindTextBarUIView* findBar() const { return m_findBar; }
    ScriptingHelper* scripting() const { return m_scripting; }
    bool isPrevNextButtonDisabled() const { return m_isPrevNextButtonDisabled; }
    bool isNotFoundTextHidden() const { return m_isNotFoundTextHidden; }
    QString text() const { return m_text; }

    // The find bar's handlers.
    void searchFieldDidStartSearching();
    void textChanged(const QString& text);
    void doneClicked();

private:
    void showFindBar(bool shown);

    ReleaseNotesUIViewDelegate* m_delegate;
    QPointer<SharedState> m_sharedState;
    ScriptingHelper* m_scripting;
    ReleaseNotesWebView* m_notesView;
    QVBoxLayout* m_column = nullptr;
    FindTextBarUIView* m_findBar = nullptr;
    bool m_isPrevNextButtonDisabled = true;
    bool m_isNotFoundTextHidden = true;
    QString m_text;
};
