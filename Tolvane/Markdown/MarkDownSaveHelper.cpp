#include "Markdown/MarkDownSaveHelper.h"

#include "Markdown/UnsavedNotesFile.h"

#include <optional>

MarkDownSaveHelper::MarkDownSaveHelper(
    UserDefaultsHelper defaults, Binding<QString> markdown, Binding<bool> markdownHasChanged)
    : m_defaults(std::move(defaults))
    , m_markdown(std::move(markdown))
    , m_markdownHasChanged(std::move(markdownHasChanged))
{
}

bool MarkDownSaveHelper::saveInProgressMarkDownString()
{
    if (!m_markdownHasChanged.get()) {
        return false;
    }
    // A write that did not reach the disk leaves the text marked as changed, to be tried again.
    if (!storeNotes(m_defaults, m_markdown.get())) {
        return false;
    }
    m_markdownHasChanged.set(false);
    return true;
}

bool MarkDownSaveHelper::storeNotes(UserDefaultsHelper& defaults, const QString& text)
{
    if (defaults.set(text, UserDefault::markdownAutoSavedText)) {
        return true;
    }
    // Never only in memory: a logout or a crash would take them.
    UnsavedNotesFile::shared().keep(text);
    return false;
}
