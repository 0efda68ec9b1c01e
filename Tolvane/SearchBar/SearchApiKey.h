#pragma once

#include "Platform/CredentialStore.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

// The user's API key as the search bar sees it: read from and written to the keyring through the
// settings accessor, checked before it is kept. The key itself is never logged or shown; only the
// messages below are. Every answer comes later, on the caller's thread, and never after `context` is
// gone: the keyring may take seconds or not answer at all.
namespace SearchApiKey
{

// The stored key ("" when none is stored), or why it could not be read.
struct Read {
    QString key;
    std::optional<QString> failure;
};
void read(QObject* context, std::function<void(const Read&)> done);

// True when `key` cannot be used: empty, or the chat site's address that older versions stored in
// its place. Any other text counts as a key.
bool isMissing(const QString& key);

// Stores `key` exactly as typed. None on success; otherwise why it was not stored (a control
// character in it, or the keyring did not take it), for the user to read.
void storeKey(const QString& key, QObject* context, std::function<void(std::optional<QString> failure)> done);
// Clears the stored key. None on success; otherwise why it is still there.
void reset(QObject* context, std::function<void(std::optional<QString> failure)> done);

QString controlCharacterMessage();
QString keyringReadMessage(Platform::CredentialOutcome outcome);
QString keyringWriteMessage(Platform::CredentialOutcome outcome);
QString keyringResetMessage(Platform::CredentialOutcome outcome);

} // namespace SearchApiKey
