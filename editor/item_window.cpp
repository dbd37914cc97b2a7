/*
 * Builds the item form and turns its fields into one AddItem call. The constructor places every
 * label, line edit, memo and box at fixed pixel positions in two columns, wires the four buttons
 * and chains the tab order. Clear empties every field. Write receives the scenario text and passes
 * it to AddItem with the fields' current contents, returning AddResult unchanged.
 */
#include "editor/item_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mirvol {

ItemWindow::ItemWindow(EditorServices& editor, QWidget* parent)
    : TemplateWindow(editor, QStringLiteral("Добавить Вещь"), 688, 476, parent) {
    move(211, 150);

    Label(QStringLiteral("Метка"), 8, 8);
    label_ = Edit("Edit1", 8, 24, 330);
    Label(QStringLiteral("Описание"), 8, 52);
    description_ = Memo("Memo1", 8, 68, 330, 100);
    Label(QStringLiteral("Псевдонимы"), 8, 174);
    aliases_ = Memo("Memo2", 8, 190, 330, 90);
    Label(QStringLiteral("Свойства"), 8, 286);
    properties_ = Memo("Memo3", 8, 302, 330, 90);
    canBePickedUp_ = Check("CheckBox1", QStringLiteral("Поднимается"), 8, 402);
    disappears_ = Check("CheckBox2", QStringLiteral("Исчезает"), 124, 402);
    hidden_ = Check("CheckBox3", QStringLiteral("Спрятано"), 232, 402);

    Label(QStringLiteral("Расположение"), 352, 8);
    location_ = Edit("Edit2", 352, 24, 328);
    Label(QStringLiteral("Действие"), 352, 52);
    action_ = Edit("Edit3", 352, 68, 328);
    Label(QStringLiteral("Нужно"), 352, 96);
    needed_ = Edit("Edit4", 352, 112, 328);
    Label(QStringLiteral("Превращается"), 352, 140);
    transformation_ = Edit("Edit5", 352, 156, 328);
    Label(QStringLiteral("Появляются"), 352, 184);
    appearances_ = Memo("Memo4", 352, 200, 328, 60, true);
    Label(QStringLiteral("Комментарий"), 352, 266);
    comment_ = Memo("Memo5", 352, 282, 328, 110);

    QPushButton* addAndClose = Button("Button1", QStringLiteral("Добавить и &закрыть"), 8, 440,
                                      200, [this] { AddAndClose(); });
    QPushButton* add =
        Button("Button2", QStringLiteral("&Добавить"), 216, 440, 150, [this] { AddEntry(); });
    // "Очистить" empties the form and then puts the focus back in the label edit, so the next item
    // can be typed at once.
    QPushButton* clear =
        Button("Button3", QStringLiteral("&Очистить"), 374, 440, 150, [this] {
        Clear();
        FocusLabel();
    });
    QPushButton* exit =
        Button("Button4", QStringLiteral("За&крыть"), 532, 440, 148, [this] { close(); });

    // Focus runs down the left column to the first two boxes, then through the right column and
    // across the buttons. It ends on the "Спрятано" box, after "За&крыть".
    QWidget* order[] = {label_,     description_, aliases_,    properties_, canBePickedUp_,
                        disappears_, location_,   action_,     needed_,     transformation_,
                        appearances_, comment_,   addAndClose, add,         clear,
                        exit,        hidden_};
    // Each call links a widget to the one listed after it, so the 17 widgets give 16 links,
    // starting at i = 1.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void ItemWindow::Clear() {
    for (QLineEdit* edit : {label_, location_, action_, needed_, transformation_}) edit->clear();
    for (QPlainTextEdit* memo : {description_, aliases_, properties_, appearances_, comment_})
        memo->clear();
    for (QCheckBox* box : {canBePickedUp_, disappears_, hidden_}) box->setChecked(false);
}

AddResult ItemWindow::Write(const std::string& scenario) {
    // Line edits are read with Text and memos with Lines; the boxes pass their ticked state. In
    // C++ designated initializers must keep the declaration order of the struct AddItem takes.
    return AddItem(scenario, {.label = Text(label_),
                              .description = Lines(description_),
                              .aliases = Lines(aliases_),
                              .properties = Lines(properties_),
                              .appearances = Lines(appearances_),
                              .location = Text(location_),
                              .action = Text(action_),
                              .needed = Text(needed_),
                              .transformation = Text(transformation_),
                              .comment = Lines(comment_),
                              .canBePickedUp = canBePickedUp_->isChecked(),
                              .disappears = disappears_->isChecked(),
                              .hidden = hidden_->isChecked()});
}

}  // namespace mirvol
