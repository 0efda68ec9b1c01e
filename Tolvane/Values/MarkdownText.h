#pragma once

#include <QString>

// The sample notes text shown when the user has neither saved notes nor set a default text.
struct MarkdownText {
    static const QString& sampleLongMarkdown();
};
