#pragma once

#include "tests/support/prerequisite.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A real network share for tests: Samba's smbd serves a temporary folder on the loopback
// interface only, and two separate smbnetfs processes mount it, as two workstations each
// mount the practice's file server: each client keeps its own caches and its own fcntl
// locks, so that only what the server decides holds between them. Needs root,
// /dev/fuse, both programs (Debian's samba and smbnetfs) and a free port 445; when
// anything is missing, isMounted() is false and skipReason() says what, for QSKIP.
class SambaShare
{
public:
    SambaShare();
    ~SambaShare();
    SambaShare(const SambaShare &) = delete;
    SambaShare &operator=(const SambaShare &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_skipReason; }
    // Whether not coming up is a fault here rather than a skip (tests/support/prerequisite.h).
    bool missingIsAFault() const { return missingPrerequisiteIsAFault(); }
    static constexpr int kClients = 2;

    // The shared folder as client 0 or 1 sees it, through its mount.
    QString path(int client = 0) const;
    // The same file or folder as the other client sees it: path is under path(client).
    QString throughClient(const QString &path, int client) const;
    // The same file or folder in the folder the server shares: what the server holds, with
    // no client's cache in between. A client keeps a file's size for about a second, and
    // reads stop there: right after the other client's last write, its copy reads short.
    QString onServer(const QString &path) const;

private:
    // The rest of path after the shared folder of the client it goes through, or nothing
    // when it goes through none.
    std::optional<QString> withinShare(const QString &path) const;
    // The folder smbd shares.
    QString servedFolder() const;
    bool start();
    bool mountClient(int client, const QString &smbnetfs);

    QTemporaryDir m_dir;
    QProcess m_server;
    QProcess m_clients[kClients];
    bool m_mounted = false;
    QString m_skipReason;
};
