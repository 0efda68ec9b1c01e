/*
 * Exercises the search history, which is kept as JSON text under a single defaults key. Tests
 * write it through the helper or plant raw text under the key, then check what the helper reads
 * back, what is stored and what is logged. Reading is all or nothing: text that cannot be decoded
 * gives an empty list and a message, and stays stored. Writing differs, since a list that cannot
 * be encoded still replaces the earlier history.
 */
#include "UserData/UserDefaultsHelper.h"
#include "support/StderrCapture.h"
#include "userdata/SettingsTestFixture.h"

#include <QJsonArray>

#include <limits>

namespace
{

using SearchHistoryTest = SettingsTest;

TEST_F(SearchHistoryTest, EntriesRoundTripInOrderWithExactDates)
{
    // The entries cover what a round trip could lose: date fractions, quotes and line breaks,
    // non-ASCII letters, a negative date, and the difference between no answer and an empty one.
    const QList<SearchBarSearch> searches = {
        { 787000000.123456789, QStringLiteral("first \"quoted\" prompt\nwith a line"),
            QStringLiteral("<p>one</p>") },
        { 787000001.5, QStringLiteral("zweite Frage – ü"), std::nullopt },
        { -3.25, QStringLiteral("before 2001"), QString() },
    };
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.setSearchBarSearches(searches));
    EXPECT_EQ(helper.getSearchBarSearches(), searches);

    const QJsonObject stored
        = QJsonDocument::fromJson(defaults().string(QStringLiteral("searchBarRecentSearches"))->toUtf8())
              .object();
    const QJsonArray array = stored.value(QStringLiteral("searches")).toArray();
    ASSERT_EQ(array.size(), 3);
    EXPECT_EQ(array[0].toObject().value(QStringLiteral("date")).toDouble(), 787000000.123456789);
    // An absent answer leaves the member out, while an empty answer writes it; that is how the two
    // stay apart in the stored text.
    EXPECT_FALSE(array[1].toObject().contains(QStringLiteral("resultMarkdown")));
    EXPECT_TRUE(array[2].toObject().contains(QStringLiteral("resultMarkdown")));
    // Pretty-printed: one member per line.
    EXPECT_TRUE(defaults().string(QStringLiteral("searchBarRecentSearches"))->contains(QLatin1Char('\n')));
}

TEST_F(SearchHistoryTest, AnEmptyListIsStoredAsAnEmptySearchesArray)
{
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.setSearchBarSearches({}));
    const QJsonObject stored
        = QJsonDocument::fromJson(defaults().string(QStringLiteral("searchBarRecentSearches"))->toUtf8())
              .object();
    // toArray() also gives an empty array for a missing member, so the type has to be checked
    // first.
    ASSERT_TRUE(stored.value(QStringLiteral("searches")).isArray());
    EXPECT_TRUE(stored.value(QStringLiteral("searches")).toArray().isEmpty());
    EXPECT_TRUE(helper.getSearchBarSearches().isEmpty());
}

TEST_F(SearchHistoryTest, UnreadableHistoryReadsEmptyLogsWhyAndStaysStored)
{
    // In the last case the first entry is valid, yet the result is still empty: one bad entry
    // discards the whole list.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        { "empty text", "" },
        { "not JSON", "{\"searches\": [" },
        { "no searches", "{\"other\": []}" },
        { "searches not a list", "{\"searches\": {}}" },
        { "top level list", "[]" },
        { "date as text", "{\"searches\": [{\"date\": \"today\", \"searchPrompt\": \"p\"}]}" },
        { "missing prompt", "{\"searches\": [{\"date\": 1}]}" },
        { "answer a number",
            "{\"searches\": [{\"date\": 1, \"searchPrompt\": \"p\", \"resultMarkdown\": 3}]}" },
        { "one bad entry of two",
            "{\"searches\": [{\"date\": 1, \"searchPrompt\": \"p\"}, {\"date\": 2, \"searchPrompt\": 5}]}" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(defaults().set(QStringLiteral("searchBarRecentSearches"), QString::fromUtf8(c.text)));
        StderrCapture capture;
        EXPECT_TRUE(UserDefaultsHelper().getSearchBarSearches().isEmpty());
        EXPECT_TRUE(capture.text().contains("Error decoding JSON data: "));
        EXPECT_EQ(defaults().string(QStringLiteral("searchBarRecentSearches")), QString::fromUtf8(c.text));
    }
}

TEST_F(SearchHistoryTest, NoStoredHistoryReadsEmptyAndLogs)
{
    StderrCapture capture;
    EXPECT_TRUE(UserDefaultsHelper().getSearchBarSearches().isEmpty());
    EXPECT_TRUE(capture.text().contains("Error decoding JSON data: "));
}

TEST_F(SearchHistoryTest, NullAnswerAndUnknownMembersAreAccepted)
{
    ASSERT_TRUE(defaults().set(QStringLiteral("searchBarRecentSearches"),
        QStringLiteral("{\"searches\": [{\"date\": 12.5, \"searchPrompt\": \"p\", \"resultMarkdown\": null,"
                       " \"extra\": true}], \"version\": 2}")));
    StderrCapture capture;
    const QList<SearchBarSearch> read = UserDefaultsHelper().getSearchBarSearches();
    ASSERT_EQ(read.size(), 1);
    // A null answer reads as no answer, whereas a number in its place makes decoding fail. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(read[0], (SearchBarSearch { 12.5, QStringLiteral("p"), std::nullopt }));
    EXPECT_TRUE(capture.text().contains("SearchBarSearches converted"));
}

TEST_F(SearchHistoryTest, AHistoryJsonCannotCarryReplacesTheStoredOneWithNothing)
{
    UserDefaultsHelper helper;
    ASSERT_TRUE(helper.setSearchBarSearches({ { 1.0, QStringLiteral("kept"), std::nullopt } }));
    StderrCapture capture;
    // JSON has no way to write infinity, so the second entry makes the whole list fail to encode.
    // The call still returns true, and both the valid entry "a" and the earlier "kept" are gone
    // afterwards.
    EXPECT_TRUE(helper.setSearchBarSearches({ { 1.0, QStringLiteral("a"), std::nullopt },
        { std::numeric_limits<double>::infinity(), QStringLiteral("b"), std::nullopt } }));
    EXPECT_TRUE(capture.text().contains("Error encoding JSON: "));
    EXPECT_EQ(defaults().string(QStringLiteral("searchBarRecentSearches")), QString());
    EXPECT_TRUE(helper.getSearchBarSearches().isEmpty());
}

TEST_F(SearchHistoryTest, EntriesDifferingOnlyInDateAreNotEqual)
{
    const SearchBarSearch a { 100.0, QStringLiteral("p"), QStringLiteral("a") };
    SearchBarSearch b = a;
    b.date = 100.001;
    EXPECT_NE(a, b);
    SearchBarSearch c = a;
    c.resultMarkdown.reset();
    EXPECT_NE(a, c);
}

TEST_F(SearchHistoryTest, NewEntriesAreDatedFromTheClockInReferenceSeconds)
{
    // The clock must be set before the entry is constructed, because construction fills in the
    // date. Dates count seconds from Unix time 978307200, so a clock one hour past that gives
    // 3600.0.
    Platform::Clock::setNowForTesting(QDateTime::fromSecsSinceEpoch(978307200 + 3600, Qt::UTC));
    SearchBarSearch entry;
    entry.searchPrompt = QStringLiteral("p");
    EXPECT_EQ(entry.date, 3600.0);
    EXPECT_EQ(entry.dateTime(), QDateTime::fromSecsSinceEpoch(978307200 + 3600, Qt::UTC));
}

} // namespace
