/*
 * Stacks the text editor over a caret line and passes text changes on to the owner. Before
 * announce-only mode, editor changes go through report, and an update also reports a bound text
 * that differs from the last one reported. In announce-only mode the editor calls the owner's
 * handler itself, and an update reports just a text the editor took from the binding.
 */
#include "Markdown/MarkdownTextUIView.h"

#include "Markdown/MacEditorTextView.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

MarkdownTextUIView::MarkdownTextUIView(TextAction onChange, Binding<QString> markdown,
    Binding<TextRange> markdownSelection, TextEditorController* controller, QWidget* parent)
    : QWidget(parent)
    , m_onChange(std::move(onChange))
    , m_markdown(markdown)
    , m_markdownSelection(markdownSelection)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_editor = new MacEditorTextView(
        markdown, markdownSelection, controller, true, {}, {}, [this](const QString& text) { report(text); },
        this);
    m_editor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addWidget(m_editor, 1);
    m_readOut = new QLabel(this);
    m_readOut->setObjectName(QStringLiteral("CursorReadOut"));
    m_readOut->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_readOut, 0, Qt::AlignHCenter);
    // Starting from the bound text keeps the first update from reporting it as a change.
    m_lastSeen = m_markdown.get();
    m_readOut->setText(readOut(m_markdownSelection.get()));
}

QString MarkdownTextUIView::readOut(TextRange selection)
{
    return QStringLiteral("Cursor at: ") + QString::number(selection.location) + QStringLiteral(", Length: ")
        + QString::number(selection.length);
}

QString MarkdownTextUIView::readOutText() const
{
    return m_readOut->text();
}

void MarkdownTextUIView::updateFromBindings()
{
    const bool replaced = m_editor->updateFromBindings();
    m_readOut->setText(readOut(m_markdownSelection.get()));
    const QString now = m_markdown.get();
    if (m_announceOnly) {
        // The editor reports its own edits; only a text put into the binding is reported here.
        if (replaced) {
            report(now);
        }
        return;
    }
    // An untouched QString copy shares its buffer, so equal pointer and size settle the matter
    // without comparing characters; separate buffers with equal content are still not reported.
    if (!(now.constData() == m_lastSeen.constData() && now.size() == m_lastSeen.size())
        && now != m_lastSeen) {
        report(now);
    }
}

void MarkdownTextUIView::announceEditsOnly(Action onEdited)
{
    m_announceOnly = true;
    // Lets go of this share of the text, since updates no longer compare against it.
    m_lastSeen.clear();
    m_editor->announceEditsOnly(std::move(onEdited));
}

void MarkdownTextUIView::report(const QString& text)
{
    // Stored before the callback, so an update made from inside the handler finds this text
    // already seen.
    m_lastSeen = text;
    if (m_onChange) {
        m_onChange(text);
    }
}

void MarkdownTextUIView::setAppearanceHandlers(Action onAppear, Action onDisappear)
{
    // Empty functions switch the callbacks off, as the owning page does while it is destroyed.
    m_onAppear = std::move(onAppear);
    m_onDisappear = std::move(onDisappear);
}

void MarkdownTextUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Whoever brought the notes up (Ctrl+M, the side-bar key, the popover shown again) means to type
    // in them; the page they replaced may have held the keyboard and taken it away with it.
    m_editor->textView()->setFocus(Qt::OtherFocusReason);
    if (m_onAppear) {
        m_onAppear();
    }
}

// Qt also sends show and hide events when the window is restored or minimised, so both handlers
// must bear repeated calls.
void MarkdownTextUIView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_onDisappear) {
        m_onDisappear();
    }
}
