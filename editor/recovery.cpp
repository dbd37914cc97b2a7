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

// Whether the process that wrote a recovery file still runs.  A process
// killed a moment ago stays a zombie until its parent reaps it: it runs no
// more.
bool Running(qint64 pid) {
    if (pid <= 0 || pid == ::getpid()) return pid == ::getpid();
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');  // the state follows the name
    const char state = name >= 0 && name + 2 < line.size() ? line.at(name + 2) : 'R';
    return state != 'Z' && state != 'X';
}

// The file kept beside a scenario: ".zal.scn.recovery".
QString BesidePath(const QString& scenario) {
    const QFileInfo file(scenario);
    return file.dir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".recovery"));
}

bool Write(const QString& path, const QByteArray& head, const QString& scenario, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(head);
    file.write(scenario.toUtf8() + '\n');
    file.write(text.toUtf8());
    return file.commit();
}

// A leftover from the file's bytes after its process's line, if any.
void Take(std::vector<RecoveryFile::Leftover>& found, QFile& file, const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0) return;
    found.push_back({file.fileName(), QString::fromUtf8(bytes.left(end)),
                     QString::fromUtf8(bytes.mid(end + 1)), QFileInfo(file).lastModified()});
}

void FindInFolder(std::vector<RecoveryFile::Leftover>& found, const QString& path) {
    const QDir folder(path);
    for (const QString& name : folder.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files)) {
        bool number = false;
        const qint64 pid = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size())
                               .toLongLong(&number);
        if (!number || Running(pid)) continue;
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly)) Take(found, file, file.readAll());
    }
}

void FindBeside(std::vector<RecoveryFile::Leftover>& found, const QString& scenario) {
    QFile file(BesidePath(scenario));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    const qsizetype end = bytes.indexOf('\n');
    bool number = false;
    const qint64 pid = bytes.left(std::max<qsizetype>(end, 0)).toLongLong(&number);
    if (end < 0 || !number || Running(pid)) return;
    Take(found, file, bytes.mid(end + 1));
}

}  // namespace

RecoveryFile::RecoveryFile(QObject* parent) : QObject(parent) {}

RecoveryFile::~RecoveryFile() { Drop(); }

QString RecoveryFile::Folder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("mirvol/recovery"));
}

QString RecoveryFile::RuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QStringLiteral("mirvol-recovery"));
}

QString RecoveryFile::Keep(const QString& scenario, const QString& text) {
    const QString own = kPrefix + QString::number(::getpid()) + kSuffix;
    QStringList places{QDir(Folder()).filePath(own)};
    if (!RuntimeFolder().isEmpty()) places << QDir(RuntimeFolder()).filePath(own);
    if (!scenario.isEmpty()) places << BesidePath(scenario);
    for (const QString& path : places) {
        const bool beside = path == places.constLast() && !scenario.isEmpty();
        const QByteArray head = beside ? QByteArray::number(::getpid()) + '\n' : QByteArray();
        if (!Write(path, head, scenario, text)) continue;
        if (!kept_.isEmpty() && kept_ != path) QFile::remove(kept_);
        kept_ = path;
        return path;
    }
    return {};
}

void RecoveryFile::Drop() {
    if (!kept_.isEmpty()) QFile::remove(kept_);
    kept_.clear();
}

std::vector<RecoveryFile::Leftover> RecoveryFile::Leftovers(const QStringList& scenarios) {
    std::vector<Leftover> found;
    FindInFolder(found, Folder());
    if (!RuntimeFolder().isEmpty()) FindInFolder(found, RuntimeFolder());
    for (const QString& scenario : scenarios) FindBeside(found, scenario);
    std::sort(found.begin(), found.end(),
              [](const Leftover& a, const Leftover& b) { return a.saved > b.saved; });
    return found;
}

}  // namespace mirvol
