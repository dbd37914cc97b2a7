#include "editor/ending_view.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mirvol {

namespace {

constexpr int kLines = 10;   // lines of the ending the panel shows at least
constexpr int kMargin = 8;   // around the text and the button

}  // namespace

EndingView::EndingView(QWidget* parent) : QDockWidget(QStringLiteral("Игра окончена"), parent) {
    setObjectName(QStringLiteral("EndingView"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);

    text_ = new QPlainTextEdit(body);
    text_->setObjectName(QStringLiteral("EndingText"));
    text_->setAccessibleName(QStringLiteral("Конец игры"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Room for the end of the story: a few lines are not enough to read it.
    text_->setMinimumHeight(text_->fontMetrics().lineSpacing() * kLines + 2 * text_->frameWidth() + 8);
    layout->addWidget(text_, 1);

    playAgainButton_ = new QPushButton(QStringLiteral("Сыграть ещё р&аз"), body);
    playAgainButton_->setObjectName(QStringLiteral("PlayAgain"));
    playAgainButton_->setAutoDefault(false);
    playAgainButton_->setFocusPolicy(Qt::TabFocus);  // a click leaves the keyboard where it was
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(playAgainButton_);
    layout->addLayout(buttons);
    setWidget(body);

    connect(playAgainButton_, &QPushButton::clicked, this, &EndingView::PlayAgain);
    hide();
}

void EndingView::ShowEnding(const QStringList& lines) {
    text_->setPlainText(lines.join(QLatin1Char('\n')));
    show();
    raise();
    text_->verticalScrollBar()->setValue(text_->verticalScrollBar()->maximum());
    playAgainButton_->setFocus();
}

QStringList EndingView::Lines() const { return text_->toPlainText().split(QLatin1Char('\n')); }

}  // namespace mirvol
