/*
 * Creates the program's windows on demand and routes the command-line argument. The constructor
 * makes only the editor and gives it callbacks that create the template and game windows the first
 * time it asks. MadeOnce holds each window in its unique_ptr and turns off its quit-on-close. Game
 * also builds the editor's ending panel and links its signals with the game window. OpenArgument
 * opens a file in the editor or starts an encoded game.
 */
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

namespace {

// Makes a window other than the editor on the first call: closing it never
// ends the program.
template <typename Window, typename... Args>
Window& MadeOnce(std::unique_ptr<Window>& window, Args&... args) {
    if (!window) {
        window = std::make_unique<Window>(args...);
        window->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return *window;
}

}  // namespace

AppWindows::AppWindows(Platform& platform, EditorStart start)
    : platform_(platform), editor_(std::make_unique<EditorWindow>(platform, start)) {
    editor_->Connect({[this] { return static_cast<QWidget*>(&Room()); },
                      [this] { return static_cast<QWidget*>(&Item()); },
                      [this] { return static_cast<QWidget*>(&Action()); },
                      [this] { return &Game().Controller(); }});
}

RoomWindow& AppWindows::Room() { return MadeOnce(room_, *editor_); }

ItemWindow& AppWindows::Item() { return MadeOnce(item_, *editor_); }

ActionWindow& AppWindows::Action() { return MadeOnce(action_, *editor_); }

GameWindow& AppWindows::Game() {
    // Returning early keeps the ending panel and its three connections from being made twice.
    if (game_) return *game_;
    MadeOnce(game_, platform_);
    game_->SetAnchor(editor_.get());

    // The panel is parented to the editor, which owns it; ending_ is only a raw pointer to it.
    ending_ = new EndingView(editor_.get());
    editor_->addDockWidget(Qt::BottomDockWidgetArea, ending_);
    ending_->hide();
    // When a game ends, the editor is raised and activated so that the panel with the ending lines
    // is in front of the user.
    QObject::connect(game_.get(), &GameWindow::GameEnded, ending_, [this](const QStringList& lines) {
        ending_->ShowEnding(lines);
        editor_->raise();
        editor_->activateWindow();
    });
    // Showing the game window hides the panel again, and the panel's "play again" is forwarded to
    // the game window.
    QObject::connect(game_.get(), &GameWindow::GameShown, ending_, &QWidget::hide);
    QObject::connect(ending_, &EndingView::PlayAgain, game_.get(), &GameWindow::PlayAgain);
    return *game_;
}

EndingView& AppWindows::Ending() {
    // Called for its side effect: it makes ending_ on first use, so the dereference below is never
    // of null.
    Game();
    return *ending_;
}

namespace {

bool IsEncodedGame(const QString& path) {
    if (path.endsWith(QStringLiteral(".scc"), Qt::CaseInsensitive)) return true;
    // Its first bytes tell.
    const File file = OpenRegularFile(FileName(path));
    // Exactly three bytes are compared. A file that fails to open or is shorter counts as not
    // encoded and goes to the editor.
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
        // Only hides of the game window reach this filter. The editor is shown only when it is
        // hidden, so repeated hides change nothing.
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
    // The absolute path and its parent folder are what RunAfresh is given.
    const std::string fileName = FileName(QFileInfo(path).absoluteFilePath());
    const std::string folder = std::filesystem::path(fileName).parent_path().string();
    GameWindow& game = Game();
    // When the game cannot start, the editor is answered and no hide filter is installed.
    if (!game.Controller().RunAfresh(fileName, folder)) return *editor_;
    // The filter is parented to the game window, which deletes it.
    game.installEventFilter(new EditorOnGameHide(&game, editor_.get()));
    return game;
}

// The game window goes first: it releases the scenario text.
AppWindows::~AppWindows() = default;

}  // namespace mirvol
