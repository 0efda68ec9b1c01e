/*
 * Forwards text replacements to the current editor view, held in a QPointer that turns null when
 * the view is destroyed, so a later call just returns false.
 */
#include "Markdown/TextEditorController.h"

#include "Markdown/MacEditorTextView.h"

TextEditorController::TextEditorController(QObject* parent)
    : QObject(parent)
{
}

void TextEditorController::setCoordinator(MacEditorTextView* coordinator)
{
    m_coordinator = coordinator;
}

MacEditorTextView* TextEditorController::coordinator() const
{
    return m_coordinator;
}

bool TextEditorController::replaceText(TextRange range, const QString& text)
{
    return m_coordinator != nullptr && m_coordinator->replaceText(range, text);
}
