/*
 * Shows a frame over the empty page of the text area, a child of its viewport, with three buttons:
 * open the example, start from a skeleton, show the guide. The example and guide buttons only emit
 * the panel's signals, while the skeleton button fills the text itself. Follow listens to the
 * document and shows the panel exactly while it is empty, so any text, including the skeleton,
 * hides it.
 */
#include "editor/start_panel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/code_editor.h"

namespace mirvol {

StartPanel::StartPanel(QPlainTextEdit* text) : QFrame(text->viewport()), text_(text) {
    setObjectName(QStringLiteral("StartPanel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("Сценарий пока пуст. С чего начать?"), this);
    layout->addWidget(intro);
    auto* example = TextSideButton(QStringLiteral("Открыть &пример"), this);
    example->setObjectName(QStringLiteral("OpenExample"));
    auto* skeleton = TextSideButton(QStringLiteral("Новый сценарий из за&готовки"), this);
    skeleton->setObjectName(QStringLiteral("NewFromSkeleton"));
    auto* guide = TextSideButton(QStringLiteral("&Руководство (F1)"), this);
    guide->setObjectName(QStringLiteral("ShowGuide"));
    for (QPushButton* button : {example, skeleton, guide}) layout->addWidget(button);
    // Without a found example file the button stays disabled, so OpenExample is never emitted with
    // nothing to open.
    example->setEnabled(!ExampleFile().isEmpty());
    connect(example, &QPushButton::clicked, this, &StartPanel::OpenExample);
    connect(guide, &QPushButton::clicked, this, &StartPanel::ShowGuide);
    // Setting the text fires contentsChanged, so Follow hides the panel and the caret lands in the
    // text.
    connect(skeleton, &QPushButton::clicked, this, [this] {
        text_->setPlainText(Skeleton());  // an edit: the file is written when saved
        text_->setFocus();
    });
    connect(text_->document(), &QTextDocument::contentsChanged, this, &StartPanel::Follow);
    move(24, 24);
    // contentsChanged fires only on later changes, so the first call matches the panel to the text
    // already present.
    Follow();
}

QString StartPanel::Skeleton() {
    return QStringLiteral(
        "#начало\n"
        " ИМЯ \"Начало пути\"\n"
        " Описание\n"
        "  \"Здесь начинается ваша история. Опишите, что видит игрок.\"\n"
        " Конец\n");
}

QString StartPanel::ExampleFile() {
    const QString name = QStringLiteral("lighthouse.scn");
    const QDir program(QCoreApplication::applicationDirPath());
    // The folders are tried in order and the first one that holds the file wins: next to the
    // program (for a program in ".../bin", ".../share/mirvol/examples"), then the installed
    // folder, then the source tree.
    for (const QString& folder :
         {program.filePath(QStringLiteral("../share/mirvol/examples")),
          QStringLiteral(MIRVOL_EXAMPLES_INSTALLED_DIR), QStringLiteral(MIRVOL_EXAMPLES_SOURCE_DIR)}) {
        const QFileInfo file(QDir(folder).filePath(name));
        // The canonical path resolves the ".." of the first folder.
        if (file.isFile()) return file.canonicalFilePath();
    }
    return {};
}

void StartPanel::Follow() {
    const bool empty = text_->document()->isEmpty();
    // The panel is resized to its layout before it shows, so it fits its buttons at its fixed
    // place.
    if (empty) adjustSize();
    setVisible(empty);
}

}  // namespace mirvol
