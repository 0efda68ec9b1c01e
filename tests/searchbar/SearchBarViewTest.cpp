#include "FakeChatServer.h"

#include "Extensions/AppIconUIView.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "UserData/UserDefaultsHelper.h"
#include "SearchBar/SearchApiKey.h"
#include "SearchBar/SearchBarRecentsUIView.h"
#include "SearchBar/SearchBarView.h"
#include "SearchBar/SearchButtonRowUIView.h"
#include "SearchBar/SearchRequestFlow.h"
#include "SearchBar/SearchRequestHelper.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "SearchBar/SearchTextFieldUIView.h"
#include "Values/WebViewSwitchType.h"
#include "fakes/FakeCredentialStore.h"
#include "fakes/FakeHttpModule.h"
#include "fakes/FakeTimers.h"
#include "fakes/FakeUrlOpener.h"
#include "support/AnswerShapes.h"
#include "support/ScopedDefaults.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace
{

using Area = SearchBarView::LowerArea;

// A made-up key; compared only with EXPECT_TRUE, so no failure message can print it.
const QString kKey = QStringLiteral("sk-view-test-made-up");

struct ViewFixture : ::testing::Test {
    ScopedDefaults defaults;
    FakeCredentialStore keyring;
    FakeUrlOpener opener;
    FakeChatServer server;
    std::unique_ptr<SearchBarView> view;

    void SetUp() override
    {
        Platform::CredentialStore::setSharedForTesting(&keyring);
        Platform::UrlOpener::setSharedForTesting(&opener);
        // Prompts go to the local server the way the program is pointed at a test server.
        qputenv(SearchEndpoint::kTestEndpointVariable, server.base().toString().toUtf8());
    }
    void TearDown() override
    {
        view.reset();
        qunsetenv(SearchEndpoint::kTestEndpointVariable);
        Platform::CredentialStore::setSharedForTesting(nullptr);
        Platform::UrlOpener::setSharedForTesting(nullptr);
    }
    // A new view, once the keyring has said whether a key is stored (unless it is silent).
    void make(bool useSmallerHeight = false)
    {
        view = std::make_unique<SearchBarView>(useSmallerHeight);
        view->resize(720, 256);
        view->show();
        if (keyring.pendingCount() == 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isCheckingKey(); }, 30000));
        }
    }
    void storeKey(const QString& key = kKey) { keyring.setItem(UserDefaultsHelper::searchKeyAccount(), key); }
    bool keyIs(const QString& key)
    {
        return keyring.item(UserDefaultsHelper::searchKeyAccount()).value_or(QString()) == key;
    }
    bool waitForKeyring()
    {
        return QTest::qWaitFor([&] { return !view->isKeyBusy(); }, 30000);
    }
    QLineEdit* field() const { return view->textField()->lineEdit(); }
    void type(const QString& text) { QTest::keyClicks(field(), text); }
    void pressReturn() { QTest::keyClick(field(), Qt::Key_Return); }
    void clickField() { QTest::mouseClick(field(), Qt::LeftButton); }
    void submit(const QString& prompt)
    {
        field()->selectAll();
        type(prompt);
        pressReturn();
    }
    bool waitForArea(Area area)
    {
        return QTest::qWaitFor([&] { return view->lowerArea() == area; }, 30000);
    }
    QStringList storedPrompts() const
    {
        QStringList prompts;
        for (const SearchBarSearch& search : UserDefaultsHelper().getSearchBarSearches()) {
            prompts << search.searchPrompt;
        }
        return prompts;
    }
};

TEST_F(ViewFixture, WithoutAKeyTheMaskedFieldTakesOneAndSaveKeyStoresItAsTyped)
{
    // A stored chat address counts as no key.
    storeKey(defaultUrlString(WebViewSwitchType::chatgpt));
    make();
    EXPECT_TRUE(view->isMissingApiKey());
    EXPECT_EQ(view->lowerArea(), Area::keyEntry);
    EXPECT_EQ(view->textField()->placeholderText(), QStringLiteral("Api Key Missing"));
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    ASSERT_NE(view->resultArea(), nullptr);
    ASSERT_NE(view->resultArea()->hint(), nullptr);
    EXPECT_EQ(view->resultArea()->hint()->text(), SearchResultTextUIView::isMissingApiKeyString());
    EXPECT_EQ(view->resultArea()->height(), 7 * SearchResultTextUIView::resultFontSize());
    SearchButtonRowUIView* row = view->buttonRow();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->getKeyButton()->isVisibleTo(row));
    EXPECT_TRUE(row->saveKeyButton()->isVisibleTo(row));
    EXPECT_FALSE(row->copyButton()->isVisibleTo(row));
    EXPECT_FALSE(row->saveKeyButton()->isEnabled());
    // No recent search can be restored into the key field.
    EXPECT_FALSE(view->recents()->button()->isEnabled());

    // Return on an empty field does nothing; one character enables "Save Key".
    pressReturn();
    EXPECT_TRUE(view->isMissingApiKey());
    const QString typed = QStringLiteral(" ") + kKey + QStringLiteral(" ");
    type(typed);
    EXPECT_TRUE(row->saveKeyButton()->isEnabled());
    QTest::mouseClick(row->saveKeyButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForKeyring());
    EXPECT_TRUE(keyIs(typed)) << "the stored key is not the typed text with its spaces";
    EXPECT_FALSE(view->isMissingApiKey());
    EXPECT_EQ(view->lowerArea(), Area::nothing);
    EXPECT_EQ(view->text(), QString());
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(field()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(view->textField()->placeholderText(), QStringLiteral("Type Your Prompt"));
}

TEST_F(ViewFixture, AKeyThatCannotBeKeptIsReportedAndTheFieldStaysInKeyEntry)
{
    struct Case {
        const char* name;
        QString typed;
        FakeCredentialStore::Behaviour keyring;
        bool viaReturn;
        QString message;
    };
    using B = FakeCredentialStore::Behaviour;
    using Platform::CredentialOutcome;
    const Case cases[] = {
        { "pasted line break, Save Key", kKey + QStringLiteral("\n"), B::answering, false,
            SearchApiKey::controlCharacterMessage() },
        { "tab, Return", QStringLiteral("a\tb"), B::answering, true,
            SearchApiKey::controlCharacterMessage() },
        { "no keyring, Save Key", kKey, B::absent, false,
            SearchApiKey::keyringWriteMessage(CredentialOutcome::noAnswer) },
        { "no keyring, Return", kKey, B::absent, true,
            SearchApiKey::keyringWriteMessage(CredentialOutcome::noAnswer) },
        { "locked keyring, Save Key", kKey, B::refusing, false,
            SearchApiKey::keyringWriteMessage(CredentialOutcome::refused) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring.setBehaviour(B::answering);
        make();
        keyring.setBehaviour(c.keyring);
        // The field takes no control characters from typing; a paste puts them there.
        field()->insert(c.typed);
        if (c.viaReturn) {
            pressReturn();
        } else {
            QTest::mouseClick(view->buttonRow()->saveKeyButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->message().isEmpty(); }, 30000));
        EXPECT_TRUE(view->isMissingApiKey());
        EXPECT_EQ(view->lowerArea(), Area::keyEntry);
        EXPECT_EQ(view->message(), c.message);
        EXPECT_EQ(field()->text(), c.typed) << "the offered key left its field";
        EXPECT_FALSE(view->isTextFieldDisabled());
        EXPECT_TRUE(keyIs(QString())) << "a key was stored";
        ASSERT_NE(view->buttonRow(), nullptr);
        EXPECT_TRUE(view->buttonRow()->saveKeyButton()->isVisibleTo(view->buttonRow()));
    }
}

TEST_F(ViewFixture, WhileTheKeyringHasNotAnsweredThePanelWorksAndLosesNothing)
{
    using Platform::CredentialOutcome;
    keyring.setBehaviour(FakeCredentialStore::Behaviour::silent);
    make();
    // The panel is there at once, asking the keyring in the background: masked, nothing restorable.
    EXPECT_TRUE(view->isCheckingKey());
    EXPECT_EQ(view->lowerArea(), Area::nothing);
    EXPECT_EQ(field()->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(view->recents()->button()->isEnabled());
    // A key typed and sent before the keyring answers waits for its answer.
    type(kKey);
    pressReturn();
    QApplication::processEvents();
    EXPECT_EQ(keyring.pendingCount(), 1);
    EXPECT_EQ(field()->text(), kKey);

    // The read's deadline passes: key entry, with the reason; the waiting Return now offers the key.
    keyring.expirePending();
    EXPECT_FALSE(view->isCheckingKey());
    EXPECT_TRUE(view->isMissingApiKey());
    EXPECT_EQ(view->message(), SearchApiKey::keyringReadMessage(CredentialOutcome::noAnswer));
    ASSERT_TRUE(QTest::qWaitFor([&] { return keyring.pendingCount() == 1; }, 30000));
    // While the keyring holds the offered key, it stays in its field, unchangeable, and is not offered
    // twice.
    EXPECT_TRUE(view->isKeyBusy());
    EXPECT_EQ(field()->text(), kKey);
    type(QStringLiteral("x"));
    clickField();
    type(QStringLiteral("y"));
    EXPECT_EQ(field()->text(), kKey);
    ASSERT_NE(view->buttonRow(), nullptr);
    EXPECT_FALSE(view->buttonRow()->saveKeyButton()->isEnabled());
    pressReturn();
    QTest::mouseClick(view->buttonRow()->saveKeyButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(keyring.pendingCount(), 1);

    keyring.expirePending();
    EXPECT_FALSE(view->isKeyBusy());
    EXPECT_EQ(view->message(), SearchApiKey::keyringWriteMessage(CredentialOutcome::noAnswer));
    EXPECT_EQ(field()->text(), kKey) << "the offered key left its field";
    EXPECT_EQ(view->lowerArea(), Area::keyEntry);
    EXPECT_TRUE(keyIs(QString()));

    // Offered again, and this time the keyring wakes up and takes it.
    QTest::mouseClick(view->buttonRow()->saveKeyButton(), Qt::LeftButton);
    ASSERT_EQ(keyring.pendingCount(), 1);
    EXPECT_EQ(field()->text(), kKey);
    keyring.answerPending();
    EXPECT_TRUE(keyIs(kKey));
    EXPECT_FALSE(view->isMissingApiKey());
    EXPECT_EQ(field()->text(), QString());
    EXPECT_EQ(view->message(), QString());

    // A prompt sent while the keyring does not answer is not lost: it stays in the field, the panel
    // says why, and nothing reached the endpoint.
    submit(QStringLiteral("a prompt"));
    EXPECT_EQ(view->lowerArea(), Area::progress);
    ASSERT_EQ(keyring.pendingCount(), 1);
    keyring.expirePending();
    EXPECT_EQ(view->lowerArea(), Area::nothing);
    EXPECT_EQ(view->message(), SearchApiKey::keyringReadMessage(CredentialOutcome::noAnswer));
    EXPECT_EQ(field()->text(), QStringLiteral("a prompt"));
    EXPECT_FALSE(view->isTextFieldDisabled());
    EXPECT_TRUE(server.requests.isEmpty());

    // A panel closed while the keyring is asked is simply gone: the late answer touches nothing.
    submit(QStringLiteral("another"));
    ASSERT_EQ(keyring.pendingCount(), 1);
    view.reset();
    keyring.answerPending();
    QApplication::processEvents();
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(ViewFixture, AKeyCheckAnsweredLateDecidesTheState)
{
    struct Case {
        const char* name;
        std::optional<QString> stored;
        Area area;
        QLineEdit::EchoMode echo;
    };
    const Case cases[] = {
        { "a key stored", kKey, Area::nothing, QLineEdit::Normal },
        { "none stored", std::nullopt, Area::keyEntry, QLineEdit::Password },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyring.setBehaviour(FakeCredentialStore::Behaviour::silent);
        keyring.removeItem(UserDefaultsHelper::searchKeyAccount());
        if (c.stored) {
            storeKey(*c.stored);
        }
        make();
        ASSERT_TRUE(view->isCheckingKey());
        keyring.answerPending();
        EXPECT_FALSE(view->isCheckingKey());
        EXPECT_EQ(view->lowerArea(), c.area);
        EXPECT_EQ(field()->echoMode(), c.echo);
        EXPECT_EQ(view->message(), QString());
    }
}

TEST_F(ViewFixture, APromptIsAnsweredShownAndRecordedUnderThePromptSent)
{
    storeKey();
    server.next = { 200, FakeChatServer::answer(QStringLiteral("# Title\n\nSome *text*.")) };
    make();
    EXPECT_EQ(view->lowerArea(), Area::nothing);
    // An empty prompt sends nothing.
    pressReturn();
    EXPECT_EQ(view->lowerArea(), Area::nothing);

    type(QStringLiteral("first question"));
    pressReturn();
    EXPECT_EQ(view->lowerArea(), Area::progress);
    EXPECT_TRUE(view->isTextFieldDisabled());
    // The field is clicked back to life and edited while the request runs: a second Return sends
    // nothing, and the answer still belongs to the prompt that was sent.
    clickField();
    EXPECT_FALSE(view->isTextFieldDisabled());
    type(QStringLiteral(" edited"));
    pressReturn();
    ASSERT_TRUE(waitForArea(Area::answer));
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(view->resultHtml().startsWith(QStringLiteral("<h1>Title</h1>")));
    EXPECT_TRUE(view->resultHtml().contains(QStringLiteral("<p>Some <em>text</em>.</p>")));
    EXPECT_EQ(view->searchedText(), QStringLiteral("first question"));
    EXPECT_EQ(storedPrompts(), QStringList({ "first question" }));
    EXPECT_EQ(view->searches().size(), 1);
    EXPECT_EQ(view->recents()->searchesText(), QStringList({ "first question" }));
    EXPECT_TRUE(view->recents()->button()->isEnabled());
    EXPECT_EQ(view->resultArea()->height(), 24 * SearchResultTextUIView::resultFontSize());
    EXPECT_TRUE(view->buttonRow()->copyButton()->isVisibleTo(view->buttonRow()));

    // A click on the answer disables the field again.
    clickField();
    EXPECT_FALSE(view->isTextFieldDisabled());
    QTest::mouseClick(view->resultArea()->pageView(), Qt::LeftButton);
    EXPECT_TRUE(view->isTextFieldDisabled());

    // The answered prompt again sends nothing and enables the field.
    field()->setText(QStringLiteral("first question"));
    clickField();
    pressReturn();
    QTest::qWait(200);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_FALSE(view->isTextFieldDisabled());

    // A prompt already in the history shows its new answer and leaves the history alone.
    const QList<SearchBarSearch> before = UserDefaultsHelper().getSearchBarSearches();
    submit(QStringLiteral("second"));
    ASSERT_TRUE(waitForArea(Area::answer));
    server.next = { 200, FakeChatServer::answer(QStringLiteral("other")) };
    clickField();
    submit(QStringLiteral("first question"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->resultHtml() == QStringLiteral("<p>other</p>"); }, 30000));
    EXPECT_EQ(UserDefaultsHelper().getSearchBarSearches().first(), before.first());
    EXPECT_EQ(storedPrompts(), QStringList({ "first question", "second" }));
}

// An answer that renders to nothing leaves only the prompt row and the divider: no button row, no
// empty answer page, and the bar is as high as before the prompt was sent.
TEST_F(ViewFixture, AnAnswerOfNothingShowsOnlyTheRowAndTheDivider)
{
    storeKey();
    make();
    const int ready = view->sizeHint().height();
    const struct {
        const char* what;
        QString answer;
    } cases[] = {
        { "white space", QStringLiteral("  \n\t \n ") },
        { "a link definition alone", QStringLiteral("[a]: https://example.com") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.next = { 200, FakeChatServer::answer(c.answer) };
        clickField();
        submit(QString::fromLatin1(c.what));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isPrompting(); }, 30000));
        EXPECT_EQ(view->resultHtml(), QString());
        EXPECT_EQ(view->lowerArea(), Area::nothing);
        EXPECT_EQ(view->buttonRow(), nullptr);
        EXPECT_EQ(view->resultArea(), nullptr);
        EXPECT_EQ(view->sizeHint().height(), ready);
        EXPECT_EQ(view->searchedText(), QString::fromLatin1(c.what));
    }
}

TEST_F(ViewFixture, AFailureIsShownEscapedAndTheSamePromptCanBeSentAgain)
{
    storeKey();
    server.next = { 500, "x" };
    make();
    submit(QStringLiteral("<b>why</b>"));
    ASSERT_TRUE(waitForArea(Area::answer));
    EXPECT_EQ(view->resultHtml(),
        QStringLiteral("Could not complete request.:-( <br>\nError:HTTP Status Code: 500"));
    EXPECT_EQ(SearchRequestFlow::failureHtml(QStringLiteral("<script>x</script> & \"q\"")),
        QStringLiteral(
            "Could not complete request.:-( <br>\nError:&lt;script&gt;x&lt;/script&gt; &amp; &quot;q&quot;"));
    EXPECT_EQ(view->searchedText(), QString());
    EXPECT_TRUE(storedPrompts().isEmpty());
    EXPECT_TRUE(view->isTextFieldDisabled());
    // Disabled: Return does nothing until the field is clicked.
    server.next = { 200, FakeChatServer::answer(QStringLiteral("  \n ")) };
    pressReturn();
    QTest::qWait(200);
    EXPECT_EQ(server.requests.size(), 1);
    clickField();
    pressReturn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 2 && !view->isPrompting(); }, 30000));
    // A blank answer replaces the failure text with nothing: only the prompt row and the divider.
    EXPECT_TRUE(view->resultHtml().isEmpty());
    EXPECT_EQ(view->lowerArea(), Area::nothing);
    EXPECT_EQ(view->buttonRow(), nullptr);
    EXPECT_EQ(storedPrompts(), QStringList({ "<b>why</b>" }));
}

TEST_F(ViewFixture, AnAnswerThatRunsPastItsDeadlineIsShownAsATimeOut)
{
    storeKey();
    make();
    // A server trickling its answer past the deadline for the whole, as the network layer reports it.
    FakeHttpModule network;
    network.reply.outcome = HttpApi::Reply::Outcome::timedOut;
    network.reply.totalTimeoutPassed = true;
    network.reply.status = 200;
    network.reply.body = FakeChatServer::answer(QStringLiteral("xxxx"));
    submit(QStringLiteral("slow"));
    ASSERT_TRUE(waitForArea(Area::answer));
    EXPECT_EQ(view->resultHtml(), SearchRequestFlow::failureHtml(SearchRequestHelper::timedOutText()));
    EXPECT_TRUE(storedPrompts().isEmpty());
    // The view asks with a deadline for the whole answer, not only one between its pieces.
    ASSERT_EQ(network.requests.size(), 1);
    EXPECT_EQ(network.requests.first().totalTimeoutMs, int(SearchRequestHelper::kDefaultDeadline.count()));
}

TEST_F(ViewFixture, AClosedPanelsAnswerIsRecorded)
{
    storeKey();
    UserDefaultsHelper defaults;
    defaults.set(2, UserDefault::searchBarHistoryCount);
    defaults.setSearchBarSearches(
        { { 1.0, QStringLiteral("a"), QString() }, { 2.0, QStringLiteral("b"), QString() } });
    // The server waits for the test to let it answer.
    server.next = { 200, {}, {}, FakeChatServer::Mode::silent };
    make();
    submit(QStringLiteral("late"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 30000));
    defaults.setSearchBarSearches(
        { { 3.0, QStringLiteral("c"), QString() }, { 4.0, QStringLiteral("d"), QString() } });
    view.reset();
    server.answerPending(FakeChatServer::answer(QStringLiteral("**late** answer")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedPrompts().contains(QStringLiteral("late")); }, 30000));
    EXPECT_EQ(storedPrompts(), QStringList({ "d", "late" }));
    EXPECT_EQ(UserDefaultsHelper().getSearchBarSearches().last().resultMarkdown,
        QStringLiteral("<p><strong>late</strong> answer</p>"));
}

TEST_F(ViewFixture, ARecentSearchIsRestoredAfterHalfASecondAndClearingEmptiesTheHistory)
{
    FakeTimers timers;
    storeKey();
    UserDefaultsHelper().setSearchBarSearches({ { 1.0, QStringLiteral("one"), QStringLiteral("<p>1</p>") },
        { 2.0, QStringLiteral("two"), QStringLiteral("<p>2</p>") },
        { 3.0, QStringLiteral("three"), std::nullopt } });
    make();
    EXPECT_EQ(view->recents()->searchesText(), QStringList({ "one", "two", "three" }));
    ASSERT_TRUE(view->recents()->button()->isEnabled());
    type(QStringLiteral("draft"));
    view->recents()->pickPrompt(QStringLiteral("two"));
    EXPECT_EQ(field()->text(), QString());
    EXPECT_TRUE(view->isTextFieldDisabled());
    EXPECT_TRUE(view->isTextEmpty());
    EXPECT_EQ(view->lowerArea(), Area::nothing);
    timers.advance(SearchBarView::kRestoreDelayMs - 1);
    EXPECT_EQ(field()->text(), QString()) << "not before half a second";
    timers.advance(1);
    EXPECT_EQ(field()->text(), QStringLiteral("two"));
    EXPECT_EQ(view->resultHtml(), QStringLiteral("<p>2</p>"));
    EXPECT_EQ(view->searchedText(), QStringLiteral("two"));
    EXPECT_EQ(view->lowerArea(), Area::answer);
    EXPECT_FALSE(view->isTextFieldDisabled());
    // Its answer is shown: Return sends nothing.
    pressReturn();
    QTest::qWait(200);
    EXPECT_TRUE(server.requests.isEmpty());
    // An entry without an answer leaves the lower area empty.
    view->recents()->pickPrompt(QStringLiteral("three"));
    timers.advance(SearchBarView::kRestoreDelayMs);
    EXPECT_EQ(field()->text(), QStringLiteral("three"));
    EXPECT_EQ(view->lowerArea(), Area::nothing);

    view->recents()->clear();
    EXPECT_TRUE(UserDefaultsHelper().getSearchBarSearches().isEmpty());
    EXPECT_TRUE(view->searches().isEmpty());
    EXPECT_FALSE(view->recents()->button()->isEnabled());
    EXPECT_TRUE(view->recents()->searchesText().isEmpty());
}

TEST_F(ViewFixture, ARecentSearchNeverReachesTheKeyField)
{
    FakeTimers timers;
    UserDefaultsHelper().setSearchBarSearches(
        { { 1.0, QStringLiteral("secret prompt"), QStringLiteral("<p>1</p>") } });
    make();
    ASSERT_TRUE(view->isMissingApiKey());
    view->recentSearchClicked(view->searches().first());
    // No restore is under way: one would hold the field disabled until it puts the prompt back.
    EXPECT_TRUE(field()->isEnabled());
    timers.advance(SearchBarView::kRestoreDelayMs);
    EXPECT_EQ(field()->text(), QString());
    pressReturn();
    QApplication::processEvents();
    EXPECT_EQ(keyring.writeCount(), 0);
    EXPECT_TRUE(keyIs(QString()));

    // A key reset during the half second keeps the prompt out of the field as well.
    storeKey();
    make();
    ASSERT_FALSE(view->isMissingApiKey());
    view->recentSearchClicked(view->searches().first());
    view->didSetApiKey(false);
    timers.advance(SearchBarView::kRestoreDelayMs);
    EXPECT_EQ(field()->text(), QString());
}

TEST_F(ViewFixture, SevenTapsOnTheIconOfferResetKeyWhichClearsTheKey)
{
    storeKey();
    server.next = { 200, FakeChatServer::answer(QStringLiteral("x")) };
    make();
    submit(QStringLiteral("q"));
    ASSERT_TRUE(waitForArea(Area::answer));
    auto* icon = qobject_cast<AppIconUIView*>(view->appIcon());
    ASSERT_NE(icon, nullptr);
    SearchButtonRowUIView* row = view->buttonRow();
    for (int i = 0; i < 6; ++i) {
        icon->tap();
    }
    EXPECT_FALSE(row->resetButton()->isVisibleTo(row));
    icon->tap();
    EXPECT_TRUE(row->resetButton()->isVisibleTo(row));

    // A keyring that does not answer keeps the key and says so.
    keyring.setServiceAvailable(false);
    QTest::mouseClick(row->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->message().isEmpty(); }, 30000));
    EXPECT_EQ(view->message(), SearchApiKey::keyringResetMessage(Platform::CredentialOutcome::noAnswer));
    EXPECT_FALSE(view->isMissingApiKey());
    EXPECT_TRUE(keyIs(kKey));
    keyring.setServiceAvailable(true);

    QTest::mouseClick(view->buttonRow()->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForKeyring());
    EXPECT_TRUE(keyIs(QString()));
    EXPECT_TRUE(view->isMissingApiKey());
    EXPECT_EQ(view->lowerArea(), Area::keyEntry);
    // "Reset Key" stays offered in key entry until seven more taps.
    ASSERT_NE(view->buttonRow(), nullptr);
    EXPECT_TRUE(view->buttonRow()->resetButton()->isVisibleTo(view->buttonRow()));
    for (int i = 0; i < 7; ++i) {
        icon->tap();
    }
    EXPECT_FALSE(view->buttonRow()->resetButton()->isVisibleTo(view->buttonRow()));
}

TEST_F(ViewFixture, CopyAndGetKey)
{
    storeKey();
    server.next = { 200, FakeChatServer::answer(QStringLiteral("xyz")) };
    make();
    submit(QStringLiteral("abc"));
    ASSERT_TRUE(waitForArea(Area::answer));
    QApplication::clipboard()->setText(QStringLiteral("old"));
    QTest::mouseClick(view->buttonRow()->copyButton(), Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("## abc\n\n<p>xyz</p>"));

    view->didSetApiKey(false);
    QTest::mouseClick(view->buttonRow()->getKeyButton(), Qt::LeftButton);
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), SearchEndpoint::keyPageUrl());
    EXPECT_EQ(opener.opened.first().path(), QStringLiteral("/account/api-keys"));
}

TEST_F(ViewFixture, TheSmallerHeightIsUsedForAnswers)
{
    storeKey();
    server.next = { 200, FakeChatServer::answer(QStringLiteral("x")) };
    make(true);
    submit(QStringLiteral("q"));
    ASSERT_TRUE(waitForArea(Area::answer));
    EXPECT_EQ(view->resultArea()->height(), 7 * SearchResultTextUIView::resultFontSize());
}

// Answers of every shape that once held the program up, small and large, fresh from the endpoint and
// chosen again from the recent searches: each is shown whole, every unit of it where it belongs.
TEST_F(ViewFixture, AnswersOfEveryShapeAndSizeAreShownWholeFreshAndRestored)
{
    storeKey();
    make();
    const auto shownUnits = [&](const QString& unit) {
        return view->resultArea() != nullptr ? int(view->resultArea()->pageHtml().count(unit)) : -1;
    };
    const auto waitForPage = [&] {
        return QTest::qWaitFor(
            [&] {
                return view->lowerArea() == Area::answer && view->resultArea() != nullptr
                    && view->resultArea()->isPageReady();
            },
            120000);
    };
    for (const answershapes::Shape& shape : answershapes::shapes()) {
        for (const int n : { shape.small, shape.large }) {
            SCOPED_TRACE(std::string(shape.name) + " x " + std::to_string(n));
            const QString prompt = QString::fromLatin1(shape.name) + QString::number(n);
            server.next = { 200, FakeChatServer::answer(shape.markdown(n)) };
            clickField();
            submit(prompt);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchedText() == prompt; }, 120000));
            ASSERT_TRUE(waitForPage());
            EXPECT_EQ(shownUnits(shape.unit), shape.unitsShown(n)) << "fresh";

            // Chosen again as the history holds it.
            const SearchBarSearch stored { 1.0, prompt + QStringLiteral(" stored"), shape.stored(n) };
            view->recentSearchClicked(stored);
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchedText() == stored.searchPrompt; }, 120000));
            ASSERT_TRUE(waitForPage());
            EXPECT_EQ(shownUnits(shape.unit), shape.unitsShown(n)) << "restored";
        }
    }
}

} // namespace
