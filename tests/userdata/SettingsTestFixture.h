#pragma once

#include "Platform/Clock.h"
#include "Platform/CredentialStore.h"
#include "Platform/UserDefaults.h"
#include "fakes/FakeCredentialStore.h"
#include "support/ScopedDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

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
