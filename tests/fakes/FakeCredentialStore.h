#pragma once

#include "Platform/CredentialStore.h"

#include <QHash>
#include <QString>

// In-memory credential store for tests. Can play a desktop without a Secret Service: then nothing is
// found and nothing can be stored, exactly as the real store behaves there.
class FakeCredentialStore : public Platform::CredentialStore
{
public:
    std::optional<QString> read(const QString& account) override;
    bool write(const QString& account, const QString& secret) override;
    bool remove(const QString& account) override;

    void setServiceAvailable(bool available) { m_available = available; }
    bool contains(const QString& account) const { return m_items.contains(account); }
    int writeCount() const { return m_writes; }
    int readCount() const { return m_reads; }

private:
    QHash<QString, QString> m_items;
    bool m_available = true;
    int m_writes = 0;
    int m_reads = 0;
};
