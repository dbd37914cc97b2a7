// A platform layer for the tests: boxes are recorded, never shown, and file
// dialogs answer from a script.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

#include "platform/platform.h"

namespace mirvol::testing {

class ScriptedPlatform : public Platform {
public:
    QStringList boxes;    // "caption: text", in the order shown
    QStringList dialogs;  // "open *.scn scn", "open existing *.scn", "save *.scc scc"
    std::deque<std::optional<QString>> answers;  // the next dialogs' answers
    QStringList questions;  // "caption: text [button|button]", in the order asked
    std::deque<int> choices;  // the next questions' answers; none left: -1 (closed)

    QStringList places;   // the informative text of each box that has one

    void MessageBox(const QString& text, const QString& caption) override {
        boxes << caption + QStringLiteral(": ") + text;
    }

    void MessageBox(const QString& text, const QString& caption,
                    const QString& informative) override {
        MessageBox(text, caption);
        places << informative;
    }

    std::optional<QString> OpenFileName(const QString& pattern, const QString& defaultExt,
                                        bool mustExist) override {
        dialogs << (mustExist ? QStringLiteral("open existing ") : QStringLiteral("open ")) +
                       (pattern + QLatin1Char(' ') + defaultExt).trimmed();
        return Next();
    }

    std::optional<QString> SaveFileName(const QString& pattern,
                                        const QString& defaultExt) override {
        dialogs << QStringLiteral("save ") + pattern + QLatin1Char(' ') + defaultExt;
        return Next();
    }

    void ShowError(const QString& text) override {
        boxes << QStringLiteral("top level: ") + text;
    }

    int Ask(const QString& text, const QString& caption, const QStringList& buttons) override {
        questions << caption + QStringLiteral(": ") + text + QStringLiteral(" [") +
                         buttons.join(QLatin1Char('|')) + QLatin1Char(']');
        if (choices.empty()) return -1;
        const int choice = choices.front();
        choices.pop_front();
        return choice;
    }

private:
    // A dialog that the script did not expect is cancelled.
    std::optional<QString> Next() {
        if (answers.empty() || !answers.front()) {
            if (!answers.empty()) answers.pop_front();
            return std::nullopt;
        }
        const QString answer = *answers.front();
        answers.pop_front();
        return answer;
    }
};

}  // namespace mirvol::testing
