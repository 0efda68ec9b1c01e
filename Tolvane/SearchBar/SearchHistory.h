#pragma once

#include "Values/SearchBarSearch.h"

#include <QList>
#include <QString>

#include <optional>

// The rule by which answered prompts join the recent searches: one entry per prompt, keeping its
// first answer; no more entries than the stored limit; no more text than a settings file may hold.
class SearchHistory
{
public:
    SearchHistory() = delete;

    // The most the stored history may come to, as the settings file stores it: what a settings file
    // may hold, so every search reads and writes it in a moment.
    static constexpr qint64 kHistoryBytes = 16 * 1024 * 1024;
    // `searches` after an answer to `entry`'s prompt: unchanged when that prompt is there already
    // (`added` false); otherwise the oldest entries dropped while at least `limit` remain, then the
    // entry appended, then the oldest dropped while the history would come to more than `maxBytes`.
    // An entry larger than that on its own is not added (`added` false): its answer is only shown.
    static QList<SearchBarSearch> addingSearch(QList<SearchBarSearch> searches, const SearchBarSearch& entry,
        qint64 limit, bool* added = nullptr, qint64 maxBytes = kHistoryBytes);
    // Adds an answer to the stored history as above (with the stored limit) and writes it when it
    // changed; the stored history afterwards.
    static QList<SearchBarSearch> recordAnswer(const QString& prompt, const QString& html);

    // The same in two steps, so that the history of megabytes is read and written out on a worker
    // thread: `recording` works on the stored text as read (no settings touched, any thread), `store`
    // stores its outcome on the main thread, unless the stored text changed meanwhile, when the answer
    // is recorded anew there.
    struct Recording {
        QString prompt;
        QString html;
        // The stored text and limit it was worked out from.
        QString storedText;
        qint64 limit = 0;
        QList<SearchBarSearch> searches;
        // The text to store, when the answer joined the history.
        std::optional<QString> text;
    };
    static Recording recording(
        const QString& storedText, qint64 limit, const QString& prompt, const QString& html);
    static QList<SearchBarSearch> store(const Recording& recording);
};
