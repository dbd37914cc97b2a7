// Unsaved edits kept in the user's data folder, so that a crash, a kill or
// a power cut loses at most the last few seconds of typing.
//
// Each running editor has one recovery file, named after its process:
// "<data folder>/mirvol/recovery/edits-<pid>.txt".  Its first line is the
// scenario's file name (empty for none), the rest the text area's text, both
// UTF-8.  A clean end removes it; a file whose process no longer runs is
// what a crash left behind, and the next start offers it back.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <vector>

namespace mirvol {

class RecoveryFile : public QObject {
    Q_OBJECT

public:
    explicit RecoveryFile(QObject* parent = nullptr);
    ~RecoveryFile() override;

    // The folder that holds the recovery files.
    static QString Folder();

    // Writes this editor's recovery file now (whole, or not at all); false
    // when it could not be written.
    bool Keep(const QString& scenario, const QString& text);

    // Removes this editor's recovery file: nothing unsaved is left.
    void Drop();

    // What a crashed editor left.
    struct Leftover {
        QString path;      // the recovery file
        QString scenario;  // the scenario it belongs to; empty for none
        QString text;      // the unsaved text
        QDateTime saved;   // when it was written
    };
    // The recovery files of editors that no longer run, newest first.
    static std::vector<Leftover> Leftovers();

private:
    QString path_;
};

}  // namespace mirvol
