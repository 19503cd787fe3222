#pragma once

#include <QString>

// Files and folders that hold the user's data are the user's alone, whatever the process umask:
// folders 0700, the database, its WAL and shared-memory files and the settings files 0600.
namespace PrivateFiles {

// Creates the folder (and missing parents) and limits it to the owner. False when it cannot be
// created.
bool MakePrivateFolder(const QString& folder);

// Limits an existing file to the owner's reading and writing; creates it empty first when
// `create` is set and it does not exist. False when the file cannot be created or changed.
bool MakePrivateFile(const QString& fileName, bool create = false);

// Prepares an SQLite database file before it is opened: created empty with owner-only modes
// when missing (SQLite gives its WAL and shared-memory files the database's modes), and an
// existing database with its -wal and -shm files limited to the owner.
bool PrepareDatabaseFile(const QString& fileName);

} // namespace PrivateFiles
