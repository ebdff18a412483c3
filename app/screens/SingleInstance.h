#pragma once
#include <filesystem>

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

namespace rimo::ui {

// One running copy per user session: a lock file in the per-user folder and
// a local socket beside it (<folder>/prjRimoplan) on which a later start asks
// the running copy to come to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const std::filesystem::path& folder, const QString& name = QStringLiteral("prjRimoplan"));

    // True when this is the only running copy (it then listens for later
    // starts); false when another copy runs, which has been asked to come to
    // the front.
    bool claim();
    QString socketPath() const { return socketPath_; }

signals:
    // A later start asked this copy to come to the front.
    void activationRequested();

private:
    QLockFile lock_;
    QLocalServer server_;
    QString socketPath_;
};

} // namespace rimo::ui
