#include "fakes/FakeCredentialStore.h"

std::optional<QString> FakeCredentialStore::read(const QString& account)
{
    ++m_reads;
    if (!m_available) {
        return std::nullopt;
    }
    const auto it = m_items.constFind(account);
    if (it == m_items.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

bool FakeCredentialStore::write(const QString& account, const QString& secret)
{
    if (!m_available) {
        return false;
    }
    ++m_writes;
    m_items.insert(account, secret);
    return true;
}

bool FakeCredentialStore::remove(const QString& account)
{
    if (!m_available) {
        return false;
    }
    m_items.remove(account);
    return true;
}
