/*
 * Picks Qt Quick's renderer before the first window without loading an OpenGL driver into this
 * process. startQuickRendererChoice reads the backend variables and the render nodes and either
 * decides at once or starts this executable again as a probe child; finishQuickRendererChoice
 * waits for that child, turns the GL_RENDERER name it printed into a choice and applies it. Both
 * share one PendingChoice, whose flags make repeated calls do nothing. In the child,
 * answerOpenGLProbe prints one line starting with kProbeAnswer, which OpenGLProbe::choice looks
 * for; the choose functions take every input as an argument.
 */
#include "app/QuickRenderer.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace orva {

namespace {

using Renderer = QuickRendererChoice::Renderer;

// What the probe child prints before the renderer's name, so that nothing
// else on its standard output passes for an answer.
constexpr char kProbeAnswer[] = "opengl-renderer:";

// Kernel drivers that make a render node without any GPU behind it.
bool drawsNothing(const QString& driver)
{
    // Any other driver name, the empty one included, counts as one that may draw.
    return driver == QLatin1String("vgem") || driver == QLatin1String("vkms");
}

// E.g. a vkms node this user can open gives "/dev/dri/renderD128 (vkms, no GPU)"; a usable node of
// unknown driver gives its bare path.
QString describe(const RenderNode& node)
{
    QStringList notes;
    if (!node.driver.isEmpty())
        notes << node.driver;
    if (drawsNothing(node.driver))
        notes << QStringLiteral("no GPU");
    if (!node.usable)
        notes << QStringLiteral("not open to this user");
    return notes.isEmpty() ? node.path : node.path + QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + u')';
}

// An empty reason means the person set a backend, so nothing is set or logged; a Default choice is
// only logged and Qt keeps its own API.
void apply(const QuickRendererChoice& choice)
{
    if (choice.reason.isEmpty())
        return;
    const bool software = choice.renderer == Renderer::Software;
    if (software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    logLine(QStringLiteral("[AppStart] Qt Quick renderer: %1, since %2")
                .arg(software ? QStringLiteral("software") : QStringLiteral("default (OpenGL)"), choice.reason));
}

// The choice between startQuickRendererChoice() and finishQuickRendererChoice().
struct PendingChoice {
    // started and finished make start and finish run once each; decided is empty only while the
    // probe child is still to be asked.
    bool started = false;
    bool finished = false;
    std::optional<QuickRendererChoice> decided;
    std::unique_ptr<OpenGLProbe> probe;
};

// Made on first use and kept for the process's life.
PendingChoice& pending()
{
    static PendingChoice state;
    return state;
}

} // namespace

QList<RenderNode> findRenderNodes(const QString& devDri, const QString& sysDrm)
{
    QList<RenderNode> nodes;
    // Render nodes are character devices, which QDir::Files alone would not list; QDir::System
    // brings device files in.
    const QFileInfoList entries = QDir(devDri).entryInfoList({QStringLiteral("renderD*")},
                                                             QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        RenderNode node;
        node.path = entry.filePath();
        // E.g. /sys/class/drm/renderD128/device/driver links to a folder named after the driver,
        // whose last part becomes node.driver; without the link the driver stays empty.
        const QFileInfo driver(QDir(sysDrm).filePath(entry.fileName() + QStringLiteral("/device/driver")));
        if (driver.isSymLink())
            node.driver = QFileInfo(driver.symLinkTarget()).fileName();
        // Both read and write are needed to draw through the node; access() checks them for the
        // real user.
        node.usable = ::access(QFile::encodeName(node.path).constData(), R_OK | W_OK) == 0;
        nodes.append(node);
    }
    return nodes;
}

std::optional<QuickRendererChoice> chooseQuickRendererWithoutDriver(const QString& quickBackend,
                                                                    const QString& rhiBackend,
                                                                    const QList<RenderNode>& nodes)
{
    // Either variable set is the person's own choice: no reason, so apply() leaves it alone.
    if (!quickBackend.isEmpty() || !rhiBackend.isEmpty())
        return QuickRendererChoice {Renderer::Default, QString()};
    if (nodes.isEmpty())
        return QuickRendererChoice {Renderer::Software, QStringLiteral("the machine has no GPU render node (/dev/dri/renderD*)")};
    QStringList unusable;
    for (const RenderNode& node : nodes) {
        // The first node that can open and has a real driver means the driver must be asked; only
        // when every node fails is each described in the reason.
        if (node.usable && !drawsNothing(node.driver))
            return std::nullopt;
        unusable << describe(node);
    }
    return QuickRendererChoice {Renderer::Software, QStringLiteral("no GPU render node can draw here: ")
                                                        + unusable.join(QStringLiteral(", "))};
}

QuickRendererChoice chooseQuickRendererFromDriver(const QString& glRenderer)
{
    // A name of only spaces counts as no context at all.
    const QString name = glRenderer.trimmed();
    if (name.isEmpty())
        return {Renderer::Software, QStringLiteral("no OpenGL context could be made")};
    for (const QLatin1StringView rasteriser : {QLatin1StringView("llvmpipe"), QLatin1StringView("softpipe"),
                                               QLatin1StringView("swrast")}) {
        // E.g. "llvmpipe (LLVM ...)" matches "llvmpipe" here, in any case, and gets the software
        // renderer.
        if (name.contains(rasteriser, Qt::CaseInsensitive))
            return {Renderer::Software, QStringLiteral("OpenGL is drawn by a software rasteriser (%1)").arg(name)};
    }
    return {Renderer::Default, QStringLiteral("OpenGL is drawn by %1").arg(name)};
}

QuickRendererChoice chooseQuickRenderer(const QString& quickBackend, const QString& rhiBackend,
                                        const QList<RenderNode>& nodes, const std::function<QString()>& glRenderer)
{
    if (auto choice = chooseQuickRendererWithoutDriver(quickBackend, rhiBackend, nodes))
        return *choice;
    // The driver is asked only when the nodes could not decide; an empty function counts as no
    // context.
    return chooseQuickRendererFromDriver(glRenderer ? glRenderer() : QString());
}

QString probeOpenGLRenderer()
{
    QOpenGLContext context;
    if (!context.create())
        return QString();
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return QString();
    // glGetString may give null, which becomes an empty name.
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    QString renderer = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return renderer;
}

OpenGLProbe::OpenGLProbe(const QString& program)
    : process_(std::make_unique<QProcess>())
{
    // The same executable on the same platform, which loads the driver and
    // ends, so that this process never maps it unless it draws with it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's own startQuickRendererChoice sees this variable and never starts a probe of its
    // own.
    environment.insert(QLatin1String(kOpenGLProbeVariable), QStringLiteral("1"));
    // The child asks the same windowing platform this process uses, so its answer holds for this
    // process.
    if (!QGuiApplication::platformName().isEmpty())
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    process_->setProcessEnvironment(environment);
    // Only standard output is read; null input keeps the child from waiting on it.
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->start(program, {});
}

OpenGLProbe::~OpenGLProbe()
{
    // A child still running when the probe goes is killed, waiting at most one second for it to
    // end.
    if (process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(1000);
    }
}

QuickRendererChoice OpenGLProbe::choice(int timeoutMs)
{
    // waitForFinished also fails at once when the child never started, which gets its own reason.
    if (!process_->waitForFinished(timeoutMs)) {
        if (process_->error() == QProcess::FailedToStart)
            return {Renderer::Software, QStringLiteral("the child process that asks the OpenGL driver did not start")};
        process_->kill();
        process_->waitForFinished(1000);
        return {Renderer::Software,
                QStringLiteral("the OpenGL driver did not answer within %1 ms in a child process").arg(timeoutMs)};
    }
    QString name;
    // The last line with the prefix wins; sizeof counts the array's closing NUL, hence the minus
    // one.
    for (const QByteArray& line : process_->readAllStandardOutput().split('\n')) {
        if (line.startsWith(kProbeAnswer))
            name = QString::fromUtf8(line.mid(qsizetype(sizeof kProbeAnswer) - 1));
    }
    // No prefixed line leaves the name empty, giving the software renderer.
    return chooseQuickRendererFromDriver(name);
}

std::optional<int> answerOpenGLProbe(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty(kOpenGLProbeVariable))
        return std::nullopt;
    QGuiApplication app(argc, argv);
    // simplified() keeps the name on one line, so the parent's line split finds it whole.
    const QByteArray name = probeOpenGLRenderer().simplified().toUtf8();
    std::printf("%s%s\n", kProbeAnswer, name.constData());
    // Flushed before the child ends, since the parent reads its output only after it exits.
    std::fflush(stdout);
    return 0;
}

void startQuickRendererChoice()
{
    PendingChoice& state = pending();
    if (state.started)
        return;
    state.started = true;
    state.decided = chooseQuickRendererWithoutDriver(qEnvironmentVariable("QT_QUICK_BACKEND"),
                                                     qEnvironmentVariable("QSG_RHI_BACKEND"), findRenderNodes());
    if (state.decided)
        return;
    // A probe child whose executable did not answer must not start another.
    if (!qEnvironmentVariableIsEmpty(kOpenGLProbeVariable)) {
        state.decided = QuickRendererChoice {Renderer::Software, QStringLiteral("this process is an OpenGL probe")};
        return;
    }
    // The child runs while the rest of the application starts; its answer is awaited in
    // finishQuickRendererChoice.
    state.probe = std::make_unique<OpenGLProbe>(QCoreApplication::applicationFilePath());
}

void finishQuickRendererChoice()
{
    startQuickRendererChoice();
    PendingChoice& state = pending();
    if (state.finished)
        return;
    state.finished = true;
    // The probe is asked once and then dropped; its child has already ended by then.
    if (!state.decided && state.probe) {
        state.decided = state.probe->choice();
        state.probe.reset();
    }
    if (state.decided)
        apply(*state.decided);
}

} // namespace orva
