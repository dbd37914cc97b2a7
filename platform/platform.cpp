/*
 * Bridges the engine and Qt: message boxes, question boxes, file dialogs, the error box for
 * escaped exceptions, and conversions between Windows-1251 text, file names and QString.
 * QtPlatform remembers the folder of the last accepted file choice, so each dialog opens where the
 * previous one ended. RunCommand and GuardedApplication::notify both catch any exception, show its
 * text through ShowError under the application's title, and let the program go on.
 */
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QAction>
#include <QGridLayout>
#include <QKeySequence>
#include <QMenuBar>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTranslator>

#include <exception>
#include <filesystem>
#include <system_error>

#include "controller/failure.h"
#include "scenario/unicode.h"

namespace mirvol {

namespace {

// AppTitleUtf8 is already UTF-8, so it is decoded with fromUtf8 rather than FromWin.
QString AppTitleText() {
    const std::string_view title = AppTitleUtf8();
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// One modal file dialog, owned by no window, starting in the working
// directory.
std::optional<QString> RunFileDialog(QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                                     const QString& folder, const QString& pattern,
                                     const QString& defaultExt) {
    QFileDialog dialog(nullptr, QString(), folder, pattern);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (!defaultExt.isEmpty()) dialog.setDefaultSuffix(defaultExt);
    // A dialog accepted with nothing selected counts as cancelled, the same as Cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The path is made absolute against the working directory and cleaned, so "games/../cave.scn"
    // becomes the absolute path of "cave.scn" with no "..".
    return QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

// The text of an escaped exception, as every front end shows it.
QString ExceptionText(std::exception_ptr error) { return FromWin(FailureMessage(error)); }

}  // namespace

namespace {

int CaptionRoomWidth(const QString& caption) {
    // The caption's own width plus the title bar's buttons and margins.
    constexpr int kTitleBarExtra = 160;
    // This is the floor for short captions: a caption 50 px wide gives max(240, 50 + 160) = 240.
    constexpr int kLeast = 240;
    return qMax(kLeast, QFontMetrics(QApplication::font()).horizontalAdvance(caption) + kTitleBarExtra);
}

}  // namespace

void KeepCaptionWhole(QMessageBox& box) {
    // A message box is as wide as its text; a short text would cut the
    // caption in the title bar ("W… ng"), so the box gets room for it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(CaptionRoomWidth(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void QtPlatform::MessageBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    KeepCaptionWhole(box);
    box.exec();
}

void QtPlatform::MessageBox(const QString& text, const QString& caption,
                            const QString& informative) {
    // The informative text, such as a source place from PlaceCaption, appears beneath the main
    // text.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setInformativeText(informative);
    box.exec();
}

std::optional<QString> QtPlatform::OpenFileName(const QString& pattern, const QString& defaultExt,
                                                bool mustExist) {
    // When mustExist is false, the dialog also accepts a name that is not on disk yet.
    return Choose(QFileDialog::AcceptOpen, mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile,
                  pattern, defaultExt);
}

// The first dialog opens in the working directory, and Choose moves it from there.
QtPlatform::QtPlatform() : folder_(QDir::currentPath()) {}

std::optional<QString> QtPlatform::Choose(QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                                          const QString& pattern, const QString& defaultExt) {
    std::optional<QString> chosen = RunFileDialog(mode, fileMode, folder_, pattern, defaultExt);
    // Only an accepted choice moves folder_; a cancelled dialog leaves it as it was.
    if (chosen) folder_ = QFileInfo(*chosen).absolutePath();
    return chosen;
}

std::optional<QString> QtPlatform::SaveFileName(const QString& pattern,
                                                const QString& defaultExt) {
    return Choose(QFileDialog::AcceptSave, QFileDialog::AnyFile, pattern, defaultExt);
}

void QtPlatform::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, AppTitleText(), text, QMessageBox::Ok);
    KeepCaptionWhole(box);
    box.exec();
}

QString PlaceCaption(const SourcePlace& place) {
    if (place.file == kCommandFile)
        return QStringLiteral("команда, знак %1").arg(place.column);
    QString text = QStringLiteral("%1, строка %2")
                       .arg(QFileInfo(ShownFileName(place.file)).fileName())
                       .arg(place.line);
    if (!place.entry.empty()) text += QStringLiteral(", ") + FromWin(place.entry);
    return text;
}

int QtPlatform::Ask(const QString& text, const QString& caption, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text);
    QList<QAbstractButton*> added;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        // The last button rejects only when there are two or more; a lone button accepts.
        const bool last = i + 1 == buttons.size() && buttons.size() > 1;
        added << box.addButton(buttons[i], last ? QMessageBox::RejectRole
                                                : QMessageBox::AcceptRole);
    }
    if (!added.isEmpty()) {
        box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
        // With the three save buttons, Enter picks "Сохранить" (index 0) and Escape picks "Отмена"
        // (index 2).
        box.setEscapeButton(added.last());
    }
    box.exec();
    // If the clicked button is not among the added ones, indexOf gives -1.
    return static_cast<int>(added.indexOf(box.clickedButton()));
}

SaveChoice AskToSave(Platform& platform, const QString& name) {
    const int answer = platform.Ask(
        QStringLiteral("В файле %1 есть несохранённые изменения.\nСохранить их?").arg(name),
        QStringLiteral("Мирвол"),
        {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять"), QStringLiteral("Отмена")});
    // Any other answer, including -1, cancels.
    if (answer == 0) return SaveChoice::Save;
    if (answer == 1) return SaveChoice::Discard;
    return SaveChoice::Cancel;
}

bool RunCommand(Platform& platform, const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (...) {
        // The exception stops here; the caller learns of it only through the false result.
        platform.ShowError(ExceptionText(std::current_exception()));
        return false;
    }
}

GuardedApplication::GuardedApplication(int& argc, char** argv, Platform& platform)
    : QApplication(argc, argv), platform_(platform) {
    // The translator is installed at construction, so Qt's standard dialogs speak Russian from the
    // first one shown.
    InstallRussianQtTexts(*this);
}

void OpenMenuBarWithF10(QWidget* window, QMenuBar* bar) {
    auto* open = new QAction(window);
    open->setShortcut(QKeySequence(Qt::Key_F10));
    // With WindowShortcut, F10 works wherever the focus is inside this window.
    open->setShortcutContext(Qt::WindowShortcut);
    window->addAction(open);
    QObject::connect(open, &QAction::triggered, bar, [bar] {
        // Making the first menu active opens the menu bar on it; a bar with no menus ignores F10.
        if (!bar->actions().isEmpty()) bar->setActiveAction(bar->actions().constFirst());
    });
}

bool InstallRussianQtTexts(QCoreApplication& application) {
    // The application owns the translator. On a failed load it is deleted, and Qt's texts stay
    // untranslated.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        // Every event delivery passes through here. An escaping exception becomes the error box,
        // the event counts as unhandled, and the event loop keeps running.
        return QApplication::notify(receiver, event);
    } catch (...) {
        platform_.ShowError(ExceptionText(std::current_exception()));
        return false;
    }
}

QString FromWin(std::string_view win) {
    const std::string utf8 = Utf8FromWin(win);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string ToWin(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return WinFromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

// encodeName and decodeName use the same local 8-bit encoding, so ShownFileName turns a FileName
// result back into the original path.
std::string FileName(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString ShownFileName(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

}  // namespace mirvol
