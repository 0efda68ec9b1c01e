#include "Markdown/MarkDownSaveHelper.h"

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
    if (!m_defaults.setOptionally(std::optional<QString>(m_markdown.get()), UserDefault::markdownAutoSavedText)) {
        return false;
    }
    m_markdownHasChanged.set(false);
    return true;
}
