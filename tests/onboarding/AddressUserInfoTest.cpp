// No stored address keeps a user name or password, whichever way it is stored: the guide's field
// (✓, Return, closed by a click), a row of the address-editing page, the page-settings pop-over, an
// imported settings file and the start-up clean-up of an older file. Every form a browser reads user
// info in loses it (backslashes or any number of slashes after the scheme, control characters around
// it, a tab inside it), and so do passwords a strict address parser does not read (a space, a "#").
#include "About/EasterEggFeatureLabelUIView.h"
#include "Advanced/UserDataSectionUIView.h"
#include "Extensions/OnboardingButton.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Onboarding/OnboardingUIView.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Reachability.h"
#include "UserData/SiteAddresses.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebView/EditUrlUIButtonView.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace
{

// Answers every check at once and records the addresses asked.
struct Recording final : Platform::Reachability {
    QList<QUrl> asked;
    void isReachable(const QUrl& url, QObject*, Completion completion) override
    {
        asked << url;
        completion(true);
    }
};

// What the user puts in: typed, or pasted when it holds characters no key types.
void enter(QLineEdit* field, const QString& text)
{
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; })) {
        field->insert(text);
    } else {
        QTest::keyClicks(field, text);
    }
}

struct NoDelegate : OnboardingUIViewDelegate {
    void didCompleteOnboarding() override { }
};

const QList<UserDefault> kAddressSettings
    = { UserDefault::onboardingChatURL, UserDefault::chatUrl, UserDefault::bardUrl, UserDefault::bitUrl,
          UserDefault::gitUrl, UserDefault::hemingwayUrl, UserDefault::jiraUrl };

class AddressUserInfoTest : public ::testing::Test
{
protected:
    AddressUserInfoTest()
    {
        Platform::Reachability::setSharedForTesting(&network);
        Platform::CredentialStore::setSharedForTesting(&keyring);
    }
    ~AddressUserInfoTest() override
    {
        Platform::CredentialStore::setSharedForTesting(nullptr);
        Platform::Reachability::setSharedForTesting(nullptr);
    }

    // The guide's entry with `typed` in its open field, and the gesture that stores it.
    QString throughTheGuide(
        const QString& typed, const std::function<void(OnboardingEditChatUrlUIView&)>& store)
    {
        NoDelegate delegate;
        QList<OnboardingPage> pages;
        pages << OnboardingPage(1, QStringLiteral("one"), QString(), [] { return new QLabel("x"); })
              << OnboardingPage(2, QStringLiteral("two"), QString(), [] { return new QLabel("x"); });
        OnboardingUIView guide(&delegate, pages);
        guide.resize(600, 600);
        guide.show();
        OnboardingEditChatUrlUIView& entry = *guide.chatUrlEntry();
        EXPECT_TRUE(entry.isEditing());
        enter(entry.field(), typed);
        store(entry);
        // Only an address that answers lets the guide go on.
        if (OnboardingEditChatUrlUIView::isCheckableAddress(entry.inputText())) {
            EXPECT_TRUE(guide.forwardButton()->isEnabled());
            EXPECT_EQ(guide.chatURL(), entry.inputText());
        } else {
            EXPECT_FALSE(guide.forwardButton()->isEnabled());
        }
        return entry.inputText();
    }

    std::vector<QString> storedAddresses()
    {
        std::vector<QString> values;
        for (UserDefault key : kAddressSettings) {
            if (const auto value = settings.defaults().string(rawValue(key))) {
                values.push_back(*value);
            }
        }
        return values;
    }

    ScopedDefaults settings;
    Recording network;
    FakeCredentialStore keyring;
    QTemporaryDir dir;
};

} // namespace

TEST_F(AddressUserInfoTest, NoWayOfStoringAnAddressKeepsItsUserNameOrPassword)
{
    struct Way {
        const char* name;
        // Stores `typed` as the chat site's address; gives the text the entry shows afterwards.
        std::function<QString(const QString& typed)> store;
        // The settings it writes besides the chat site's own.
        bool onboardingAddress;
        // What it shows afterwards is the address that loads (the built-in one for an address no
        // page loads), not the text kept.
        bool showsWhatLoads = false;
    };
    const std::vector<Way> ways = {
        { "the guide's ✓",
            [this](const QString& typed) {
                return throughTheGuide(
                    typed, [](auto& entry) { QTest::mouseClick(entry.confirmButton(), Qt::LeftButton); });
            },
            true },
        { "the guide's Return",
            [this](const QString& typed) {
                return throughTheGuide(
                    typed, [](auto& entry) { QTest::keyClick(entry.field(), Qt::Key_Return); });
            },
            true },
        { "the guide's field closed by a click",
            [this](const QString& typed) {
                return throughTheGuide(typed, [](auto& entry) {
                    QTest::mouseClick(&entry, Qt::LeftButton, {}, QPoint(4, entry.height() / 2));
                    EXPECT_FALSE(entry.isEditing());
                });
            },
            true },
        { "a row of the address-editing page",
            [](const QString& typed) {
                EasterEggFeatureLabelUIView row(
                    1, EasterEggItem::chatGPT, true, url(EasterEggItem::chatGPT), true, 1, {});
                row.show();
                row.field()->selectAll();
                enter(row.field(), typed);
                QTest::mouseClick(row.saveButton(), Qt::LeftButton);
                EXPECT_FALSE(row.isEditing());
                return row.inputText();
            },
            false, true },
        { "the page-settings pop-over",
            [](const QString& typed) {
                const WebView page { QUrl(),
                    std::make_shared<SiteWebView>(
                        WebViewSwitchType::chatgpt, SiteWebView::Configuration {}, QSize(100, 100)) };
                std::unique_ptr<EditUrlUIButtonView> view(EditUrlUIButtonView::create(page));
                view->show();
                OnboardingEditChatUrlUIView& entry = *view->entryBox();
                entry.toggleEditing();
                entry.field()->selectAll();
                enter(entry.field(), typed);
                entry.confirmButton()->click();
                if (OnboardingEditChatUrlUIView::isCheckableAddress(entry.inputText())) {
                    EXPECT_FALSE(entry.isEditing());
                    EXPECT_EQ(view->urlText(), entry.inputText());
                }
                return entry.inputText();
            },
            true },
        { "an imported settings file",
            [this](const QString& typed) {
                const QString path = dir.filePath(QStringLiteral("settings.json"));
                QFile file(path);
                EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(QJsonDocument(QJsonObject { { "chatUrl", typed }, { "onboardingChatURL", typed } })
                               .toJson());
                file.close();
                UserDataSectionUIView section;
                section.importFile(path);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !section.isCheckingImport(); }, 30000));
                QMessageBox* box = section.confirmation();
                EXPECT_NE(box, nullptr) << section.lastMessageText().toStdString();
                if (box == nullptr) {
                    return QString();
                }
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::DestructiveRole) {
                        button->click();
                    }
                }
                EXPECT_TRUE(QTest::qWaitFor([&] { return !section.lastMessageText().isEmpty(); }, 30000));
                EXPECT_FALSE(section.lastMessageWasError()) << section.lastMessageText().toStdString();
                return UserDefaultsHelper().getString(UserDefault::chatUrl);
            },
            true },
        { "the start-up clean-up of an older file",
            [this](const QString& typed) {
                settings.defaults().set(QStringLiteral("chatUrl"), typed);
                settings.defaults().set(QStringLiteral("onboardingChatURL"), typed);
                UserDefaultsHelper().removeUserInfoFromStoredAddresses();
                return settings.defaults().string("chatUrl").value_or(QString());
            },
            true },
    };
    struct Address {
        QString typed;
        QString secret;
        // What is kept: the rest of the address as given.
        QString kept;
    };
    const QString loadable = QStringLiteral("https://chat.example.org/");
    const std::vector<Address> addresses = {
        { QStringLiteral("https://bob:hunter2@chat.example.org/"), QStringLiteral("hunter2"), loadable },
        { QStringLiteral("https://carol:pa ss@chat.example.org/"), QStringLiteral("pa ss"), loadable },
        { QStringLiteral("https://dave:a#b@chat.example.org/"), QStringLiteral("a#b"), loadable },
        { QStringLiteral("http:\\\\grace:pw1@chat.example.org/"), QStringLiteral("pw1"),
            QStringLiteral("http:\\\\chat.example.org/") },
        { QStringLiteral("http:/frank:pw2@chat.example.org/"), QStringLiteral("pw2"),
            QStringLiteral("http:/chat.example.org/") },
        { QStringLiteral("http:erin:pw3@chat.example.org/"), QStringLiteral("pw3"),
            QStringLiteral("http:chat.example.org/") },
        { QStringLiteral("\x01http://bob:pw4@chat.example.org/"), QStringLiteral("pw4"),
            QStringLiteral("\x01http://chat.example.org/") },
        { QStringLiteral("ht\ttp://bob:pw6@chat.example.org/"), QStringLiteral("pw6"),
            QStringLiteral("ht\ttp://chat.example.org/") },
    };
    for (const Way& way : ways) {
        for (const Address& address : addresses) {
            SCOPED_TRACE(std::string(way.name) + ", " + address.typed.toStdString());
            for (UserDefault key : kAddressSettings) {
                settings.defaults().remove(rawValue(key));
            }
            network.asked.clear();
            const bool loads = address.kept == loadable;

            EXPECT_EQ(way.store(address.typed),
                loads || !way.showsWhatLoads ? address.kept : defaultUrlString(WebViewSwitchType::chatgpt));

            // An address no page loads is kept only by the ways that store without an answer, and
            // is never the onboarding address, which only an answer stores.
            const auto chatUrl = settings.defaults().string("chatUrl");
            if (loads || chatUrl) {
                EXPECT_EQ(chatUrl, address.kept);
            }
            const auto onboarding = settings.defaults().string("onboardingChatURL");
            if (loads || onboarding) {
                EXPECT_EQ(onboarding, way.onboardingAddress ? std::optional(address.kept) : std::nullopt);
            }
            for (const QString& value : storedAddresses()) {
                EXPECT_FALSE(value.contains(address.secret)) << value.toStdString();
            }
            // Nor is the password sent along with the check.
            for (const QUrl& asked : network.asked) {
                EXPECT_TRUE(asked.userInfo().isEmpty()) << asked.toString().toStdString();
            }
            EXPECT_EQ(getUrl(WebViewSwitchType::chatgpt),
                QUrl(loads ? loadable : defaultUrlString(WebViewSwitchType::chatgpt)));
        }
    }
}
