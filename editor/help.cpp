/*
 * Produces the scenario-language help and shows it in a reusable window. LanguageHelpText prefers
 * the Markdown guide built into the program's resources and otherwise builds a reference from the
 * keyword table and kUses. ShowLanguageHelp creates the window once under the parent, keyed by its
 * object name, and later calls only bring it forward.
 */
#include "editor/help.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <map>
#include <string>

#include "engine/keywords.h"
#include "platform/platform.h"

namespace mirvol {

namespace {

// What each keyword code does, with one example line.
struct KeywordUse {
    // Keyword code matched against KeywordTable entries to find every spelling.
    std::uint8_t code;
    const char* what;
    const char* example;
};

// Table rows appear in this order; a code with no entry in KeywordTable gets an empty spelling
// cell, since the map lookup makes an empty list for it.
const KeywordUse kUses[] = {
    {kw::Description, "блок описания записи; команда игрока «осмотреть вещь»", "Описание / \"Тёмная пещера.\" / Конец"},
    {kw::Comment, "блок текста, который печатается, когда действие или правило вещи сработало", "Комментарий / \"Дверь открылась.\" / Конец"},
    {kw::Have, "в вещи: правило действует, только пока вещь у игрока", "ИМЕТЬ"},
    {kw::Name, "в локации — заголовок; в вещи — имя, которым её называет игрок", "ИМЯ \"Старый нож\""},
    {kw::EndOfScenario, "конец сценария: дальше ничего не читается", "КонецСценария"},
    {kw::End, "закрывает блок текста", "Конец"},
    {kw::Thing, "зарезервированное слово, ничего не делает", "вещь"},
    {kw::Placement, "в вещи: где она лежит в начале игры", "РАСПОЛОЖЕНИЕ пещера"},
    {kw::UseAt, "в вещи: локация, где действуют её правила", "ИСПОЛЬЗОВАТЬ пещера"},
    {kw::Takeable, "в вещи: её можно взять и бросить", "ПОДНИМАЕТСЯ"},
    {kw::Transform, "вещь превращается в другую", "ПРЕВРАЩАЕТСЯ \"факел\""},
    {kw::Vanishes, "вещь исчезает", "ИСЧЕЗАЕТ"},
    {kw::Hidden, "вещь или выход не показываются в списках", "СЕВЕР тайник СПРЯТАНО"},
    {kw::Needed, "условие: нужна вещь (выход, действие, правило вещи)", "СЕВЕР зал НУЖНО ключ"},
    {kw::Passage, "в локации — именованный переход; в правиле вещи — перенос игрока", "ПЕРЕХОД дверь зал"},
    {kw::Action, "в вещи — глагол, запускающий правило; в действии — строка действия", "ДЕЙСТВИЕ открыть НУЖНО ключ"},
    {kw::Object, "подставляет слово-предмет из команды игрока", "ДЕЙСТВИЕ предмет ИСЧЕЗАЕТ"},
    {kw::Here, "в действии: текущая локация игрока", "ДЕЙСТВИЕ нож ЛОКАЦИЯ"},
    {kw::Otherwise, "что случится, если условие не выполнено", "СЕВЕР зал НУЖНО ключ ИНАЧЕ тупик"},
    {kw::Appears, "в правиле вещи: в мире появляется вещь", "ПОЯВЛЯЕТСЯ \"монета\""},
    {kw::Property, "свойство вещи, которое проверяют действия", "СВОЙСТВО острый"},
    {kw::Continuation, "игра продолжается в другом файле сценария", "СЕВЕР ПРОДОЛЖЕНИЕ \"часть2.scn\""},
    {kw::Event, "в локации — действие при входе; в действии — его нельзя вызвать по имени", "СОБЫТИЕ ловушка"},
    {kw::NotNeeded, "в действии: условие, которое не должно выполняться", "неНУЖНО факел"},
    {kw::Up, "направление вверх", "ВВЕРХ чердак"},
    {kw::Down, "направление вниз", "ВНИЗ подвал"},
    {kw::NoDrop, "в начале сценария: брать и бросать — не встроенные команды", "nodrop"},
    {kw::NoHelp, "в начале сценария: «помощь» показывает только встроенные слова", "nohelp"},
    {kw::Exit, "в локации: приход сюда заканчивает игру; команда — закончить игру", "ВЫХОД"},
    {kw::Look, "команда: показать локацию снова", "смотреть"},
    {kw::North, "направление север", "СЕВЕР зал"},
    {kw::South, "направление юг", "ЮГ сад"},
    {kw::East, "направление восток", "ВОСТОК кухня"},
    {kw::West, "направление запад", "ЗАПАД лес"},
    {kw::Inventory, "команда: что у игрока; в действии — инвентарь игрока", "ДЕЙСТВИЕ нож ИНВЕНТАРЬ"},
    {kw::Take, "команда: взять вещь", "взять нож"},
    {kw::Drop, "команда: бросить вещь", "бросить нож"},
    {kw::Help, "команда: список слов", "помощь"},
};

QString BuiltInReference() {
    // Every spelling of each code, from the keyword table itself.
    std::map<std::uint8_t, QStringList> spellings;
    // Grouping by code collects several spellings of one keyword, so they share one row, joined
    // with commas.
    for (int i = 0; i < kKeywordCount; ++i)
        spellings[KeywordTable[i].code] << FromWin(KeywordTable[i].word);
    // The text is Markdown: a heading, the record signs, then a three-column table header that the
    // loop below fills.
    QString text = QStringLiteral(
        "# Язык сценариев\n\n"
        "Сценарий — текст из записей: `#метка` — локация, `$метка` — вещь, "
        "`@метка` — действие. Знак записи стоит первым в строке. Тексты пишутся в "
        "кавычках на одной строке. Строка `^файл.scn` подключает другой файл.\n\n"
        "Регистр букв в ключевых словах не важен.\n\n"
        "| Ключевое слово | Что делает | Пример |\n|---|---|---|\n");
    for (const KeywordUse& use : kUses)
        text += QStringLiteral("| %1 | %2 | `%3` |\n")
                    .arg(spellings[use.code].join(QStringLiteral(", ")), QString::fromUtf8(use.what),
                         QString::fromUtf8(use.example));
    // Closes the reference with a short complete scenario written with the same keywords.
    text += QStringLiteral(
        "\n## Пример\n\n```\n#пещера\n Описание\n  \"Сырая пещера.\" \n Конец\n"
        " ИМЯ \"Пещера\"\n СЕВЕР зал НУЖНО факел\n#зал\n ИМЯ \"Зал\"\n ВЫХОД\n"
        "$факел\n ИМЯ \"факел\"\n РАСПОЛОЖЕНИЕ пещера\n ПОДНИМАЕТСЯ\n```\n");
    return text;
}

}  // namespace

QString LanguageHelpText() {
    // Reading from the resource path does not depend on the working directory or on a file
    // installed beside the program.
    QFile guide(QStringLiteral(":/guide.md"));  // built into the program
    if (guide.open(QIODevice::ReadOnly))  // a resource, not a file by name
        return QString::fromUtf8(guide.readAll());
    // When the resource cannot be opened, the reference is generated from the keyword table
    // instead.
    return BuiltInReference();
}

void ShowLanguageHelp(QWidget* parent) {
    // findChild searches the parent's children, so a help window made earlier is reused rather
    // than stacked.
    auto* dialog = parent->findChild<QDialog*>(QStringLiteral("HelpWindow"));
    if (!dialog) {
        dialog = new QDialog(parent, Qt::Window);
        dialog->setObjectName(QStringLiteral("HelpWindow"));
        dialog->setWindowTitle(QStringLiteral("Справка по языку"));
        auto* browser = new QTextBrowser(dialog);
        browser->setOpenExternalLinks(true);
        // The text is set once at creation; later calls show the same content and scroll position.
        browser->setMarkdown(LanguageHelpText());
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
        // Closing only hides the window, so it stays a child of the parent and is found again next
        // time.
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::hide);
        auto* layout = new QVBoxLayout(dialog);
        layout->addWidget(browser);
        layout->addWidget(buttons);
        // The starting size applies only to the first showing; a later call keeps whatever size
        // the user gave it.
        dialog->resize(760, 600);
    }
    // Raising and activating bring an already open window to the front too.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace mirvol
