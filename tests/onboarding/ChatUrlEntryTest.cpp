#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Platform/DesktopStyle.h"
#include "Platform/Reachability.h"
#include "Platform/UserDefaults.h"
#include "UserData/SiteAddresses.h"
#include "support/ScopedDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Holds every check until the test answers it, as a slow network would.
class HeldReachability final : public Platform::Reachability
{
public:
    struct Check {
        QUrl url;
        QPointer<QObject> context;
        Completion completion;
    };
    QList<Check> checks;

    void isReachable(const QUrl& url, QObject* context, Completion completion) override
    {
        checks << Check { url, context, std::move(completion) };
    }
    // Answers check `index` the way the real checker does: only while its context lives.
    void answer(int index, bool reachable)
    {
        Check& check = checks[index];
        if (check.context) {
            check.completion(reachable);
        }
    }
};

class ChatUrlEntryTest : public ::testing::Test
{
protected:
    ChatUrlEntryTest() { Platform::Reachability::setSharedForTesting(&network); }
    ~ChatUrlEntryTest() override { Platform::Reachability::setSharedForTesting(nullptr); }

    std::unique_ptr<OnboardingEditChatUrlUIView> entry(
        EasterEggItem item = EasterEggItem::chatGPT, bool editable = true, const QString& text = QString())
    {
        auto view = std::make_unique<OnboardingEditChatUrlUIView>(
            item, editable, text, [this](const QString& told) { actionHeard << told; });
        view->show();
        return view;
    }
    QString stored(const char* key) { return defaults.string(key).value_or(QStringLiteral("<absent>")); }
    void type(OnboardingEditChatUrlUIView& view, const QString& text) { view.field()->setText(text); }

    ScopedDefaults settings;
    Platform::UserDefaults& defaults = settings.defaults();
    HeldReachability network;
    QStringList actionHeard;
};

TEST_F(ChatUrlEntryTest, AFreshEmptyEntryOffersNothingToConfirm)
{
    auto view = entry();
    EXPECT_TRUE(view->isEditing());
    EXPECT_EQ(view->field()->placeholderText(), QStringLiteral("Enter Url"));
    EXPECT_FALSE(view->confirmButton()->isEnabled());
    EXPECT_FALSE(view->clearButton()->isEnabled());
    EXPECT_TRUE(view->errorLine()->text().isEmpty());

    auto display = entry(EasterEggItem::chatGPT, false);
    EXPECT_EQ(display->shownText()->text(), QStringLiteral("Click here to enter URL"));
    EXPECT_TRUE(display->captionLine()->text().isEmpty());
    auto filled = entry(EasterEggItem::chatGPT, false, QStringLiteral("https://chat.example.org"));
    EXPECT_EQ(filled->shownText()->text(), QStringLiteral("https://chat.example.org"));
    EXPECT_EQ(filled->captionLine()->text(), QStringLiteral("Click here to enter URL"));
}

// Such a text is kept as typed, but the site never loads it: it falls back to its built-in address.
TEST_F(ChatUrlEntryTest, TextsThatAreNoWebAddressAreRefusedAtOnceKeptButNeverLoaded)
{
    for (const QString& text :
        { QStringLiteral("chat.example.org"), QStringLiteral("ftp://files.example.org"),
            QStringLiteral("https://"), QStringLiteral("file:///etc/passwd"),
            QStringLiteral("javascript:alert(1)"), QStringLiteral("not an address") }) {
        SCOPED_TRACE(text.toStdString());
        defaults.remove("chatUrl");
        auto view = entry();
        type(*view, text);
        view->confirm();
        EXPECT_TRUE(network.checks.isEmpty());
        EXPECT_TRUE(view->isErrorShown());
        EXPECT_EQ(view->errorLine()->text(), QStringLiteral("URL invalid. Try again."));
        EXPECT_TRUE(view->isEditing());
        EXPECT_FALSE(view->isCommitted());
        EXPECT_EQ(stored("chatUrl"), text);
        EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
        EXPECT_EQ(getUrl(WebViewSwitchType::chatgpt), QUrl(defaultUrlString(WebViewSwitchType::chatgpt)));
        EXPECT_TRUE(actionHeard.isEmpty());
    }
}

// "✓" keeps the text under the site's own setting at once; the answer decides the message, the
// onboarding address and whether the caller hears the text.
TEST_F(ChatUrlEntryTest, ConfirmStoresAtOnceAndTheCheckDecidesTheRest)
{
    auto view = entry();
    QList<bool> validity;
    QObject::connect(view.get(), &OnboardingEditChatUrlUIView::validChanged, [&](bool v) { validity << v; });

    type(*view, QStringLiteral("https://down.example.org/chat"));
    view->confirm();
    ASSERT_EQ(network.checks.size(), 1);
    EXPECT_EQ(network.checks[0].url, QUrl(QStringLiteral("https://down.example.org/chat")));
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://down.example.org/chat")); // before the answer
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
    network.answer(0, false);
    EXPECT_TRUE(view->isErrorShown());
    EXPECT_TRUE(view->isEditing());
    EXPECT_FALSE(view->isValidURL());
    EXPECT_FALSE(view->isCommitted());
    EXPECT_TRUE(actionHeard.isEmpty());
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://down.example.org/chat"));
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));

    type(*view, QStringLiteral("https://up.example.org/chat"));
    EXPECT_FALSE(view->isErrorShown()); // any edit clears the last answer
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://down.example.org/chat")); // typing stores nothing
    view->confirm();
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://up.example.org/chat"));
    ASSERT_EQ(network.checks.size(), 2);
    network.answer(1, true);
    EXPECT_TRUE(view->isValidURL());
    EXPECT_TRUE(view->isCommitted());
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(actionHeard, QStringList { QStringLiteral("https://up.example.org/chat") });
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://up.example.org/chat"));
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("https://up.example.org/chat"));
    EXPECT_EQ(validity, (QList<bool> { true }));
}

TEST_F(ChatUrlEntryTest, StaleAnswersAreDropped)
{
    struct Case {
        const char* name;
        // What happens between sending the first check and its answer.
        std::function<void(OnboardingEditChatUrlUIView&)> meanwhile;
    };
    const std::vector<Case> cases = {
        { "the text was edited",
            [this](auto& view) { type(view, QStringLiteral("https://other.example.org")); } },
        { "the text was cleared", [](auto& view) { view.clear(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.checks.clear();
        defaults.remove("chatUrl");
        auto view = entry();
        type(*view, QStringLiteral("https://first.example.org"));
        view->confirm();
        c.meanwhile(*view);
        network.answer(0, true);
        EXPECT_FALSE(view->isValidURL());
        EXPECT_FALSE(view->didValidateURL());
        EXPECT_TRUE(view->isEditing());
        // Kept from the press; the stale answer adds nothing.
        EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://first.example.org"));
        EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
    }
}

TEST_F(ChatUrlEntryTest, AnAnswerForAnEntryThatIsGoneChangesNothing)
{
    auto view = entry();
    type(*view, QStringLiteral("https://up.example.org"));
    view->confirm();
    view.reset();
    network.answer(0, true);
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://up.example.org")); // from the press
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
    EXPECT_TRUE(actionHeard.isEmpty());
}

TEST_F(ChatUrlEntryTest, OtherSitesStoreOnlyTheirOwnAddress)
{
    auto view = entry(EasterEggItem::gitLab);
    type(*view, QStringLiteral("https://git.example.org"));
    view->confirm();
    network.answer(0, true);
    EXPECT_EQ(stored("gitUrl"), QStringLiteral("https://git.example.org"));
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("<absent>"));
}

// Opening the field over an address checks it without storing anything; leaving the field with a
// click on the panel confirms the text as "✓" does: stored once it answers, never before.
TEST_F(ChatUrlEntryTest, OpeningTheFieldChecksLeavingItConfirms)
{
    for (const bool answers : { true, false }) {
        SCOPED_TRACE(answers ? "answering" : "not answering");
        defaults.remove("chatUrl");
        network.checks.clear();
        actionHeard.clear();
        auto view = entry(EasterEggItem::chatGPT, false, QStringLiteral("https://stored.example.org"));
        view->toggleEditing();
        EXPECT_TRUE(view->isEditing());
        ASSERT_EQ(network.checks.size(), 1);
        network.answer(0, false);
        EXPECT_TRUE(view->isErrorShown()); // the stored address no longer answers
        EXPECT_EQ(stored("chatUrl"), QStringLiteral("<absent>"));

        type(*view, QStringLiteral("https://typed.example.org"));
        view->toggleEditing();
        EXPECT_FALSE(view->isEditing());
        ASSERT_EQ(network.checks.size(), 2);
        EXPECT_EQ(stored("chatUrl"), QStringLiteral("<absent>"));
        network.answer(1, answers);
        EXPECT_EQ(view->isValidURL(), answers);
        EXPECT_EQ(view->isCommitted(), answers);
        // A failed check says so under the closed panel too.
        EXPECT_EQ(view->isErrorShown(), !answers);
        EXPECT_EQ(stored("chatUrl"), answers ? QStringLiteral("https://typed.example.org") : "<absent>");
        EXPECT_EQ(actionHeard, answers ? QStringList { "https://typed.example.org" } : QStringList());
    }
}

// "✓" keeps the keyboard while its check runs: the keys that pressed it, pressed again before and
// after the answer, check again or do nothing, and never reach "↺", which would empty the field.
TEST_F(ChatUrlEntryTest, ConfirmPressedAgainWhileItsCheckRunsKeepsTheTypedAddress)
{
    Platform::DesktopStyle::install();
    struct Case {
        const char* name;
        // Gives "✓" the keyboard and presses it once.
        std::function<void(OnboardingEditChatUrlUIView&)> press;
        Qt::Key again;
    };
    const auto keyToFocus = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const Case cases[] = {
        { "Tab, then Space",
            [&](OnboardingEditChatUrlUIView& view) {
                keyToFocus(Qt::Key_Tab);
                ASSERT_TRUE(view.confirmButton()->hasFocus());
                keyToFocus(Qt::Key_Space);
            },
            Qt::Key_Space },
        { "a click, then Return",
            [](OnboardingEditChatUrlUIView& view) {
                QTest::mouseClick(view.confirmButton(), Qt::LeftButton);
            },
            Qt::Key_Return },
    };
    const QString address = QStringLiteral("https://missing.example.org/chat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.checks.clear();
        auto view = entry();
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->field()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(view->field(), address);
        c.press(*view);
        ASSERT_EQ(network.checks.size(), 1);
        EXPECT_TRUE(view->confirmButton()->hasFocus());
        // Twice while the check runs: the first may only show the ring, the second presses.
        keyToFocus(c.again);
        keyToFocus(c.again);
        EXPECT_EQ(view->inputText(), address);
        EXPECT_TRUE(view->confirmButton()->hasFocus());
        EXPECT_EQ(network.checks.size(), 1) << "a press while the check runs asks again";
        network.answer(0, false);
        EXPECT_TRUE(view->isErrorShown());
        EXPECT_TRUE(view->confirmButton()->hasFocus());
        keyToFocus(c.again);
        keyToFocus(c.again);
        EXPECT_EQ(view->inputText(), address);
        EXPECT_EQ(network.checks.size(), 2) << "a press after the answer checks again";
        EXPECT_TRUE(view->confirmButton()->hasFocus());
    }
}

TEST_F(ChatUrlEntryTest, ClearEmptiesTheTextAndStoresNothing)
{
    auto view = entry(EasterEggItem::chatGPT, true, QStringLiteral("https://typed.example.org"));
    view->clear();
    EXPECT_TRUE(view->inputText().isEmpty());
    EXPECT_EQ(actionHeard, QStringList { QString() });
    EXPECT_FALSE(view->confirmButton()->isEnabled());
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("<absent>"));
}

} // namespace
