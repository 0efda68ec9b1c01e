#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace Platform {

// Where secrets (the API key) live. Never a file of ours: the real store is the desktop's Secret
// Service, and without one secrets simply cannot be kept.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;

    // The secret stored for the account; nullopt when there is none or no store answers.
    virtual std::optional<QString> read(const QString& account) = 0;
    // Stores or replaces the secret; false when it could not be stored.
    virtual bool write(const QString& account, const QString& secret) = 0;
    // Removes the secret; true when none is left afterwards.
    virtual bool remove(const QString& account) = 0;

    // The Secret Service store, unless a test installed another one.
    static CredentialStore& shared();
    static void setSharedForTesting(CredentialStore* store);
};

// The desktop's Secret Service through libsecret, under the schema "com.Merrowin.Tolvane" with the
// attribute "account". Each call gives up after `callTimeout`: a keyring daemon that takes the bus
// name but never answers would otherwise freeze the program. The default leaves a user time to
// answer an unlock prompt.
class SecretServiceCredentialStore : public CredentialStore {
public:
    explicit SecretServiceCredentialStore(std::chrono::milliseconds callTimeout = std::chrono::seconds(30));
    ~SecretServiceCredentialStore() override;

    std::optional<QString> read(const QString& account) override;
    bool write(const QString& account, const QString& secret) override;
    bool remove(const QString& account) override;

private:
    std::chrono::milliseconds m_callTimeout;
};

} // namespace Platform
