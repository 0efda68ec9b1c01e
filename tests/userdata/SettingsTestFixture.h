#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "Platform/Clock.h"
#include "UserData/SettingsManager.h"
#include "Platform/CredentialStore.h"
#include "Platform/UserDefaults.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Every test gets an empty defaults domain in a private file and an empty in-memory keyring, so
// values and process-wide registrations never leak from one test into the next.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_settings.isValid());
        Platform::CredentialStore::setSharedForTesting(&m_keyring);
    }

    void TearDown() override
    {
        Platform::CredentialStore::setSharedForTesting(nullptr);
        Platform::Clock::setNowForTesting(std::nullopt);
    }

    Platform::UserDefaults& defaults() { return m_settings.defaults(); }
    FakeCredentialStore& keyring() { return m_keyring; }

    // The accessor's key calls, each waited for (generously); none when no answer came.
    std::optional<Platform::CredentialResult> readKey()
    {
        return waitFor([](QObject* c, Platform::CredentialStore::Done d) {
            UserDefaultsHelper::readSearchKey(c, std::move(d));
        });
    }
    std::optional<Platform::CredentialResult> storeKey(const QString& key)
    {
        return waitFor([key](QObject* c, Platform::CredentialStore::Done d) {
            UserDefaultsHelper::setSearchKey(key, c, std::move(d));
        });
    }
    template <typename Start> std::optional<Platform::CredentialResult> waitFor(Start start)
    {
        QObject context;
        std::optional<Platform::CredentialResult> answer;
        start(&context, [&answer](const Platform::CredentialResult& result) { answer = result; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, 30000)) {
            ADD_FAILURE() << "the keyring call was never answered";
        }
        return answer;
    }

    // Stores an imported record as the User Data page does, waiting for the keyring's answer; whether
    // everything was kept, and the reasons.
    std::pair<bool, QString> applyImported(const TolvaneSettings& settings)
    {
        QObject context;
        std::optional<std::pair<bool, QString>> outcome;
        SettingsManager().setUserDefaultSettings(settings, &context,
            [&outcome](bool stored, const QString& error) { outcome = std::make_pair(stored, error); });
        if (!QTest::qWaitFor([&] { return outcome.has_value(); }, 30000)) {
            ADD_FAILURE() << "the import was never told done";
            return { false, QString() };
        }
        return *outcome;
    }

    // The defaults file exactly as it is on disk.
    QByteArray defaultsFileBytes() const
    {
        QFile file(m_settings.defaults().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QJsonObject defaultsFileObject() const { return QJsonDocument::fromJson(defaultsFileBytes()).object(); }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(bytes);
        }
        return path;
    }

    QTemporaryDir m_dir;
    ScopedDefaults m_settings;
    FakeCredentialStore m_keyring;
};
