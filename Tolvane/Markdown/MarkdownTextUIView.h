#pragma once

#include "Markdown/Binding.h"
#include "Markdown/TextEditorController.h"

#include <QString>
#include <QWidget>

#include <functional>

class MacEditorTextView;
class QLabel;

// The text half of the notes page: the editor with a one-line caret read-out under it. It tells its
// owner of every change of the text (whatever made it) and of its own appearance and disappearance.
//
// A change made in the editor (typing, an insertion through the controller, undo) is written into the
// bound text and reported at once, a single call with nothing compared: the owner brings the rest of
// its page up to date from there, and does not need to come back through the pane. A text the owner
// puts into the binding itself is reported at the owner's next update of the pane.
class MarkdownTextUIView : public QWidget
{
    Q_OBJECT

public:
    using TextAction = std::function<void(const QString&)>;
    using Action = std::function<void()>;

    MarkdownTextUIView(TextAction onChange, Binding<QString> markdown, Binding<TextRange> markdownSelection,
        TextEditorController* controller, QWidget* parent = nullptr);

    // Brings the editor and the read-out in step with the bindings; a text different from the one last
    // reported is reported once through onChange.
    void updateFromBindings();

    // From now on an edit in the editor is only announced, through `onEdited`, without the text (and
    // without writing it into the binding): the owner asks the editor for the text when it needs it
    // (MacEditorTextView::writeTextToBinding), so a key typed into a long note copies none of it. A text
    // the owner puts into the binding is still reported through onChange, once the editor took it.
    void announceEditsOnly(Action onEdited);

    void setAppearanceHandlers(Action onAppear, Action onDisappear);

    // "Cursor at: X, Length: Y"
    static QString readOut(TextRange selection);
    QString readOutText() const;
    MacEditorTextView* editor() const { return m_editor; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void report(const QString& text);

    TextAction m_onChange;
    Binding<QString> m_markdown;
    Binding<TextRange> m_markdownSelection;
    Action m_onAppear;
    Action m_onDisappear;
    MacEditorTextView* m_editor = nullptr;
    QLabel* m_readOut = nullptr;
    QString m_lastSeen;
    bool m_announceOnly = false;
};
