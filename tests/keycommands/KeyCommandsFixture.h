#pragma once

#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/ShortcutStore.h"
#include "Platform/HotKeys/HotKeys.h"
#include "Platform/UserDefaults.h"
#include "fakes/FakeHotKeyBackend.h"
#include "support/ScopedDefaults.h"

#include <gtest/gtest.h>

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
        ASSERT_TRUE(m_settings.isValid());
        GlobalShortcuts::ShortcutStore::setStandardForTesting(nullptr);
        Platform::HotKeys::setSharedForTesting(&backend);
        GlobalShortcuts::resetForTesting();
    }

    void TearDown() override
    {
        GlobalShortcuts::resetForTesting();
        Platform::HotKeys::setSharedForTesting(nullptr);
    }

    void setSetting(const char* key, const QVariant& value)
    {
        defaults().set(QString::fromLatin1(key), value);
    }
    Platform::UserDefaults& defaults() { return m_settings.defaults(); }

    FakeHotKeyBackend backend;

private:
    ScopedDefaults m_settings;
};
