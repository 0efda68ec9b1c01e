/*
 * Checks how an answered search joins the stored history. The first two tests run addingSearch()
 * on plain lists, for the count limit and the size limit. The others go through the settings, with
 * recordAnswer() doing everything in one call, or recording() and store() splitting the work in
 * two steps. Lists run from oldest to newest throughout, so dropping starts at the front and a new
 * answer is last.
 */
#include "UserData/UserDefaultsHelper.h"
#include "Platform/Clock.h"
#include "SearchBar/SearchHistory.h"
#include "support/ScopedDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{

// Gives p1 to p<count> with rising dates, 1001 for p1, 1002 for p2 and so on, so a low number
// means an old entry.
QList<SearchBarSearch> numbered(int count)
{
    QList<SearchBarSearch> searches;
    for (int i = 1; i <= count; ++i) {
        searches.append({ 1000.0 + i, QStringLiteral("p%1").arg(i), QStringLiteral("<p>a%1</p>").arg(i) });
    }
    return searches;
}

QStringList prompts(const QList<SearchBarSearch>& searches)
{
    QStringList list;
    for (const SearchBarSearch& search : searches) {
        list << search.searchPrompt;
    }
    return list;
}

TEST(SearchHistoryRulesTest, AnAnswerIsAddedUnderTheLimitOncePerPrompt)
{
    const SearchBarSearch fresh { 5000.0, QStringLiteral("new"), QStringLiteral("<p>n</p>") };
    struct Case {
        const char* name;
        int stored;
        qint64 limit;
        SearchBarSearch entry;
        bool added;
        QStringList result;
    };
    // The limit counts the new entry. With 12 stored and a limit of 7, adding makes 13, so the six
    // oldest go and p7 is first. A limit below 1 still leaves the new entry. A prompt already
    // present returns the list untouched, even when it is full.
    const Case cases[] = {
        { "empty history", 0, 7, fresh, true, { "new" } },
        { "below the limit", 3, 7, fresh, true, { "p1", "p2", "p3", "new" } },
        { "at the limit the oldest goes", 7, 7, fresh, true, { "p2", "p3", "p4", "p5", "p6", "p7", "new" } },
        { "a lowered limit leaves the newest", 12, 7, fresh, true,
            { "p7", "p8", "p9", "p10", "p11", "p12", "new" } },
        { "limit 1 keeps only the new one", 3, 1, fresh, true, { "new" } },
        { "a negative limit keeps only the new one", 3, -4, fresh, true, { "new" } },
        { "a known prompt changes nothing", 3, 7,
            { 6000.0, QStringLiteral("p2"), QStringLiteral("<p>other</p>") }, false, { "p1", "p2", "p3" } },
        { "a known prompt at the limit drops nothing", 7, 7, { 6000.0, QStringLiteral("p1"), QString() },
            false, { "p1", "p2", "p3", "p4", "p5", "p6", "p7" } },
        { "prompts differing only in case or space are different", 2, 7,
            { 6000.0, QStringLiteral("p1 "), QString() }, true, { "p1", "p2", "p1 " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of what is expected, so the check fails if addingSearch() never
        // sets the flag.
        bool added = !c.added;
        const QList<SearchBarSearch> result
            = SearchHistory::addingSearch(numbered(c.stored), c.entry, c.limit, &added);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(prompts(result), c.result);
        if (c.added) {
            EXPECT_EQ(result.last(), c.entry);
        } else {
            // Compares whole entries, not just prompts: the answer and date offered for a known
            // prompt must not replace the stored ones.
            EXPECT_EQ(result, numbered(c.stored));
        }
    }
}

TEST(SearchHistoryRulesTest, TheHistoryIsHeldToItsSizeByDroppingTheOldestAnswers)
{
    const auto answer = [](const char* prompt, int bytes) {
        return SearchBarSearch { 7000.0, QString::fromLatin1(prompt), QString(bytes, QLatin1Char('a')) };
    };
    const QList<SearchBarSearch> stored = { answer("old", 400), answer("mid", 300), answer("new", 200) };
    struct Case {
        const char* name;
        SearchBarSearch entry;
        qint64 maxBytes;
        bool added;
        QStringList result;
    };
    // The size is that of the JSON, not of the answers alone. For the second row the answers come
    // to 400 + 300 + 200 + 500 = 1400 characters, and only the JSON around them takes the four
    // past 1500, so "old" goes. With 900 the three newest still hold 1400, so "mid" goes as well.
    // An answer of 2000 could not fit even alone, so nothing is dropped for it.
    const Case cases[] = {
        { "everything fits", answer("next", 100), 4096, true, { "old", "mid", "new", "next" } },
        { "the oldest goes to make room", answer("next", 500), 1500, true, { "mid", "new", "next" } },
        { "as many old ones as needed", answer("next", 900), 1500, true, { "new", "next" } },
        { "an answer too large on its own is not kept", answer("next", 2000), 1500, false,
            { "old", "mid", "new" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool added = !c.added;
        // A count limit of 36 is far above the four entries here, so only maxBytes can cause a
        // drop.
        const QList<SearchBarSearch> result
            = SearchHistory::addingSearch(stored, c.entry, 36, &added, c.maxBytes);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(prompts(result), c.result);
        EXPECT_LE(SearchBarSearches { result }.toJson().size(), c.maxBytes);
    }
}

struct RecordFixture : ::testing::Test {
    ScopedDefaults scoped;
    // The clock is shared by the whole process; a time left set would leak into later tests.
    void TearDown() override { Platform::Clock::setNowForTesting(std::nullopt); }
    // Reads the raw JSON text from the settings, so a test can check the written form and notice
    // any rewrite.
    QByteArray stored() const
    {
        return scoped.defaults()
            .string(QStringLiteral("searchBarRecentSearches"))
            .value_or(QString())
            .toUtf8();
    }
};

TEST_F(RecordFixture, AnAnswerIsStoredWithTheDateSince2001AndTheStoredLimit)
{
    // One day and 1.5 seconds after the start of 2001 in UTC, which gives 86400 + 1.5 = 86401.5 as
    // the stored date. The half second shows that fractions are kept.
    Platform::Clock::setNowForTesting(QDateTime(QDate(2001, 1, 2), QTime(0, 0, 1, 500), Qt::UTC));
    UserDefaultsHelper defaults;
    // Eight entries are already over the limit of 7; with the new one there are nine, so p1 and p2
    // go.
    ASSERT_TRUE(defaults.setSearchBarSearches(numbered(8)));
    // 0 means "not set": the limit is 7.
    defaults.set(0, UserDefault::searchBarHistoryCount);
    const QList<SearchBarSearch> result
        = SearchHistory::recordAnswer(QStringLiteral("why?"), QStringLiteral("<p>because</p>"));
    EXPECT_EQ(prompts(result), QStringList({ "p3", "p4", "p5", "p6", "p7", "p8", "why?" }));
    EXPECT_EQ(defaults.getSearchBarSearches(), result);
    const QJsonObject last = QJsonDocument::fromJson(stored())
                                 .object()
                                 .value(QStringLiteral("searches"))
                                 .toArray()
                                 .last()
                                 .toObject();
    EXPECT_EQ(last.value(QStringLiteral("date")).toDouble(), 86401.5);
    EXPECT_EQ(last.value(QStringLiteral("resultMarkdown")).toString(), QStringLiteral("<p>because</p>"));

    // A known prompt writes nothing.
    const QByteArray before = stored();
    // The limit is lowered before the repeated prompt to show that a repeat does not even trim:
    // all seven entries stay. Only "x" then makes eight and cuts them to the newest three.
    defaults.set(3, UserDefault::searchBarHistoryCount);
    SearchHistory::recordAnswer(QStringLiteral("p5"), QStringLiteral("<p>new</p>"));
    EXPECT_EQ(stored(), before);
    // The next new one applies a lowered limit.
    EXPECT_EQ(prompts(SearchHistory::recordAnswer(QStringLiteral("x"), QString())),
        QStringList({ "p8", "why?", "x" }));
}

TEST_F(RecordFixture, OneBadEntryLosesTheOldHistoryAndTheNextAnswerStartsANewOne)
{
    // The second entry's date is text where a number is needed. Reading is all or nothing, so the
    // "ok" entry is lost with it.
    scoped.defaults().set(QStringLiteral("searchBarRecentSearches"),
        QStringLiteral(
            R"({"searches":[{"date":1,"searchPrompt":"ok"},{"date":"yesterday","searchPrompt":"bad"}]})"));
    EXPECT_TRUE(UserDefaultsHelper().getSearchBarSearches().isEmpty());
    const QList<SearchBarSearch> result
        = SearchHistory::recordAnswer(QStringLiteral("q"), QStringLiteral("<p>a</p>"));
    EXPECT_EQ(prompts(result), QStringList({ "q" }));
    EXPECT_EQ(prompts(UserDefaultsHelper().getSearchBarSearches()), QStringList({ "q" }));
}

TEST_F(RecordFixture, LongAnswersNeverMakeTheSettingsUnreadableAtTheNextStart)
{
    // Two answers of 7 MiB used to make a settings file the next start moved aside with every setting.
    const QString path = scoped.defaults().filePath();
    UserDefaultsHelper defaults;
    ASSERT_TRUE(defaults.set(QStringLiteral("https://chat.example/"), UserDefault::chatUrl));
    QString longAnswer;
    // The line has 32 characters, so the loop ends at exactly 7 MiB.
    while (longAnswer.size() < 7 * 1024 * 1024) {
        longAnswer += QStringLiteral("<p>one line of a long answer</p>");
    }
    // Two answers of 7 MiB fit together but three do not, so the third pushes out the first. The
    // last answer, 21 MiB by itself, is refused and leaves the history as it was.
    const struct {
        const char* prompt;
        QString answer;
        QStringList history;
    } steps[] = {
        { "first", longAnswer, { "first" } },
        { "second", longAnswer + QStringLiteral("2"), { "first", "second" } },
        { "third", longAnswer + QStringLiteral("3"), { "second", "third" } },
        { "too long to keep", longAnswer + longAnswer + longAnswer, { "second", "third" } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.prompt);
        EXPECT_EQ(prompts(SearchHistory::recordAnswer(QString::fromLatin1(step.prompt), step.answer)),
            step.history);
        // A second object on the same path reads the file as the next start would, so each answer
        // must have reached the disk by the time recordAnswer() returns.
        const Platform::UserDefaults restarted(path);
        EXPECT_EQ(restarted.string(QStringLiteral("chatUrl")), QStringLiteral("https://chat.example/"));
        const auto history = SearchBarSearches::fromJson(
            restarted.string(QStringLiteral("searchBarRecentSearches")).value_or(QString()).toUtf8());
        ASSERT_TRUE(history.has_value());
        EXPECT_EQ(prompts(history->searches), step.history);
        EXPECT_LE(QFileInfo(path).size(), Platform::UserDefaults::kMaxFileBytes);
    }
    EXPECT_TRUE(QDir(QFileInfo(path).absolutePath()).entryList({ "*.corrupt-*" }).isEmpty());
}

// An answer is worked into the history away from the main thread and stored there later: whatever
// the history became meanwhile (a clearing, another panel's answer) is kept, and the answer joins it.
TEST_F(RecordFixture, AnAnswerWorkedOutInTheBackgroundKeepsWhatTheHistoryBecameMeanwhile)
{
    UserDefaultsHelper defaults;
    // The same limit that recording() is given below, so the result does not depend on which of
    // the two store() goes by.
    defaults.set(7, UserDefault::searchBarHistoryCount);
    struct Case {
        const char* name;
        QList<SearchBarSearch> before;
        // What the history is set to between the working out and the storing; nothing: unchanged.
        std::optional<QList<SearchBarSearch>> meanwhile;
        QString prompt;
        QStringList stored;
    };
    const Case cases[] = {
        { "unchanged", numbered(3), std::nullopt, QStringLiteral("new"), { "p1", "p2", "p3", "new" } },
        { "cleared meanwhile", numbered(3), QList<SearchBarSearch>(), QStringLiteral("new"), { "new" } },
        { "another answer meanwhile", numbered(2), numbered(3), QStringLiteral("new"),
            { "p1", "p2", "p3", "new" } },
        { "the prompt answered meanwhile", numbered(2),
            QList<SearchBarSearch> { { 1.0, QStringLiteral("new"), QStringLiteral("<p>first</p>") } },
            QStringLiteral("new"), { "new" } },
        { "a known prompt", numbered(3), std::nullopt, QStringLiteral("p2"), { "p1", "p2", "p3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(defaults.setSearchBarSearches(c.before));
        // recording() is handed the history's text and the limit as arguments, and its result is a
        // snapshot. In the "cleared meanwhile" row it was worked out from p1 to p3, and storing
        // that list as it stands would bring the cleared entries back.
        const SearchHistory::Recording recording = SearchHistory::recording(
            defaults.getString(UserDefault::searchBarSearches), 7, c.prompt, QStringLiteral("<p>answer</p>"));
        if (c.meanwhile) {
            ASSERT_TRUE(defaults.setSearchBarSearches(*c.meanwhile));
        }
        EXPECT_EQ(prompts(SearchHistory::store(recording)), c.stored);
        EXPECT_EQ(prompts(defaults.getSearchBarSearches()), c.stored);
    }
}

} // namespace
