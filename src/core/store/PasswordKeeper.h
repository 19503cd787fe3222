#pragma once

#include <QString>

// Where publisher passwords live besides the Publishers table (the system keyring). The store
// calls it where a publisher row is read, written or deleted; without one, the table's PWD
// column holds the password scrambled, as it always did.
class PasswordKeeper
{
public:
    virtual ~PasswordKeeper() = default;
    // The plain password of a publisher whose PWD column holds `storedColumn` (scrambled, or
    // empty once the keyring took the password).
    virtual QString PasswordFor(int publisherID, const QString& storedColumn) const = 0;
    // A publisher row was written with this plain password (its column holds it scrambled).
    virtual void PasswordSaved(int publisherID, const QString& password) = 0;
    virtual void PublisherDeleted(int publisherID) = 0;
};
