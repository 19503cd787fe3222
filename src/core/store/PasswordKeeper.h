#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where publisher passwords live besides the Publishers table (the system keyring). The store
// calls it where a publisher row is read, written or deleted; without one, the table's PWD
// column holds the password scrambled, as it always did.
class PasswordKeeper
{
public:
    virtual ~PasswordKeeper() = default;
    // The plain password of a publisher whose PWD column holds `storedColumn` (scrambled, or
    // empty once the keyring took the password), read afresh: a password another program
    // changed meanwhile is the one given.
    virtual QString PasswordFor(int publisherID, const QString& storedColumn) const = 0;
    // The password the keyring holds for the publisher now; nullopt when the keyring cannot say
    // (none answers, or it holds nothing for it). Safe to call from any thread but the keyring's
    // own, as a blog call's worker does when the call needs the password.
    virtual std::optional<QString> currentPassword(int publisherID) const = 0;
    // A publisher row was written with this plain password (its column holds it scrambled).
    virtual void PasswordSaved(int publisherID, const QString& password) = 0;
    virtual void PublisherDeleted(int publisherID) = 0;

    // What gives a blog call a publisher's password at the moment the call needs it, from any
    // thread: the keyring's entry then, else `known` (the password the publisher's row gave,
    // which stays in use where no keeper is, no keyring answers or it holds none). `keeper`
    // (the store's, may be null) must outlive the function.
    static std::function<QString()> liveSecret(const PasswordKeeper* keeper, int publisherID,
                                               const QString& known)
    {
        if (!keeper)
            return [known] { return known; };
        return [keeper, publisherID, known] {
            const std::optional<QString> current = keeper->currentPassword(publisherID);
            return current && !current->isEmpty() ? *current : known;
        };
    }
};
