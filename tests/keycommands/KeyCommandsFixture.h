#pragma once

#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/ShortcutStore.h"
#include "Platform/HotKeys.h"
#include "Platform/UserDefaults.h"
#include "fakes/FakeHotKeyBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Every test starts with an empty settings domain in a private file (which also holds the stored
// global shortcuts), a fake hot-key backend and no shortcut handlers or registrations.
class KeyCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_defaults
            = std::make_unique<Platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json")));
        Platform::UserDefaults::setStandardForTesting(m_defaults.get());
        GlobalShortcuts::ShortcutStore::setStandardForTesting(nullptr);
        Platform::HotKeyBackend::setSharedForTesting(&backend);
        GlobalShortcuts::resetForTesting();
    }

    void TearDown() override
    {
        GlobalShortcuts::resetForTesting();
        Platform::HotKeyBackend::setSharedForTesting(nullptr);
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }

    void setSetting(const char* key, const QVariant& value)
    {
        m_defaults->set(QString::fromLatin1(key), value);
    }
    Platform::UserDefaults& defaults() { return *m_defaults; }

    FakeHotKeyBackend backend;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Platform::UserDefaults> m_defaults;
};
