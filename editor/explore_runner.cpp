/*
 * Runs the exploring checker as a child process and turns what it prints into diagnostics, a
 * summary line and per-diagnostic findings. Start launches it with a scratch folder for the
 * findings file, ReadProgress splits its error stream into progress lines shown in the label and
 * other text kept for later, and OnFinished gathers standard output, leftover error text and the
 * findings file into the Finished signal. Stop only asks the process to end, so results still
 * arrive through OnFinished. One process at a time: a new Start is refused while one runs.
 */
#include "editor/explore_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

#include <optional>

#include "engine/files.h"

namespace mirvol {

namespace {

// How long the explorer may take to start, or to end once killed.
constexpr int kStartMilliseconds = 10000;
constexpr int kEndMilliseconds = 3000;

// What the explorer's progress lines begin with.
const QByteArray kProgressMark = QByteArrayLiteral("состояний: ");

const QString kFindingsName = QStringLiteral("findings.txt");

}  // namespace

// Looks in the running program's own folder first, so a checker shipped beside the editor is
// preferred over one on the PATH; findExecutable gives an empty string when neither exists, which
// Start treats as a failure.
QString ProgramBeside(const QString& name) {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo(beside).isExecutable()) return beside;
    return QStandardPaths::findExecutable(name);
}

// Every stdout line is tried as a diagnostic; each other non-blank line overwrites the summary, so
// the last such line wins. With no summary there, the last error line is used. For example, empty
// stdout and an empty error stream leave the summary empty, and OnFinished then writes its own
// text.
ExploreOutput ReadExploreOutput(const QByteArray& out, const QByteArray& err, const QString& folder) {
    ExploreOutput result;
    for (const QByteArray& line : out.split('\n')) {
        if (std::optional<check::Diagnostic> d = check::ParseDiagnostic(line.toStdString())) {
            // Diagnostic file names are made absolute against the scenario folder, the process's
            // working directory, so they stay valid wherever the editor looks them up.
            d->file = QDir(folder).absoluteFilePath(QString::fromStdString(d->file)).toStdString();
            result.diagnostics.push_back(std::move(*d));
        } else if (!line.trimmed().isEmpty()) {
            result.summary = QString::fromUtf8(line.trimmed());
        }
    }
    if (result.summary.isEmpty()) {
        const QList<QByteArray> lines = err.trimmed().split('\n');
        if (!lines.isEmpty()) result.summary = QString::fromUtf8(lines.back().trimmed());
    }
    return result;
}

ExploreRunner::ExploreRunner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Exploring"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    progress_ = new QLabel(this);
    progress_->setObjectName(QStringLiteral("ExploreProgress"));
    stop_ = new QPushButton(QStringLiteral("&Остановить"), this);
    stop_->setObjectName(QStringLiteral("StopExploring"));
    stop_->setToolTip(QStringLiteral("Остановить исследование и показать, что найдено"));
    stop_->setFocusPolicy(Qt::TabFocus);  // a click leaves the keyboard in the text
    layout->addWidget(progress_);
    layout->addWidget(stop_);
    connect(stop_, &QPushButton::clicked, this, &ExploreRunner::Stop);
    hide();
}

// Disconnecting before the kill keeps the finished signal from reaching OnFinished, and its emits,
// while this widget is being destroyed.
ExploreRunner::~ExploreRunner() {
    if (!Running()) return;
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(kEndMilliseconds);
}

bool ExploreRunner::Running() const { return process_ && process_->state() != QProcess::NotRunning; }

QString ExploreRunner::ProgressText() const { return progress_->text(); }

bool ExploreRunner::Start(const std::string& scenario, bool drops) {
    // A second exploration is refused rather than replacing the running process.
    if (Running()) return false;
    const QFileInfo game(QString::fromStdString(scenario));
    folder_ = game.absolutePath();
    err_.clear();
    partial_.clear();
    // The previous, already finished process is deleted only here, so after OnFinished its output
    // stays readable until the next start.
    delete process_;
    process_ = new QProcess(this);
    process_->setWorkingDirectory(folder_);
    connect(process_, &QProcess::readyReadStandardError, this, &ExploreRunner::ReadProgress);
    connect(process_, &QProcess::finished, this, &ExploreRunner::OnFinished);
    const QString checker = ProgramBeside(QStringLiteral("mirvol-check"));
    scratch_ = std::make_unique<QTemporaryDir>();
    QStringList args{QStringLiteral("--explore"), QStringLiteral("--progress")};
    // Without a usable temporary folder the explorer gets no findings file, and Finished then
    // carries no findings.
    if (scratch_->isValid()) args << QStringLiteral("--findings") << scratch_->filePath(kFindingsName);
    if (drops) args << QStringLiteral("--drop");
    args << game.absoluteFilePath();
    if (!checker.isEmpty()) process_->start(checker, args);
    // An empty checker path never starts the process, so both that case and a start that times out
    // share this failure path, with signals cut before the kill.
    if (checker.isEmpty() || !process_->waitForStarted(kStartMilliseconds)) {
        process_->disconnect(this);
        process_->kill();
        emit Failed(QStringLiteral("Не удалось исследовать игру: mirvol-check не запускается."));
        return false;
    }
    progress_->setText(QStringLiteral("Исследование игры…"));
    stop_->setEnabled(true);
    show();
    emit RunningChanged(true);
    return true;
}

void ExploreRunner::Stop() {
    if (!Running()) return;
    // The disabled button also marks a stop in progress: ReadProgress leaves the "останавливается"
    // text in place instead of overwriting it with later progress.
    stop_->setEnabled(false);
    progress_->setText(QStringLiteral("Исследование останавливается…"));
    process_->terminate();  // SIGTERM: the explorer reports what it found
}

// Only complete lines are handled: with "состояний: 5\nerr" read, the first line goes to the label
// and "err" waits in partial_ for its newline.
void ExploreRunner::ReadProgress() {
    partial_ += process_->readAllStandardError();
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        const QByteArray line = partial_.left(end);
        partial_.remove(0, end + 1);
        if (line.startsWith(kProgressMark)) {
            if (stop_->isEnabled()) progress_->setText(QStringLiteral("Исследование: ") + QString::fromUtf8(line));
        } else {
            err_ += line + '\n';
        }
    }
}

void ExploreRunner::OnFinished() {
    // Reads whatever arrived after the last readyRead, then keeps the unterminated tail as error
    // text too.
    ReadProgress();
    err_ += partial_;
    ExploreOutput output = ReadExploreOutput(process_->readAllStandardOutput(), err_, folder_);
    if (output.summary.isEmpty())
        output.summary = process_->exitStatus() == QProcess::CrashExit
                             ? QStringLiteral("Исследование прервано, итога нет.")
                             : QStringLiteral("Исследование закончилось без итога.");
    std::vector<check::ExploreFinding> findings;
    std::string bytes;
    if (scratch_ && scratch_->isValid() &&
        ReadFileBytes(scratch_->filePath(kFindingsName).toStdString(), bytes, FileUse::Walkthrough) ==
            ReadStatus::Read) {
        std::optional<std::vector<check::ExploreFinding>> read = check::ParseFindings(bytes);
        // Findings are accepted only when they pair with the diagnostics: with 3 diagnostics and a
        // last entry of kind kWin, exactly 4 entries are needed; any other count leaves findings
        // empty.
        const bool won = read && !read->empty() && read->back().kind == check::ExploreFinding::Kind::kWin;
        if (read && read->size() == output.diagnostics.size() + (won ? 1 : 0)) findings = std::move(*read);
    }
    // Deleting the temporary folder here removes the findings file once it has been read.
    scratch_.reset();
    progress_->clear();
    hide();
    // RunningChanged(false) goes out before Finished, so listeners see the runner idle when the
    // results arrive.
    emit RunningChanged(false);
    emit Finished(output.diagnostics, output.summary, findings);
}

}  // namespace mirvol
