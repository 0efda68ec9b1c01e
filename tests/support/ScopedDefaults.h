#pragma once

#include "Platform/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

// A fresh, empty settings domain in a private file, installed as the standard one for the life of
// the object, so values never leak from one test into the next.
class ScopedDefaults
{
public:
    ScopedDefaults()
        : m_defaults(
            std::make_unique<Platform::UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json"))))
    {
        Platform::UserDefaults::setStandardForTesting(m_defaults.get());
    }
    ~ScopedDefaults() { Platform::UserDefaults::setStandardForTesting(nullptr); }
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    Platform::UserDefaults& defaults() { return *m_defaults; }
    const Platform::UserDefaults& defaults() const { return *m_defaults; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Platform::UserDefaults> m_defaults;
};
