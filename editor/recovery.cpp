#include "editor/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <signal.h>
#include <unistd.h>

namespace mirvol {

namespace {

const QString kPrefix = QStringLiteral("edits-");
const QString kSuffix = QStringLiteral(".txt");

// Whether the process that wrote a recovery file still runs.
bool Running(qint64 pid) {
    if (pid <= 0 || pid == ::getpid()) return pid == ::getpid();
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace

RecoveryFile::RecoveryFile(QObject* parent)
    : QObject(parent),
      path_(QDir(Folder()).filePath(kPrefix + QString::number(::getpid()) + kSuffix)) {}

RecoveryFile::~RecoveryFile() { Drop(); }

QString RecoveryFile::Folder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("mirvol/recovery"));
}

bool RecoveryFile::Keep(const QString& scenario, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path_).path())) return false;
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(scenario.toUtf8() + '\n');
    file.write(text.toUtf8());
    return file.commit();
}

void RecoveryFile::Drop() { QFile::remove(path_); }

std::vector<RecoveryFile::Leftover> RecoveryFile::Leftovers() {
    std::vector<Leftover> found;
    const QDir folder(Folder());
    const QStringList names =
        folder.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files);
    for (const QString& name : names) {
        bool number = false;
        const qint64 pid = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size())
                               .toLongLong(&number);
        if (!number || Running(pid)) continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) continue;
        found.push_back({file.fileName(), QString::fromUtf8(bytes.left(end)),
                         QString::fromUtf8(bytes.mid(end + 1)),
                         QFileInfo(file).lastModified()});
    }
    std::sort(found.begin(), found.end(),
              [](const Leftover& a, const Leftover& b) { return a.saved > b.saved; });
    return found;
}

}  // namespace mirvol
