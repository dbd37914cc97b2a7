#include "editor/map_panel.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLibrary>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "check/world.h"
#include "editor/background_task.h"
#include "editor/code_editor.h"
#include "editor/map_module.h"
#include "editor/outline_panel.h"
#include "platform/platform.h"
#include "scenario/file_write.h"

namespace mirvol {

QStringList MapModuleFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program, QDir::cleanPath(program + QStringLiteral("/" MIRVOL_MAP_MODULE_FROM_PROGRAM))};
}

const MapModule* OpenMapModule(const QStringList& folders, std::string& error) {
    // The modules loaded stay for the program's life, held here.
    static std::mutex lock;
    static auto* const kept = new std::vector<std::unique_ptr<QLibrary>>;
    const std::lock_guard<std::mutex> hold(lock);
    QStringList tried;
    for (const QString& folder : folders) {
        auto library = std::make_unique<QLibrary>(folder + QStringLiteral("/mirvol-map"));
        if (library->load()) {
            if (const auto entry = reinterpret_cast<MapModuleEntry>(library->resolve(kMapModuleEntry)))
                if (const MapModule* module = entry()) {
                    kept->push_back(std::move(library));
                    return module;
                }
        }
        tried << library->errorString();
    }
    error = QStringLiteral("Карта недоступна: не загружается модуль карты (%1)")
                .arg(tried.join(QStringLiteral("; ")))
                .toStdString();
    return nullptr;
}

const MapModule* LoadMapModule(const QStringList& folders, std::string* error) {
    static std::once_flag once;
    static const MapModule* module = nullptr;
    static std::string failure;
    std::call_once(once, [&] { module = OpenMapModule(folders, failure); });
    if (!module && error) *error = failure;
    return module;
}

// The picture at its own size (one point, one pixel), in a scroll area.
class MapView : public QWidget {
public:
    explicit MapView(MapPanel* panel) : QWidget(panel), panel_(panel) {
        setCursor(Qt::PointingHandCursor);
    }

    void SetDrawing(const SvgDrawing* drawing, QSize size) {
        drawing_ = drawing;
        kept_ = QRect();
        setFixedSize(size);
        update();
    }

protected:
    // The picture is drawn into a copy of the part in sight (and a margin
    // round it), which serves every repaint until the view is scrolled past
    // it or the picture changes.
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        if (!drawing_) {
            painter.fillRect(event->rect(), Qt::white);
            return;
        }
        if (!kept_.contains(event->rect())) {
            constexpr int kMargin = 256;
            const QRect area = visibleRegion().boundingRect().united(event->rect())
                                   .adjusted(-kMargin, -kMargin, kMargin, kMargin) & rect();
            image_ = QImage(area.size(), QImage::Format_RGB32);
            image_.fill(Qt::white);
            QPainter into(&image_);
            into.translate(-area.topLeft());
            drawing_->Render(into, QRectF(QPointF(0, 0), size()));
            kept_ = area;
        }
        painter.drawImage(event->rect(), image_, event->rect().translated(-kept_.topLeft()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) panel_->ClickAt(event->position().x(), event->position().y());
    }

private:
    MapPanel* panel_;
    const SvgDrawing* drawing_ = nullptr;
    QImage image_;  // the part kept_ of the picture
    QRect kept_;
};

MapPanel::MapPanel(CodeEditor* editor, Platform& platform, QWidget* parent)
    : QWidget(parent), editor_(editor), platform_(platform), view_(new MapView(this)),
      status_(new QLabel(this)), task_(new BackgroundTask(this)) {
    setObjectName(QStringLiteral("Map"));
    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(QStringLiteral("Карта мира"));
    scroll->setWidget(view_);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Base);
    auto* tools = new QHBoxLayout;
    QPushButton* update = TextSideButton(QStringLiteral("О&бновить"), this);
    QPushButton* save = TextSideButton(QStringLiteral("Сохранить &картинку ..."), this);
    save->setObjectName(QStringLiteral("MapExport"));
    tools->addWidget(update);
    tools->addWidget(save);
    tools->addStretch(1);
    // The status under the buttons, the panel's whole width: beside them a
    // long one (a simplified layout and why) stood five lines tall.
    status_->setObjectName(QStringLiteral("MapStatus"));
    status_->setWordWrap(true);  // a long status never widens the panel
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(task_, &BackgroundTask::RunningChanged, save, &QPushButton::setDisabled);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(tools);
    layout->addWidget(status_);
    // The busy line of an export in a row of its own: shown beside the
    // buttons it would widen the panel, and its dock would stay wider.
    // It takes the width the panel has, never more.
    task_->setSizePolicy(QSizePolicy::Ignored, task_->sizePolicy().verticalPolicy());
    layout->addWidget(task_);
    layout->addWidget(scroll, 1);

    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (isVisible())
            Refresh();
        else
            stale_ = true;
    });
    connect(editor_->document(), &QTextDocument::contentsChanged, &timer_,
            static_cast<void (QTimer::*)()>(&QTimer::start));
    budget_.setSingleShot(true);
    budget_.setInterval(static_cast<int>(kMapBudget.count()));
    connect(&budget_, &QTimer::timeout, this, [this] {
        if (waiting_ && module_) ShowPicture(module_->drawGridMap(map_, module_->overBudgetNote(kMapBudget)));
    });
    connect(update, &QPushButton::clicked, this, [this] {
        Refresh();
        editor_->setFocus();
    });
    connect(save, &QPushButton::clicked, this, [this] {
        RunCommand(platform_, [this] { Export(); });
        editor_->setFocus();
    });
}

MapPanel::~MapPanel() = default;

namespace {

const QString kLayingOut = QStringLiteral("Карта раскладывается…");

}  // namespace

void MapPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!stale_) return;
    // The layout (and, the first time, loading the map module) starts only
    // once the panel has been drawn, so that the window's first frame never
    // waits for it; the frame already says that the map is coming.
    status_->setText(kLayingOut);
    afterPaint_ = true;
    update();
}

void MapPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!afterPaint_) return;
    afterPaint_ = false;
    // Posted: it runs after the frame this paint belongs to is handed over.
    QTimer::singleShot(0, this, [this] {
        if (stale_ && isVisible()) Refresh();
    });
}

void MapPanel::Refresh() {
    timer_.stop();
    stale_ = false;
    const std::vector<std::string> lines = DocumentLines(*editor_);
    map_ = check::MapOfWorld(check::TextWorld(lines, gameFolder_));
    for (MapNode& node : map_.nodes) {
        node.neverEntered = neverEntered_.count(node.label) > 0;
        node.noReturn = noReturn_.count(node.label) > 0;
    }
    ++generation_;
    waiting_ = true;
    budget_.start();
    status_->setText(kLayingOut);
    if (!running_) StartLayout();
}

void MapPanel::RefreshNow() {
    Refresh();
    while (waiting_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
}

QString MapPanel::StatusText() const { return status_->text(); }

void MapPanel::SetExplored(std::set<std::string> neverEntered, std::set<std::string> noReturn) {
    neverEntered_ = std::move(neverEntered);
    noReturn_ = std::move(noReturn);
    if (isVisible())
        Refresh();
    else
        stale_ = true;
}

namespace {

constexpr int kLayoutNice = 10;

}  // namespace

void MapPanel::StartLayout() {
    struct Job {
        WorldMap map;
        QStringList folders;
        const MapModule* module = nullptr;
        MapPicture picture;
    };
    auto job = std::make_shared<Job>();
    job->map = map_;
    job->folders = MapModuleFolders();
    const int generation = generation_;
    running_ = true;
    // The thread holds the job alone: the panel may go before it ends.
    QThread* thread = QThread::create([job] {
        // The text area comes first: the layout takes the time it leaves
        // (a lower share, not none, so that it still ends on a busy machine).
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLayoutNice);
        // The module is loaded by the first layout, here: never before
        // the window is up.
        job->module = LoadMapModule(job->folders, &job->picture.error);
        if (job->module) job->picture = job->module->drawWorldMap(job->map);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this,
            [this, job, generation] {
                module_ = job->module;
                LaidOut(generation, job->picture);
            });
    thread->start();
}

void MapPanel::LaidOut(int generation, const MapPicture& picture) {
    running_ = false;
    if (generation != generation_) {  // the text changed meanwhile
        if (waiting_) StartLayout();
        return;
    }
    if (waiting_) ShowPicture(picture);
}

void MapPanel::ShowPicture(MapPicture picture) {
    waiting_ = false;
    budget_.stop();
    picture_ = std::move(picture);
    if (picture_.svg.empty()) {
        drawing_.reset();
        view_->SetDrawing(nullptr, QSize(1, 1));
        status_->setText(QString::fromStdString(picture_.error));
        emit Refreshed();
        return;
    }
    drawing_ = module_->readSvg(QByteArray::fromStdString(picture_.svg));
    view_->SetDrawing(drawing_.get(), QSize(qCeil(picture_.width), qCeil(picture_.height)));
    int unreachable = 0;
    for (const MapNode& node : map_.nodes) unreachable += node.reachable ? 0 : 1;
    QString text = QStringLiteral("Локаций: %1, недостижимых: %2").arg(map_.nodes.size()).arg(unreachable);
    if (!neverEntered_.empty() || !noReturn_.empty()) {
        int unvisited = 0;
        int noReturn = 0;
        for (const MapNode& node : map_.nodes) {
            unvisited += node.reachable && node.neverEntered ? 1 : 0;
            noReturn += node.noReturn ? 1 : 0;
        }
        text += QStringLiteral("; исследование: не посещаются: %1, с точкой невозврата: %2").arg(unvisited).arg(noReturn);
    }
    if (!picture_.simpler.empty()) text += QStringLiteral("; ") + QString::fromStdString(picture_.simpler);
    status_->setText(text);
    emit Refreshed();
}

bool MapPanel::ClickAt(double x, double y) {
    const int node = module_ ? module_->nodeAt(picture_, x, y) : -1;
    if (node < 0) return false;
    const MapNode& shown = map_.nodes[static_cast<std::size_t>(node)];
    if (shown.file.empty()) editor_->GoToLine(shown.line + 1);  // an included file's is not in this text
    return true;
}

QSize PngSize(double width, double height) {
    if (!(width > 0 && height > 0)) return {};
    if (width * height * 4 <= static_cast<double>(kPngPixels)) return {qCeil(width * 2), qCeil(height * 2)};
    const double scale = std::sqrt(static_cast<double>(kPngPixels) / (width * height));
    return {std::max(1, qFloor(width * scale)), std::max(1, qFloor(height * scale))};
}

namespace {

// The picture as PNG bytes (PngSize), opaque on white; empty when it cannot
// be drawn.  Touches no widget: it may run on any thread.
QByteArray PngOfPicture(const MapModule* module, const std::string& svg, double width, double height) {
    const QSize size = PngSize(width, height);
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return {};
    image.fill(Qt::white);
    if (!svg.empty() && module) {
        const std::unique_ptr<SvgDrawing> drawing = module->readSvg(QByteArray::fromStdString(svg));
        QPainter painter(&image);
        drawing->Render(painter, QRectF(image.rect()));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};  // in memory
    return bytes;
}

bool WritePicture(const QString& path, const QByteArray& bytes) {
    return ReplaceFile(FileName(path), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// The picture drawn and written as PNG; false when either fails.
bool WritePng(const QString& path, const MapModule* module, const std::string& svg, double width, double height) {
    const QByteArray png = PngOfPicture(module, svg, width, height);
    return !png.isEmpty() && WritePicture(path, png);
}

}  // namespace

bool MapPanel::SaveSvg(const QString& path) {
    if (WritePicture(path, QByteArray::fromStdString(picture_.svg))) return true;
    platform_.MessageBox(QStringLiteral("Не удалось сохранить файл %1").arg(path), QStringLiteral("Error"));
    return false;
}

bool MapPanel::SavePng(const QString& path) {
    if (WritePng(path, module_, picture_.svg, picture_.width, picture_.height)) return true;
    platform_.MessageBox(QStringLiteral("Не удалось сохранить файл %1").arg(path), QStringLiteral("Error"));
    return false;
}

void MapPanel::Export() {
    if (stale_ || timer_.isActive() || waiting_) RefreshNow();
    const std::optional<QString> chosen =
        platform_.SaveFileName(QStringLiteral("*.svg *.png"), QStringLiteral("svg"));
    if (!chosen) return;
    if (!chosen->endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
        SaveSvg(*chosen);
        return;
    }
    const QString path = *chosen;
    task_->Start<bool>(
        QStringLiteral("Картинка сохраняется…"),
        [path, module = module_, svg = picture_.svg, width = picture_.width, height = picture_.height] {
            return WritePng(path, module, svg, width, height);
        },
        [this, path](bool written) {
            if (!written)
                platform_.MessageBox(QStringLiteral("Не удалось сохранить файл %1").arg(path),
                                     QStringLiteral("Error"));
        });
}

}  // namespace mirvol
