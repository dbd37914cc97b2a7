/*
 * Builds the action template's form at fixed pixel positions and turns its fields into one call to
 * AddAction. The constructor uses TemplateWindow's helpers to place the labelled controls, wire
 * the four buttons and set the tab order. Clear resets every field. Write reads the fields into
 * the entry added to the given scenario.
 */
#include "editor/action_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mirvol {

ActionWindow::ActionWindow(EditorServices& editor, QWidget* parent)
    : TemplateWindow(editor, QStringLiteral("Добавить действие"), 693, 422, parent) {
    Label(QStringLiteral("Метка"), 8, 8);
    label_ = Edit("Edit1", 8, 24, 330);
    Label(QStringLiteral("Описание"), 8, 52);
    description_ = Memo("Memo1", 8, 68, 330, 100);
    Label(QStringLiteral("Нужно"), 8, 174);
    needed_ = Memo("Memo2", 8, 190, 330, 80);
    Label(QStringLiteral("Действия"), 8, 276);
    actions_ = Memo("Memo3", 8, 292, 330, 80);

    Label(QStringLiteral("Комментарий"), 352, 8);
    comment_ = Memo("Memo4", 352, 24, 333, 150);
    Label(QStringLiteral("Не Нужно"), 352, 182);
    notNeeded_ = Memo("Memo7", 352, 198, 333, 120);
    event_ = Check("CheckBox1", QStringLiteral("Событие"), 352, 330);

    QPushButton* addAndClose = Button("Button1", QStringLiteral("Добавить и &закрыть"), 8, 388,
                                      200, [this] { AddAndClose(); });
    QPushButton* add =
        Button("Button2", QStringLiteral("&Добавить"), 216, 388, 150, [this] { AddEntry(); });
    // "Очистить" empties the form and then calls FocusLabel, so the user can start typing the next
    // entry at once.
    QPushButton* clear =
        Button("Button3", QStringLiteral("&Очистить"), 374, 388, 150, [this] {
        Clear();
        FocusLabel();
    });
    QPushButton* exit =
        Button("Button4", QStringLiteral("За&крыть"), 532, 388, 153, [this] { close(); });

    // The tab order follows this array, not the positions on screen: the left column, then
    // "Комментарий", then the buttons in this order, with "Не Нужно" and "Событие" last.
    QWidget* order[] = {label_,  description_, needed_, actions_,   comment_, addAndClose,
                        clear,   exit,         add,     notNeeded_, event_};
    // Each neighbouring pair is chained, so eleven widgets give ten setTabOrder calls.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void ActionWindow::Clear() {
    label_->clear();
    for (QPlainTextEdit* memo : {description_, needed_, actions_, comment_, notNeeded_})
        memo->clear();
    event_->setChecked(false);
}

// The label is read through Text and each memo through Lines. The AddResult of AddAction is
// returned unchanged to the caller in TemplateWindow.
AddResult ActionWindow::Write(const std::string& scenario) {
    return AddAction(scenario, {.label = Text(label_),
                                .description = Lines(description_),
                                .needed = Lines(needed_),
                                .notNeeded = Lines(notNeeded_),
                                .actions = Lines(actions_),
                                .comment = Lines(comment_),
                                .event = event_->isChecked()});
}

}  // namespace mirvol
