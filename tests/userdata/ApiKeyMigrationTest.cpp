/*
 * Checks that the search key ends up in the keyring and is neither offered as a setting nor
 * logged, and that it leaves the settings file only once the keyring holds it. Each test builds a
 * settings domain on a file in a temporary folder and installs the migration on it. A fake keyring
 * plays the ways a real one can behave, and captured standard error shows what was reported.
 */
#include "UserData/ApiKeyMigration.h"
#include "support/FileBytes.h"

#include "Platform/CredentialStore.h"
#include "Platform/UserDefaults.h"
#include "fakes/FakeCredentialStore.h"
#include "support/StderrCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using Platform::UserDefaults;

namespace
{

class ApiKeyMigrationTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath("domain.json"); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ApiKeyMigrationTest, TheApiKeyAccountIsNeverWrittenToTheFile)
{
    const QString secret = "sk-test-0123456789abcdef";
    UserDefaults defaults(path());
    ApiKeyMigration::install(defaults);
    // An ordinary name is accepted, so the refusal below concerns the key's name and not every
    // write.
    ASSERT_TRUE(defaults.set("visible", true));

    StderrCapture capture;
    EXPECT_FALSE(defaults.set("searchBarKey", secret));
    const QByteArray logged = capture.text();

    EXPECT_FALSE(defaults.object("searchBarKey").isValid());
    EXPECT_TRUE(logged.contains("searchBarKey")) << "the refusal is logged";
    EXPECT_FALSE(logged.contains(secret.toUtf8())) << "without the value";
    EXPECT_FALSE(filebytes::read(path()).contains("searchBarKey"));
}

TEST_F(ApiKeyMigrationTest, AnApiKeyFoundInTheFileMovesIntoTheSecretServiceOrStaysInTheFile)
{
    const QByteArray secret = "sk-planted-secret";
    using Behaviour = FakeCredentialStore::Behaviour;
    struct Case {
        const char* name;
        Behaviour behaviour;
        // For a silent keyring: what happens to the waiting write (answered, or its deadline passes).
        bool keyringWakesUp;
        bool moved;
        const char* reported;
    };
    // The last two rows begin alike, with a write left waiting; `keyringWakesUp` decides how it
    // ends. An expired write is reported in the same words as an absent keyring.
    const std::vector<Case> cases = {
        { "with a Secret Service", Behaviour::answering, false, true, "into the Secret Service" },
        { "without a Secret Service", Behaviour::absent, false, false, "no keyring answered" },
        { "with a locked one", Behaviour::refusing, false, false, "the keyring refused it" },
        { "with one that wakes up late", Behaviour::silent, true, true, "into the Secret Service" },
        { "with one that never answers", Behaviour::silent, false, false, "no keyring answered" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCredentialStore keyring;
        keyring.setBehaviour(c.behaviour);
        Platform::CredentialStore::setSharedForTesting(&keyring);
        // The key must be in the file before the domain is built on it. The pieces join to
        // {"searchBarKey": "sk-planted-secret", "viewWidth": 800}.
        filebytes::write(path(), R"({"searchBarKey": ")" + secret + R"(", "viewWidth": 800})");

        StderrCapture capture;
        UserDefaults defaults(path());
        ApiKeyMigration::install(defaults);
        // The settings are there at once, whatever the keyring does; a write meanwhile keeps the key.
        EXPECT_EQ(defaults.integer("viewWidth"), 800);
        // This write happens before the migration's outcome is known, so it must carry the key
        // along although the key is not visible as a setting.
        ASSERT_TRUE(defaults.set("viewHeight", qint64(600)));
        EXPECT_TRUE(filebytes::read(path()).contains(secret))
            << "the key left the file before the keyring had it";
        // A silent keyring holds the write until told otherwise: one must be pending here, and it
        // is then either answered or run past its deadline.
        if (c.behaviour == Behaviour::silent) {
            QCoreApplication::processEvents();
            ASSERT_EQ(keyring.pendingCount(), 1);
            if (c.keyringWakesUp) {
                keyring.answerPending();
            } else {
                keyring.expirePending();
            }
        }
        // `sofar()` leaves the capture running while the wait processes events; `text()` would end
        // it at the first look.
        ASSERT_TRUE(QTest::qWaitFor([&] { return capture.sofar().contains(c.reported); }, 30000));
        const QByteArray logged = capture.text();

        EXPECT_FALSE(defaults.object("searchBarKey").isValid()) << "the key is never a setting";
        EXPECT_FALSE(defaults.keys().contains("searchBarKey"));
        EXPECT_FALSE(logged.contains(secret)) << logged.constData();
        EXPECT_TRUE(logged.contains(c.reported)) << logged.constData();
        const QByteArray onDisk = filebytes::read(path());
        EXPECT_TRUE(onDisk.contains("\"viewHeight\": 600"));
        EXPECT_TRUE(onDisk.contains("\"viewWidth\": 800"));
        if (c.moved) {
            EXPECT_EQ(keyring.item("searchBarKey"), QString::fromUtf8(secret));
            EXPECT_FALSE(onDisk.contains(secret)) << "moved, so no longer in the file";
        } else {
            EXPECT_EQ(keyring.item("searchBarKey"), std::nullopt);
            EXPECT_TRUE(onDisk.contains(secret)) << "with nowhere to move it, the key is never thrown away";
            // Once a Secret Service answers, the next start moves it.
            keyring.setBehaviour(Behaviour::answering);
            // A second domain on the same file plays the next start of the program, with the same
            // keyring now answering. The height written during the first start must survive the
            // move as well.
            UserDefaults later(path());
            ApiKeyMigration::install(later);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !filebytes::read(path()).contains(secret); }, 30000));
            EXPECT_EQ(keyring.item("searchBarKey"), QString::fromUtf8(secret));
            EXPECT_EQ(later.integer("viewHeight"), 600);
        }
        // The keyring lives for one round of the loop, so it is taken out before it is destroyed.
        Platform::CredentialStore::setSharedForTesting(nullptr);
    }
}
