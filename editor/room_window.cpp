/*
 * Lays out the room template's form at fixed positions: label, description, aliases and event on
 * the left, six direction fields and the passages on the right, four buttons below, and a small
 * scenario menu. Write gathers every field into one AddRoom call, reading line fields with Text
 * and multi-line ones with Lines. The buttons call AddEntry, AddAndClose, Clear and close.
 */
#include "editor/room_window.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/editor_window.h"

namespace mirvol {

RoomWindow::RoomWindow(EditorServices& editor, QWidget* parent)
    : TemplateWindow(editor, QStringLiteral("Шаблон комнаты"), 688, 438, parent) {
    BuildMenu();

    Label(QStringLiteral("Метка"), 8, 8);
    label_ = Edit("Edit1", 8, 24, 330);
    Label(QStringLiteral("Описание"), 8, 52);
    description_ = Memo("Memo1", 8, 68, 330, 130);
    Label(QStringLiteral("Псевдонимы"), 8, 206);
    aliases_ = Memo("Memo2", 8, 222, 330, 130);
    Label(QStringLiteral("Событие"), 8, 360);
    event_ = Edit("Edit8", 8, 376, 330);

    const QString captions[6] = {QStringLiteral("Север"),  QStringLiteral("Юг"),
                                 QStringLiteral("Запад"),  QStringLiteral("Восток"),
                                 QStringLiteral("Вверх"),  QStringLiteral("Вниз")};
    const char* names[6] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};
    // Row i sits at y = 8 + 28·i with its caption 2 pixels lower, so "Вниз" (i = 5) lands at 148
    // and the passages' caption at 176 comes right below.
    for (int i = 0; i < 6; ++i) {
        Label(captions[i], 352, 10 + 28 * i);
        // Filled in north, south, west, east, up, down order; Write reads the array by the same
        // indexes.
        directions_[i] = Edit(names[i], 420, 8 + 28 * i, 260);
    }
    Label(QStringLiteral("Переходы"), 352, 176);
    passages_ = Memo("Memo3", 352, 192, 328, 110);

    QPushButton* addAndClose =
        Button("Button4", QStringLiteral("Добавить и &закрыть"), 420, 316, 260, [this] { AddAndClose(); });
    QPushButton* add = Button("Button1", QStringLiteral("&Добавить"), 420, 350, 84, [this] { AddEntry(); });
    QPushButton* clear = Button("Button2", QStringLiteral("&Очистить"), 508, 350, 84, [this] {
        Clear();
        // After emptying, the label takes focus, so the next room can be typed at once.
        FocusLabel();
    });
    QPushButton* exit = Button("Button3", QStringLiteral("В&ыход"), 596, 350, 84, [this] { close(); });

    // The Tab order runs down the left fields, through the directions and passages, then the
    // buttons, and ends with "Добавить и закрыть" and the event field, whatever their places on
    // screen.
    QWidget* order[] = {label_,         description_,  directions_[0], directions_[1],
                        directions_[2], directions_[3], directions_[4], directions_[5],
                        aliases_,       passages_,     add,            clear,
                        exit,           addAndClose,   event_};
    // Each pair links one widget to the next, building a single chain from the label to the event
    // field.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void RoomWindow::BuildMenu() {
    QMenuBar* bar = MenuBar();
    QMenu* scenarios = bar->addMenu(QStringLiteral("&Сценарии"));
    QAction* open = scenarios->addAction(QStringLiteral("&Открыть"));
    open->setObjectName(QStringLiteral("N3"));
    // Both scenario commands go to the shared editor services, not to this window.
    OnTriggered(open, [this] { editor_.OpenScenario(); });
    QAction* forget = scenarios->addAction(QStringLiteral("&Закрыть"));
    forget->setObjectName(QStringLiteral("N5"));
    OnTriggered(forget, [this] { editor_.ForgetScenario(); });
    // The template holds no file open between commands: nothing is pending.
    QAction* save = scenarios->addAction(QStringLiteral("&Сохранить"));
    save->setObjectName(QStringLiteral("N6"));
    QAction* exit = scenarios->addAction(QStringLiteral("&Выход"));
    exit->setObjectName(QStringLiteral("N4"));
    OnTriggered(exit, [this] { close(); });
    QAction* about = bar->addAction(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("N2"));
    OnTriggered(about, [this] { About(); });
}

void RoomWindow::Clear() {
    label_->clear();
    for (QLineEdit* direction : directions_) direction->clear();
    event_->clear();
    description_->clear();
    aliases_->clear();
    passages_->clear();
}

void RoomWindow::About() { Box(QStringLiteral("Vendrak for MIRVOL"), QStringLiteral("About")); }

AddResult RoomWindow::Write(const std::string& scenario) {
    // Designated initializers must follow the struct's member order, so the fields are listed in
    // that order; directions_ indexes 0 to 5 map to north, south, west, east, up and down.
    return AddRoom(scenario, {.label = Text(label_),
                              .description = Lines(description_),
                              .aliases = Lines(aliases_),
                              .passages = Lines(passages_),
                              .north = Text(directions_[0]),
                              .south = Text(directions_[1]),
                              .west = Text(directions_[2]),
                              .east = Text(directions_[3]),
                              .up = Text(directions_[4]),
                              .down = Text(directions_[5]),
                              .event = Text(event_)});
}

}  // namespace mirvol
