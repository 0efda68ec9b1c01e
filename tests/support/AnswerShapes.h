#pragma once

#include "Markdown/Engine/WrittenTags.h"
#include "SearchBar/SearchRequestFlow.h"

#include <QString>

#include <functional>
#include <vector>

// Answers of the shapes that once held the program up, made at any size: for the tests (is what the
// page shows right?) and the benchmark (does the time grow with the size alone?).
namespace answershapes
{

struct Shape {
    const char* name;
    // Repeats of the shape's unit, for a small answer (tests, the benchmark's N) and a large one.
    int small;
    int large;
    // The Markdown the endpoint sends, of `n` units.
    std::function<QString(int n)> markdown;
    // The answer as the history holds it: what the program stores for that Markdown, unless the
    // shape is one only an older version or a hand-edited file can hold.
    std::function<QString(int n)> stored;
    // The number of times `unit` must appear in the answer's page, of `n` units.
    QString unit;
    std::function<int(int n)> unitsShown;
};

inline QString repeated(const QString& unit, int n)
{
    return unit.repeated(n);
}

inline QString rendered(const QString& markdown)
{
    return SearchRequestFlow::answerHtml(markdown);
}

// A code block as the engine writes it, around `code` as it stands (not escaped).
inline QString engineCodeBlock(const QString& code)
{
    using namespace MarkdownEngine::WrittenTags;
    return QString::fromLatin1(kCodeBlockStart.data(), qsizetype(kCodeBlockStart.size())) + code
        + QString::fromLatin1(kCodeBlockEnd.data(), qsizetype(kCodeBlockEnd.size()));
}

// A table of 10 rows and `columns` columns.
inline QString wideTable(int columns)
{
    QString table = repeated(QStringLiteral("| h "), columns) + QStringLiteral("|\n")
        + repeated(QStringLiteral("|---"), columns) + QStringLiteral("|\n");
    for (int row = 0; row < 10; ++row) {
        table += repeated(QStringLiteral("| c "), columns) + QStringLiteral("|\n");
    }
    return table;
}

inline std::vector<Shape> shapes()
{
    const auto markdownStored = [](std::function<QString(int)> markdown) {
        return [markdown](int n) { return rendered(markdown(n)); };
    };
    std::vector<Shape> all;
    {
        auto markdown = [](int n) {
            return repeated(QStringLiteral("Some **bold** text and *emphasis* here.\n\n"), n);
        };
        all.push_back({ "prose", 5'000, 50'000, markdown, markdownStored(markdown),
            QStringLiteral("<p>Some <strong>bold</strong> text and <em>emphasis</em> here.</p>"),
            [](int n) { return n; } });
    }
    {
        auto markdown = [](int n) { return repeated(QStringLiteral("*a* "), n); };
        all.push_back({ "emphasis runs", 8'000, 80'000, markdown, markdownStored(markdown),
            QStringLiteral("<em>a</em>"), [](int n) { return n; } });
    }
    // The program writes "&amp;"; an older version or a hand-edited file may hold the raw "&".
    all.push_back({ "raw ampersands in a code block", 80'000, 800'000,
        [](int n) {
            return QStringLiteral("```\n") + repeated(QStringLiteral("&"), n) + QStringLiteral("\n```");
        },
        [](int n) { return engineCodeBlock(repeated(QStringLiteral("&"), n) + u'\n'); },
        QStringLiteral("&amp;"), [](int n) { return n; } });
    // The program writes "&lt;x"; an older version let an answer's HTML through as it was.
    all.push_back(
        { "unfinished tags", 4'000, 40'000, [](int n) { return repeated(QStringLiteral("<x "), n); },
            [](int n) {
                return QStringLiteral("<p>") + repeated(QStringLiteral("<x "), n) + QStringLiteral("</p>");
            },
            QStringLiteral("&lt;x"), [](int n) { return n; } });
    {
        auto markdown = [](int n) { return repeated(QStringLiteral("```\nls -la\n```\n\n"), n); };
        all.push_back({ "code blocks", 5'000, 50'000, markdown, markdownStored(markdown),
            QStringLiteral("Copy</a><code>ls -la\n</code></pre>"), [](int n) { return n; } });
    }
    {
        auto markdown = [](int n) { return wideTable(n); };
        all.push_back({ "one wide table", 2'000, 20'000, markdown, markdownStored(markdown),
            QStringLiteral("<td>c</td>"), [](int n) { return 10 * n; } });
    }
    return all;
}

} // namespace answershapes
