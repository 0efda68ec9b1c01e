/*
 * Checks what callers of CredentialStore rely on, using FakeCredentialStore: the reply comes
 * through a callback after the call has returned, and it tells an answer from a refusal and from
 * silence. The helpers turn callbacks into values: ask() starts a call and runs the event loop
 * until the reply comes, and answered() judges the result. The last test uses callbacks directly,
 * because it looks at calls that are still waiting. The shared and default stores are
 * process-wide, so the first test puts back what it changes.
 */
#include "Platform/CredentialStore.h"
#include "fakes/FakeCredentialStore.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using Platform::CredentialOutcome;
using Platform::CredentialResult;
using Platform::CredentialStore;

namespace
{

// One call's answer, waited for with a generous limit; `inside` tells whether it came from inside the
// call, which a caller must never see.
struct Answer {
    // Stays empty if no callback came within the limit.
    std::optional<CredentialResult> result;
    bool inside = false;
};

template <typename Start> Answer ask(Start start)
{
    // Shared with the callback, so the answer lives as long as either side holds it.
    auto answer = std::make_shared<Answer>();
    QObject context;
    bool returned = false;
    start(&context, [answer, &returned](const CredentialResult& result) {
        answer->result = result;
        // `returned` turns true only once start() is back, so a callback run from within the call
        // still sees false.
        answer->inside = !returned;
    });
    returned = true;
    // A missing answer shows in the checks of the caller.
    [[maybe_unused]] const bool came = QTest::qWaitFor([&] { return answer->result.has_value(); }, 30000);
    return *answer;
}

Answer read(CredentialStore& store, const QString& account)
{
    return ask([&](QObject* c, CredentialStore::Done d) { store.read(account, c, std::move(d)); });
}
Answer write(CredentialStore& store, const QString& account, const QString& secret)
{
    return ask([&](QObject* c, CredentialStore::Done d) { store.write(account, secret, c, std::move(d)); });
}
Answer remove(CredentialStore& store, const QString& account)
{
    return ask([&](QObject* c, CredentialStore::Done d) { store.remove(account, c, std::move(d)); });
}

// Without a second argument this expects a reply that holds no secret: the keyring answered and
// has no such item, which is not the same as a refusal or silence.
bool answered(const Answer& a, std::optional<QString> secret = std::nullopt)
{
    return a.result && !a.inside && a.result->outcome == CredentialOutcome::answered
        && a.result->secret == secret;
}

} // namespace

TEST(CredentialStore, ItemsAreWrittenReadReplacedAndRemovedThroughTheInterface)
{
    FakeCredentialStore fake;
    CredentialStore::setSharedForTesting(&fake);
    CredentialStore& store = CredentialStore::shared();
    EXPECT_EQ(&store, &fake);

    EXPECT_TRUE(answered(read(store, "searchBarKey")));
    EXPECT_TRUE(answered(write(store, "searchBarKey", "first")));
    EXPECT_TRUE(answered(read(store, "searchBarKey"), QString("first")));
    EXPECT_TRUE(answered(read(store, "other"))) << "items are kept per account";
    EXPECT_TRUE(answered(write(store, "searchBarKey", "second")));
    EXPECT_TRUE(answered(read(store, "searchBarKey"), QString("second")));
    EXPECT_TRUE(answered(remove(store, "searchBarKey")));
    EXPECT_TRUE(answered(read(store, "searchBarKey")));
    EXPECT_TRUE(answered(remove(store, "searchBarKey"))) << "removing nothing still leaves nothing";

    // Null lifts the override, and shared() falls back to the default store.
    CredentialStore::setSharedForTesting(nullptr);
    EXPECT_NE(&CredentialStore::shared(), &fake);
    // Tests get a stand-in by default; the program, which sets none, the Secret Service.
    FakeCredentialStore standIn;
    // The earlier default is kept and set again at the end, since standIn is a local and later
    // tests need the store they had.
    CredentialStore* const before = CredentialStore::setDefaultForTesting(&standIn);
    EXPECT_EQ(&CredentialStore::shared(), &standIn);
    CredentialStore::setDefaultForTesting(nullptr);
    // Only the type is checked; no call is made to a real keyring.
    EXPECT_NE(dynamic_cast<Platform::SecretServiceCredentialStore*>(&CredentialStore::shared()), nullptr);
    CredentialStore::setDefaultForTesting(before);
}

TEST(CredentialStore, AKeyringThatDoesNotDoItLeavesTheEarlierItem)
{
    struct Case {
        const char* name;
        FakeCredentialStore::Behaviour behaviour;
        CredentialOutcome outcome;
    };
    const Case cases[] = {
        { "no keyring", FakeCredentialStore::Behaviour::absent, CredentialOutcome::noAnswer },
        { "a locked keyring", FakeCredentialStore::Behaviour::refusing, CredentialOutcome::refused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCredentialStore fake;
        // The item goes in before the behaviour changes, and is read back below through the fake's
        // own accessor, because read() gets no secret in these cases.
        fake.setItem("searchBarKey", "kept");
        fake.setBehaviour(c.behaviour);
        for (const Answer& a : { read(fake, "searchBarKey"), write(fake, "searchBarKey", "new"),
                 remove(fake, "searchBarKey") }) {
            ASSERT_TRUE(a.result.has_value());
            EXPECT_FALSE(a.inside);
            EXPECT_EQ(a.result->outcome, c.outcome);
            EXPECT_EQ(a.result->secret, std::nullopt);
        }
        EXPECT_EQ(fake.item("searchBarKey"), QString("kept"));
    }
}

TEST(CredentialStore, ASilentKeyringHoldsCallsUntilAnsweredOrGivenUp)
{
    FakeCredentialStore fake;
    fake.setBehaviour(FakeCredentialStore::Behaviour::silent);
    QObject context;
    std::optional<CredentialResult> written;
    std::optional<CredentialResult> readBack;
    fake.write("searchBarKey", "typed", &context, [&](const CredentialResult& r) { written = r; });
    fake.read("searchBarKey", &context, [&](const CredentialResult& r) { readBack = r; });
    // Gives a reply the chance to arrive, so that its absence means something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(written || readBack);
    EXPECT_EQ(fake.pendingCount(), 2);

    fake.answerPending();
    ASSERT_TRUE(written && readBack);
    EXPECT_TRUE(written->answered());
    // The read was made while the write was still waiting, so it can see the text only if the
    // write is carried out first.
    EXPECT_EQ(readBack->secret, QString("typed")) << "calls take effect in the order made";

    std::optional<CredentialResult> late;
    fake.write("searchBarKey", "late", &context, [&](const CredentialResult& r) { late = r; });
    fake.expirePending();
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->outcome, CredentialOutcome::noAnswer);
    EXPECT_EQ(fake.item("searchBarKey"), QString("typed")) << "a call given up on takes no effect";

    bool calledBack = false;
    {
        QObject gone;
        // The context object dies at the end of this block with the read still pending; the reply
        // given afterwards must be dropped.
        fake.read("searchBarKey", &gone, [&](const CredentialResult&) { calledBack = true; });
    }
    fake.answerPending();
    EXPECT_FALSE(calledBack) << "a caller that is gone is not called back";
}
