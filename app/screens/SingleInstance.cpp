#include "app/screens/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#include "core/Settings.h"

namespace rimo::ui {

SingleInstance::SingleInstance(const std::filesystem::path& folder, const QString& name)
    : lock_(QDir(QString::fromStdString(folder.string())).filePath(name + QStringLiteral(".lock"))),
      socketPath_(QDir(QString::fromStdString(folder.string())).filePath(name))
{
    ensureFolder(folder);
    // The lock lives as long as the program: only a dead owner makes it stale.
    lock_.setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* caller = server_.nextPendingConnection()) {
            connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
            emit activationRequested();
        }
    });
}

bool SingleInstance::claim()
{
    if (!lock_.tryLock(0) && lock_.error() == QLockFile::LockFailedError) {
        QLocalSocket socket;
        socket.connectToServer(socketPath_);
        if (socket.waitForConnected(2000)) {
            socket.write("show\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    // A socket file left behind by a copy that did not end normally.
    QLocalServer::removeServer(socketPath_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socketPath_);
    return true;
}

} // namespace rimo::ui
