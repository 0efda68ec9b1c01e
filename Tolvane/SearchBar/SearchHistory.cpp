/*
 * Works out what the recent searches become after an answer, and writes them back. recording()
 * parses the stored text and applies addingSearch() without touching the settings; store() then
 * compares the settings with the text and limit the work started from, and writes only if both
 * still match. recordAnswer() runs the two steps back to back, and store() also falls back on it
 * when its input is out of date.
 */
#include "SearchBar/SearchHistory.h"

#include "UserData/UserDefaultsHelper.h"

QList<SearchBarSearch> SearchHistory::addingSearch(
    QList<SearchBarSearch> searches, const SearchBarSearch& entry, qint64 limit, bool* added, qint64 maxBytes)
{
    // The out parameter is optional, so each exit reports through this null check.
    const auto answer = [added](bool value) {
        if (added) {
            *added = value;
        }
    };
    for (const SearchBarSearch& search : std::as_const(searches)) {
        if (search.searchPrompt == entry.searchPrompt) {
            answer(false);
            return searches;
        }
    }
    // What each entry adds to the stored text, measured once (a comma and a line break between).
    const qint64 emptyBytes = SearchBarSearches {}.toJson().size();
    // An entry's share is a one-entry history less an empty one, plus 2 for the separator: if
    // those came to 120 and 20 bytes, the entry would count as 102.
    const auto bytesOf = [emptyBytes](const SearchBarSearch& search) {
        return SearchBarSearches { { search } }.toJson().size() - emptyBytes + 2;
    };
    const qint64 entryBytes = bytesOf(entry);
    // Tested before anything is dropped, so an entry that can never fit does not cost the older
    // ones their place.
    if (emptyBytes + entryBytes > maxBytes) {
        answer(false);
        return searches;
    }
    // Makes room for one more: with a limit of 3 and 3 entries stored, one goes and the append
    // brings the count back to 3. The empty check stops the loop when the limit is zero or less.
    while (!searches.isEmpty() && searches.size() >= limit) {
        searches.removeFirst();
    }
    QList<qint64> sizes;
    qint64 total = emptyBytes + entryBytes;
    for (const SearchBarSearch& search : std::as_const(searches)) {
        sizes.append(bytesOf(search));
        total += sizes.last();
    }
    // This ends before the list runs out: with all old entries gone, total is emptyBytes +
    // entryBytes, which was found to fit above. Both lists must shrink together to stay aligned.
    while (total > maxBytes) {
        total -= sizes.takeFirst();
        searches.removeFirst();
    }
    searches.append(entry);
    answer(true);
    return searches;
}

QList<SearchBarSearch> SearchHistory::recordAnswer(const QString& prompt, const QString& html)
{
    const UserDefaultsHelper defaults;
    return store(recording(
        defaults.getString(UserDefault::searchBarSearches), defaults.searchBarHistoryCount(), prompt, html));
}

SearchHistory::Recording SearchHistory::recording(
    const QString& storedText, qint64 limit, const QString& prompt, const QString& html)
{
    Recording result { prompt, html, storedText, limit, {}, std::nullopt };
    SearchBarSearch entry;
    entry.searchPrompt = prompt;
    entry.resultMarkdown = html;
    // A stored text that cannot be read is an empty history, as the settings accessor reads it.
    const std::optional<SearchBarSearches> stored = SearchBarSearches::fromJson(storedText.toUtf8());
    bool added = false;
    result.searches
        = addingSearch(stored ? stored->searches : QList<SearchBarSearch>(), entry, limit, &added);
    // Without an addition, text stays empty and store() leaves the settings unwritten.
    if (added) {
        result.text = UserDefaultsHelper::searchBarSearchesText(result.searches);
    }
    return result;
}

QList<SearchBarSearch> SearchHistory::store(const Recording& recording)
{
    UserDefaultsHelper defaults;
    // The history, or how many it keeps, changed while the answer was worked out: worked out again here.
    if (defaults.getString(UserDefault::searchBarSearches) != recording.storedText
        || defaults.searchBarHistoryCount() != recording.limit) {
        // This discards the outdated list and repeats the work from the current settings, so a
        // change made meanwhile is not overwritten.
        return recordAnswer(recording.prompt, recording.html);
    }
    if (recording.text) {
        defaults.set(*recording.text, UserDefault::searchBarSearches);
    }
    return recording.searches;
}
