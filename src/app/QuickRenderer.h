#pragma once

#include <QList>
#include <QString>

class QProcess;

#include <functional>
#include <memory>
#include <optional>

namespace orva {

// Which scene graph renderer Qt Quick starts with, and why. Without a GPU,
// OpenGL runs on Mesa's software rasteriser, where Qt Quick's own software
// renderer draws the same window at a fraction of the cost. The choice is made
// without loading any OpenGL driver into the application: a machine without a
// GPU render node gets the software renderer at once, and where there is one,
// a short-lived child process (this executable again) names the driver.
struct QuickRendererChoice {
    enum class Renderer {
        // Qt's default (hardware-accelerated) renderer.
        Default,
        // Qt Quick's software renderer.
        Software,
    };
    Renderer renderer = Renderer::Default;
    // Why, as the log line says it; empty when the person chose the renderer
    // themselves (QT_QUICK_BACKEND or QSG_RHI_BACKEND), which is then left alone.
    QString reason;
    bool operator==(const QuickRendererChoice&) const = default;
};

// One GPU render node (/dev/dri/renderD*): its path, the kernel driver behind
// it (empty when unknown) and whether this user may open it.
struct RenderNode {
    QString path;
    QString driver;
    bool usable = false;
    bool operator==(const RenderNode&) const = default;
};

// The render nodes under `devDri` (/dev/dri), their drivers read from
// `sysDrm` (/sys/class/drm/<node>/device/driver), sorted by path.
QList<RenderNode> findRenderNodes(const QString& devDri = QStringLiteral("/dev/dri"),
                                  const QString& sysDrm = QStringLiteral("/sys/class/drm"));

// The choice that needs no OpenGL driver: the person's own (no reason), or
// the software renderer where no render node could draw. Empty when the
// driver must be asked.
std::optional<QuickRendererChoice> chooseQuickRendererWithoutDriver(const QString& quickBackend,
                                                                    const QString& rhiBackend,
                                                                    const QList<RenderNode>& nodes);

// The choice from the OpenGL renderer's name (GL_RENDERER; empty when no
// OpenGL context could be made).
QuickRendererChoice chooseQuickRendererFromDriver(const QString& glRenderer);

// The whole choice: without the driver where it can, else from the name that
// `glRenderer` gives, asked only then.
QuickRendererChoice chooseQuickRenderer(const QString& quickBackend, const QString& rhiBackend,
                                        const QList<RenderNode>& nodes, const std::function<QString()>& glRenderer);

// The OpenGL renderer's name, from one context made current on an offscreen
// surface; empty when the platform makes none. Needs the QGuiApplication and
// loads the driver into this process: only the probe child calls it.
QString probeOpenGLRenderer();

// The environment variable that makes this executable the probe child.
inline constexpr char kOpenGLProbeVariable[] = "ORVA_OPENGL_PROBE";

// The probe child: `program` (this executable) started with
// kOpenGLProbeVariable set, on this process's platform, and the choice from
// its answer.
class OpenGLProbe {
public:
    // How long the child may take; a driver that hangs must not hold the
    // window back longer.
    static constexpr int kTimeoutMs = 5000;

    explicit OpenGLProbe(const QString& program);
    ~OpenGLProbe();
    OpenGLProbe(const OpenGLProbe&) = delete;
    OpenGLProbe& operator=(const OpenGLProbe&) = delete;

    // Waits for the answer, `timeoutMs` at most (then the child is killed).
    // A child that gave no name, did not start or did not answer in time
    // gets the software renderer.
    QuickRendererChoice choice(int timeoutMs = kTimeoutMs);

private:
    std::unique_ptr<QProcess> process_;
};

// In the probe child (kOpenGLProbeVariable set): makes a QGuiApplication,
// prints the OpenGL renderer's name on one line and returns the exit code.
// Elsewhere returns nothing at once. Called first thing in main.
std::optional<int> answerOpenGLProbe(int argc, char** argv);

// Starts choosing the renderer from this process's environment before any
// window exists: decides at once where no driver needs asking, else starts the
// probe child, which runs while the rest of the application starts.
void startQuickRendererChoice();

// Ends the choice (waits for the probe child, a few seconds at most), applies
// it and logs it in one line unless the person made it. Before the first
// window; starts the choice first if nobody did.
void finishQuickRendererChoice();

} // namespace orva
