#pragma once

#include "Platform/Clock.h"
#include "Platform/CredentialStore.h"
#include "Platform/UserDefaults.h"
#include "fakes/FakeCredentialStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Every test gets an empty defaults domain in a private file and an empty in-memory keyring, so
// values and process-wide registrations never leak from one test into the next.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_defaults
            = std::make_unique<Platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        Platform::UserDefaults::setStandardForTesting(m_defaults.get());
        Platform::CredentialStore::setSharedForTesting(&m_keyring);
    }

    void TearDown() override
    {
        Platform::UserDefaults::setStandardForTesting(nullptr);
        Platform::CredentialStore::setSharedForTesting(nullptr);
        Platform::Clock::setNowForTesting(std::nullopt);
    }

    Platform::UserDefaults& defaults() { return *m_defaults; }
    FakeCredentialStore& keyring() { return m_keyring; }

    // The defaults file exactly as it is on disk.
    QByteArray defaultsFileBytes() const
    {
        QFile file(m_defaults->filePath());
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
    std::unique_ptr<Platform::UserDefaults> m_defaults;
    FakeCredentialStore m_keyring;
};
