// bare_window: the reference for the editor's start: a Qt Widgets main
// window of the editor's first size with a plain text area, nothing else.
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QPlainTextEdit(&window));
    window.resize(1256, 480);
    window.show();
    return app.exec();
}
