#include "editor/app_windows.h"

#include <QEvent>
#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "controller/controller.h"
#include "engine/encoding.h"
#include "engine/files.h"

namespace mirvol {

AppWindows::AppWindows(Platform& platform, EditorStart start)
    : editor_(std::make_unique<EditorWindow>(platform, start)),
      room_(std::make_unique<RoomWindow>(*editor_)),
      item_(std::make_unique<ItemWindow>(*editor_)),
      action_(std::make_unique<ActionWindow>(*editor_)),
      game_(std::make_unique<GameWindow>(platform)) {
    for (QWidget* window : {static_cast<QWidget*>(room_.get()), static_cast<QWidget*>(item_.get()),
                            static_cast<QWidget*>(action_.get()),
                            static_cast<QWidget*>(game_.get())})
        window->setAttribute(Qt::WA_QuitOnClose, false);
    editor_->Connect(room_.get(), item_.get(), action_.get(), &game_->Controller());
    game_->SetAnchor(editor_.get());

    ending_ = new EndingView(editor_.get());
    editor_->addDockWidget(Qt::BottomDockWidgetArea, ending_);
    ending_->hide();
    QObject::connect(game_.get(), &GameWindow::GameEnded, ending_, [this](const QStringList& lines) {
        ending_->ShowEnding(lines);
        editor_->raise();
        editor_->activateWindow();
    });
    QObject::connect(game_.get(), &GameWindow::GameShown, ending_, &QWidget::hide);
    QObject::connect(ending_, &EndingView::PlayAgain, game_.get(), &GameWindow::PlayAgain);
}

namespace {

bool IsEncodedGame(const QString& path) {
    if (path.endsWith(QStringLiteral(".scc"), Qt::CaseInsensitive)) return true;
    // Its first bytes tell.
    const File file = OpenRegularFile(FileName(path));
    char head[3];
    return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head &&
           IsEncoded(std::string_view(head, sizeof head));
}

// Shows the editor when the game window that a game started in is hidden,
// so that the program never runs on with no window.
class EditorOnGameHide : public QObject {
public:
    EditorOnGameHide(QWidget* game, QWidget* editor) : QObject(game), editor_(editor) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !editor_->isVisible()) editor_->show();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* editor_;
};

}  // namespace

QWidget& AppWindows::OpenArgument(const QString& path) {
    if (!IsEncodedGame(path)) {
        editor_->OpenFile(path);
        return *editor_;
    }
    const std::string fileName = FileName(QFileInfo(path).absoluteFilePath());
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    if (!game_->Controller().RunAfresh(fileName, folder)) return *editor_;
    game_->installEventFilter(new EditorOnGameHide(game_.get(), editor_.get()));
    return *game_;
}

// The game window goes first: it releases the scenario text.
AppWindows::~AppWindows() = default;

}  // namespace mirvol
