#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace Platform
{

// How a call to the credential store ended.
enum class CredentialOutcome {
    // The store answered: a read gives the item (or none), a write or removal took effect.
    answered,
    // The store answered but would not do it (locked, access denied).
    refused,
    // No store answered before the deadline, or there is none to ask.
    noAnswer,
};

struct CredentialResult {
    CredentialOutcome outcome = CredentialOutcome::noAnswer;
    // A read's secret when the store answered and holds one.
    std::optional<QString> secret;

    bool answered() const { return outcome == CredentialOutcome::answered; }
};

// Where secrets (the API key) live. Never a file of ours: the real store is the desktop's Secret
// Service, and without one secrets simply cannot be kept.
//
// Every call returns at once: a keyring can take seconds to start, wait for an unlock prompt or never
// answer at all, and the program must not wait with it. `done` runs later, exactly once, in the thread
// of `context` and never from inside the call, at the latest the store's deadline after the call
// (kAnswerDeadline unless the store was made with another; then with `noAnswer`); it does not run once
// `context` is destroyed. Calls take effect in the order made.
class CredentialStore
{
public:
    using Done = std::function<void(const CredentialResult&)>;

    // How long a call waits for the keyring before it is given up as not answered.
    static constexpr std::chrono::milliseconds kAnswerDeadline { 5000 };

    virtual ~CredentialStore() = default;

    // The secret stored for the account, or none.
    virtual void read(const QString& account, QObject* context, Done done) = 0;
    // Stores or replaces the secret.
    virtual void write(const QString& account, const QString& secret, QObject* context, Done done) = 0;
    // Removes the secret; answered when none is left afterwards.
    virtual void remove(const QString& account, QObject* context, Done done) = 0;

    // The Secret Service store, unless a test installed another one.
    static CredentialStore& shared();
    static void setSharedForTesting(CredentialStore* store);
    // What shared() gives while no test installed a store (null: the Secret Service). The tests' main
    // makes it a stand-in, so that no test reaches the desktop's keyring unless it means to: a keyring
    // service started on demand by a test's private bus would outlive the test. Gives the one before.
    static CredentialStore* setDefaultForTesting(CredentialStore* store);
};

// The desktop's Secret Service through libsecret, under the schema "com.Merrowin.Tolvane" with the
// attribute "account". Each call runs on a thread of its own, one after the other; a call not
// answered by its deadline is cancelled and reported as `noAnswer`, and the next one goes ahead.
// TOLVANE_KEYRING_TEST_DEADLINE_MS replaces the deadline of the shared store (for tests that need a
// call to stay pending).
class SecretServiceCredentialStore : public CredentialStore
{
public:
    explicit SecretServiceCredentialStore(std::chrono::milliseconds deadline = kAnswerDeadline);
    ~SecretServiceCredentialStore() override;

    void read(const QString& account, QObject* context, Done done) override;
    void write(const QString& account, const QString& secret, QObject* context, Done done) override;
    void remove(const QString& account, QObject* context, Done done) override;

    std::chrono::milliseconds deadline() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace Platform
