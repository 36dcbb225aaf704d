/*
 * Brings up a loopback Samba share for tests. start() checks for root, both programs and
 * /dev/fuse, writes smbd's configuration into the temporary folder, and starts smbd in a session
 * of its own. It then starts one smbnetfs per client, each with its own home, and waits until a
 * probe file written through each mount shows in the served folder. The path helpers translate a
 * path between the client mounts and the served folder by its part after the share. The destructor
 * detaches the mounts, then stops the clients and the server.
 */
#include "tests/support/samba_share.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <iterator>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// smbd with everything it keeps in the test's folder: nothing of the machine's own
// Samba set-up is read or touched. Guests write as root, as the test's processes do.
QByteArray serverConfiguration(const QString &root)
{
    // Each %1 becomes root, so the private, lock, state and cache folders and the log all stay
    // under the temporary folder that start() prepares.
    return QStringLiteral("[global]\n"
                          "  interfaces = 127.0.0.1\n"
                          "  bind interfaces only = yes\n"
                          "  smb ports = 445\n"
                          "  private dir = %1/private\n"
                          "  lock directory = %1/lock\n"
                          "  state directory = %1/state\n"
                          "  cache directory = %1/cache\n"
                          "  pid directory = %1/lock\n"
                          "  ncalrpc dir = %1/lock/ncalrpc\n"
                          "  log file = %1/smbd.log\n"
                          "  map to guest = Bad User\n"
                          "  server role = standalone server\n"
                          "  disable netbios = yes\n"
                          "  load printers = no\n"
                          "  printing = bsd\n"
                          "  printcap name = /dev/null\n"
                          "  server min protocol = SMB2\n"
                          "[partage]\n"
                          "  path = %1/served\n"
                          "  read only = no\n"
                          "  guest ok = yes\n"
                          "  guest only = yes\n"
                          "  force user = root\n")
        .arg(root)
        .toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, and an existing file is truncated.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

SambaShare::SambaShare()
{
    // start() sets m_skipReason on every way it fails, so the warning names the cause.
    m_mounted = start();
    if (!m_mounted)
        qWarning("SMB share not used: %s", qPrintable(m_skipReason));
}

QString SambaShare::path(int client) const
{
    return m_dir.path() + QStringLiteral("/mount%1/127.0.0.1/partage").arg(client);
}

std::optional<QString> SambaShare::withinShare(const QString &path) const
{
    for (int client = 0; client < kClients; ++client) {
        const QString base = this->path(client);
        // The added slash keeps a sibling such as .../partage2 from matching. The rest keeps its
        // leading slash, or is empty for the share itself.
        if (path == base || path.startsWith(base + u'/'))
            return path.mid(base.size());
    }
    return std::nullopt;
}

QString SambaShare::servedFolder() const
{
    return m_dir.path() + QStringLiteral("/served");
}

QString SambaShare::throughClient(const QString &path, int client) const
{
    // A path under no client's share comes back unchanged.
    const std::optional<QString> rest = withinShare(path);
    return rest ? this->path(client) + *rest : path;
}

QString SambaShare::onServer(const QString &path) const
{
    const std::optional<QString> rest = withinShare(path);
    return rest ? servedFolder() + *rest : path;
}

// Each client with a home of its own, as on its own workstation.
bool SambaShare::mountClient(int client, const QString &smbnetfs)
{
    const QString root = m_dir.path();
    const QString home = root + QStringLiteral("/home%1").arg(client);
    // Guest login with an empty password and no browser query, and SMB2 as the clients' lowest
    // protocol, matching the server's minimum.
    if (!QDir().mkpath(home + QStringLiteral("/.smb")) ||
        !QDir().mkpath(root + QStringLiteral("/mount%1").arg(client)) ||
        !writeFile(home + QStringLiteral("/.smb/smbnetfs.conf"),
                   "auth \"guest\" \"\"\nsmb_query_browsers \"false\"\n") ||
        !writeFile(home + QStringLiteral("/.smb/smb.conf"),
                   "[global]\n  client min protocol = SMB2\n")) {
        m_skipReason = QStringLiteral("cannot write the share's configuration");
        return false;
    }
    QProcess &process = m_clients[client];
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // smbnetfs reads its configuration from the .smb folder in HOME, so each client gets the files
    // written above.
    environment.insert(QStringLiteral("HOME"), home);
    process.setProcessEnvironment(environment);
    // In the foreground, so that the test owns the client's life.
    process.start(smbnetfs, {root + QStringLiteral("/mount%1").arg(client), QStringLiteral("-f")});
    // Started is not mounted: start() waits for the share to appear.
    if (!process.waitForStarted(10000)) {
        m_skipReason = QStringLiteral("smbnetfs does not start: %1").arg(process.errorString());
        return false;
    }
    return true;
}

bool SambaShare::start()
{
    if (geteuid() != 0) {
        m_skipReason = QStringLiteral("serving and mounting a share needs root");
        return false;
    }
    const QString smbd =
        QStandardPaths::findExecutable(QStringLiteral("smbd"), {QStringLiteral("/usr/sbin")});
    const QString smbnetfs = QStandardPaths::findExecutable(QStringLiteral("smbnetfs"));
    if (smbd.isEmpty() || smbnetfs.isEmpty()) {
        m_skipReason = QStringLiteral("smbd or smbnetfs is not installed (Debian: samba, "
                                      "smbnetfs)");
        return false;
    }
    if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
        m_skipReason = QStringLiteral("no /dev/fuse: FUSE cannot run here");
        return false;
    }
    const QString root = m_dir.path();
    QDir dir(root);
    for (const char *folder : {"private", "lock", "state", "cache", "served"})
        dir.mkpath(QString::fromLatin1(folder));
    // In Qt's permission flags, 0x7777 grants read, write and execute to owner, user, group and
    // others.
    QFile::setPermissions(servedFolder(), QFileDevice::Permissions(0x7777));
    if (!writeFile(root + QStringLiteral("/smb.conf"), serverConfiguration(root))) {
        m_skipReason = QStringLiteral("cannot write the share's configuration");
        return false;
    }

    // smbd's standard error goes straight to the test's own.
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // In a session of its own, made here: on its way out smbd signals its whole process
    // group, which must not be the test's.
    m_server.setChildProcessModifier([] { setsid(); });
    m_server.start(smbd, {QStringLiteral("--foreground"), QStringLiteral("--no-process-group"),
                          QStringLiteral("--configfile=%1/smb.conf").arg(root)});
    if (!m_server.waitForStarted(10000)) {
        m_skipReason = QStringLiteral("smbd does not start: %1").arg(m_server.errorString());
        return false;
    }
    for (int client = 0; client < kClients; ++client) {
        if (!mountClient(client, smbnetfs))
            return false;
    }
    // The share appears once smbd answers; it is ready once a file written through each
    // mount shows in the served folder.
    const QDeadlineTimer deadline(20000);
    // ready is the next client to probe. Each client's probe has its own name and is removed once
    // seen, and the next client is probed at once without sleeping.
    int ready = 0;
    while (!deadline.hasExpired()) {
        // A server or client that has exited will not bring the share up, so the wait ends early.
        if (m_server.state() != QProcess::Running ||
            std::any_of(std::begin(m_clients), std::end(m_clients),
                        [](const QProcess &client) { return client.state() != QProcess::Running; }))
            break;
        const QString probe = QStringLiteral("/.probe%1").arg(ready);
        if (writeFile(path(ready) + probe, "probe") && QFileInfo::exists(servedFolder() + probe)) {
            QFile::remove(path(ready) + probe);
            if (++ready == kClients)
                return true;
            continue;
        }
        QThread::msleep(100);
    }
    // The reason tells a stopped smbd, with the last 300 bytes of its log, apart from clients
    // whose mounts never showed the probe.
    if (m_server.state() != QProcess::Running) {
        QFile log(root + QStringLiteral("/smbd.log"));
        const QByteArray said = log.open(QIODevice::ReadOnly) ? log.readAll().right(300) : "";
        m_skipReason = QStringLiteral("smbd stopped (is port 445 taken?): %1")
                           .arg(QString::fromUtf8(said).simplified());
    } else {
        m_skipReason = QStringLiteral("the share did not appear through smbnetfs");
    }
    return false;
}

SambaShare::~SambaShare()
{
    // Lazy unmounts first detach the mount points even while something still uses them, before the
    // FUSE clients that serve them stop.
    for (int client = 0; client < kClients; ++client) {
        umount2(
            QFile::encodeName(m_dir.path() + QStringLiteral("/mount%1").arg(client)).constData(),
            MNT_DETACH);
    }
    // Clients stop before the server. The list names both clients by index, matching kClients.
    // Each process gets 5 s after SIGTERM before SIGKILL.
    for (QProcess *process : {&m_clients[0], &m_clients[1], &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished(5000);
    }
}
