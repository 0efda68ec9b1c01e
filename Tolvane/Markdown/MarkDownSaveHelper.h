#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "Markdown/Binding.h"

#include <QString>

// Writes the notes text into the settings when it changed since the last write; the notes page's
// auto-save timer, its disappearance and the end of the program call it.
class MarkDownSaveHelper
{
public:
    MarkDownSaveHelper(
        UserDefaultsHelper defaults, Binding<QString> markdown, Binding<bool> markdownHasChanged);

    // Writes the bound text when the bound flag says it changed, then clears the flag; true when it
    // wrote. A failed write keeps the flag, so the next save tries again, and keeps the text in the
    // file of unsaved notes meanwhile.
    bool saveInProgressMarkDownString();

    // Writes the notes into the settings; when the settings cannot take them, into the file of
    // unsaved notes (UnsavedNotesFile) instead, and false.
    static bool storeNotes(UserDefaultsHelper& defaults, const QString& text);

private:
    UserDefaultsHelper m_defaults;
    Binding<QString> m_markdown;
    Binding<bool> m_markdownHasChanged;
};
