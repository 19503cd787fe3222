#pragma once

#include <QString>

#include <memory>

class QLockFile;

// Keeps a second copy of a program from running. The lock is a file in the user's runtime
// folder; a lock left by a process that died is detected as stale and taken over.
// Names in use: "Marlet" (main program), "Marlet Drop Pad" (drop pad).
class TSingleInstanceLock
{
public:
    explicit TSingleInstanceLock(const QString& name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock&) = delete;
    TSingleInstanceLock& operator=(const TSingleInstanceLock&) = delete;

    // True when this process now holds the lock (kept until destruction).
    bool tryLock();
    bool isLocked() const;
    QString lockFilePath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
