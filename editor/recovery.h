// Unsaved edits kept aside, so that a crash, a kill or a power cut loses at
// most the last moment of typing.
//
// Each running editor has one recovery file, named after its process:
// "<data folder>/mirvol/recovery/edits-<pid>.txt".  Its first line is the
// scenario's file name (empty for none), the rest the text area's text, both
// UTF-8.  When the data folder cannot be written, the file goes to the
// runtime folder ("<runtime folder>/mirvol-recovery/edits-<pid>.txt"), and
// failing that beside the scenario as ".<name>.recovery", whose first line
// is the process's number.  A clean end removes it; a file whose process no
// longer runs (gone, or a zombie its parent has not yet reaped) is what a
// crash left behind, and the next start offers it back.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace mirvol {

class RecoveryFile : public QObject {
    Q_OBJECT

public:
    explicit RecoveryFile(QObject* parent = nullptr);
    ~RecoveryFile() override;

    // The usual folder of the recovery files, and the one used when that
    // cannot be written.
    static QString Folder();
    static QString RuntimeFolder();

    // Writes this editor's recovery file now (whole, or not at all), in the
    // first place that takes it; answers that file, or "" when none did.
    QString Keep(const QString& scenario, const QString& text);

    // Removes this editor's recovery file: nothing unsaved is left.
    void Drop();

    // What a crashed editor left.
    struct Leftover {
        QString path;      // the recovery file
        QString scenario;  // the scenario it belongs to; empty for none
        QString text;      // the unsaved text
        QDateTime saved;   // when it was written
    };
    // The recovery files of editors that no longer run, newest first: in
    // both folders, and beside each of `scenarios`.
    static std::vector<Leftover> Leftovers(const QStringList& scenarios = {});

private:
    QString kept_;  // where the file was written last
};

}  // namespace mirvol
