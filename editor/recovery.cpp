/*
 * Writes, removes and finds recovery files. Keep tries the data folder, then the runtime folder,
 * then a dotted file beside the scenario; it writes each whole through ReplaceFile and keeps in
 * kept_ the one that took it, removing an earlier one written elsewhere. Drop, also called by the
 * destructor, removes that file. Leftovers looks in both folders for files named by a process
 * number that no longer runs, and beside each given scenario, whose process number is the file's
 * first line, and returns them newest first.
 */
#include "editor/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include <signal.h>
#include <unistd.h>

#include "engine/files.h"
#include "platform/platform.h"
#include "scenario/file_write.h"

namespace mirvol {

namespace {

const QString kPrefix = QStringLiteral("edits-");
const QString kSuffix = QStringLiteral(".txt");

// Whether the process that wrote a recovery file still runs.  A process
// killed a moment ago stays a zombie until its parent reaps it: it runs no
// more.
bool Running(qint64 pid) {
    // The editor's own process counts as running, so its own file is never offered back; zero and
    // negative numbers count as gone.
    if (pid <= 0 || pid == ::getpid()) return pid == ::getpid();
    // Signal 0 only tests the process: ESRCH means none has that number, while any other failure
    // (such as no permission) goes on to the /proc check.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
    std::string bytes;
    // When the state cannot be read, the process counts as running, so its file is kept rather
    // than offered.
    if (ReadFileBytes("/proc/" + std::to_string(pid) + "/stat", bytes, FileUse::Recovery) != ReadStatus::Read)
        return true;
    const QByteArray line = QByteArray::fromStdString(bytes);
    // The name sits in parentheses and may itself hold ')' or spaces, so the last ')' is used; the
    // state is two bytes on, e.g. "1234 (ed) Z ..." gives 'Z'.
    const qsizetype name = line.lastIndexOf(')');  // the state follows the name
    const char state = name >= 0 && name + 2 < line.size() ? line.at(name + 2) : 'R';
    // A zombie ('Z') or dead ('X') process runs no more; a line too short for a state counts as
    // running.
    return state != 'Z' && state != 'X';
}

// The file kept beside a scenario: ".zal.scn.recovery".
QString BesidePath(const QString& scenario) {
    const QFileInfo file(scenario);
    return file.dir().filePath(QLatin1Char('.') + file.fileName() + QStringLiteral(".recovery"));
}

bool Write(const QString& path, const QByteArray& head, const QString& scenario, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    // The head (empty or "<pid>\n"), then the scenario's name and a newline, then the text, all in
    // one buffer, so the file is written whole.
    const QByteArray bytes = head + scenario.toUtf8() + '\n' + text.toUtf8();
    return ReplaceFile(FileName(path),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The whole recovery file; nothing when it cannot be read.
std::optional<QByteArray> ReadKept(const QString& path) {
    std::string bytes;
    if (ReadFileBytes(FileName(path), bytes, FileUse::Recovery) != ReadStatus::Read) return std::nullopt;
    return QByteArray::fromStdString(bytes);
}

// A leftover from the file's bytes after its process's line, if any.
void Take(std::vector<RecoveryFile::Leftover>& found, const QString& path, const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    // Bytes with no newline hold no scenario line and are skipped.
    if (end < 0) return;
    found.push_back({path, QString::fromUtf8(bytes.left(end)),
                     QString::fromUtf8(bytes.mid(end + 1)), QFileInfo(path).lastModified()});
}

void FindInFolder(std::vector<RecoveryFile::Leftover>& found, const QString& path) {
    const QDir folder(path);
    for (const QString& name : folder.entryList({kPrefix + QLatin1Char('*') + kSuffix}, QDir::Files)) {
        bool number = false;
        // The part between prefix and suffix, e.g. "edits-4321.txt" gives 4321; a name that is not
        // a number is skipped.
        const qint64 pid = name.mid(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size())
                               .toLongLong(&number);
        if (!number || Running(pid)) continue;
        const QString file = folder.filePath(name);
        if (const std::optional<QByteArray> bytes = ReadKept(file)) Take(found, file, *bytes);
    }
}

void FindBeside(std::vector<RecoveryFile::Leftover>& found, const QString& scenario) {
    const QString path = BesidePath(scenario);
    const std::optional<QByteArray> kept = ReadKept(path);
    if (!kept) return;
    const QByteArray& bytes = *kept;
    const qsizetype end = bytes.indexOf('\n');
    bool number = false;
    // Clamped at 0 so that a file with no newline parses an empty number and fails.
    const qint64 pid = bytes.left(std::max<qsizetype>(end, 0)).toLongLong(&number);
    if (end < 0 || !number || Running(pid)) return;
    Take(found, path, bytes.mid(end + 1));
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
        // Only the last place, and only when a scenario is given, is the beside file; it alone
        // needs the process's number as its first line.
        const bool beside = path == places.constLast() && !scenario.isEmpty();
        const QByteArray head = beside ? QByteArray::number(::getpid()) + '\n' : QByteArray();
        if (!Write(path, head, scenario, text)) continue;
        // When this write went elsewhere than the last one (say the data folder works again after
        // the runtime folder was used), the older file is removed, so only one is left.
        if (!kept_.isEmpty() && kept_ != path) QFile::remove(kept_);
        kept_ = path;
        return path;
    }
    // When no place takes the file, kept_ and any earlier file stay as they were.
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
    // By modification time, latest first.
    std::sort(found.begin(), found.end(),
              [](const Leftover& a, const Leftover& b) { return a.saved > b.saved; });
    return found;
}

}  // namespace mirvol
