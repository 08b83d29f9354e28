// The choice of Qt Quick's renderer from the environment, the machine's GPU
// render nodes and, only where one could draw, the OpenGL driver's name,
// which a child process gives.

#include "app/QuickRenderer.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string_view>

#include <unistd.h>

namespace orva {
namespace {

using Renderer = QuickRendererChoice::Renderer;

const RenderNode kIntel {QStringLiteral("/dev/dri/renderD128"), QStringLiteral("i915"), true};
const RenderNode kVirtio {QStringLiteral("/dev/dri/renderD128"), QStringLiteral("virtio_gpu"), true};
const RenderNode kClosed {QStringLiteral("/dev/dri/renderD128"), QStringLiteral("amdgpu"), false};
const RenderNode kVgem {QStringLiteral("/dev/dri/renderD129"), QStringLiteral("vgem"), true};
const RenderNode kUnknownDriver {QStringLiteral("/dev/dri/renderD128"), QString(), true};

TEST(QuickRendererChoiceTest, TheDriverIsAskedOnlyWhereARenderNodeCouldDraw)
{
    struct Case {
        const char* name;
        const char* quickBackend;
        const char* rhiBackend;
        QList<RenderNode> nodes;
        const char* glRenderer;
        Renderer renderer;
        // The log line's reason contains this; empty: no log line at all.
        const char* reason;
        // Whether the driver is asked for its name.
        bool asked;
    };
    const Case cases[] = {
        // No GPU at all: a virtual machine, a container, a remote desktop.
        {"no render node", "", "", {}, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::Software, "no GPU render node", false},
        {"a node this user may not open", "", "", {kClosed}, "AMD Radeon", Renderer::Software,
         "/dev/dri/renderD128 (amdgpu, not open to this user)", false},
        {"only a node without a GPU", "", "", {kVgem}, "llvmpipe", Renderer::Software, "renderD129 (vgem, no GPU)",
         false},
        {"none of two can draw", "", "", {kClosed, kVgem}, "", Renderer::Software,
         "renderD128 (amdgpu, not open to this user), /dev/dri/renderD129 (vgem, no GPU)", false},
        // A node that could draw: the driver's name decides.
        {"a GPU's driver", "", "", {kIntel}, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Renderer::Default,
         "drawn by Mesa Intel(R) UHD", true},
        {"a GPU beside a node without one", "", "", {kVgem, kIntel}, "NVIDIA GeForce RTX 3060/PCIe/SSE2",
         Renderer::Default, "drawn by NVIDIA GeForce", true},
        {"a node of unknown driver", "", "", {kUnknownDriver}, "AMD Radeon RX 6600", Renderer::Default,
         "drawn by AMD Radeon", true},
        {"a virtual GPU without 3D", "", "", {kVirtio}, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::Software,
         "software rasteriser (llvmpipe", true},
        {"softpipe", "", "", {kIntel}, "softpipe", Renderer::Software, "software rasteriser (softpipe)", true},
        {"swrast", "", "", {kIntel}, "Software Rasterizer (swrast)", Renderer::Software, "software rasteriser", true},
        {"a name with blanks around", "", "", {kIntel}, "  LLVMPIPE (LLVM 11)\n", Renderer::Software,
         "(LLVMPIPE (LLVM 11))", true},
        {"a virtual GPU with 3D", "", "", {kVirtio}, "virgl (Intel(R) UHD Graphics 620)", Renderer::Default,
         "drawn by virgl", true},
        {"no context", "", "", {kIntel}, "", Renderer::Software, "no OpenGL context", true},
        // The person's own choice is left alone and not announced.
        {"software chosen", "software", "", {kIntel}, "Mesa Intel(R) UHD Graphics 620", Renderer::Default, "", false},
        {"opengl chosen", "opengl", "", {}, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::Default, "", false},
        {"rhi opengl chosen", "", "opengl", {}, "llvmpipe (LLVM 15.0.6, 256 bits)", Renderer::Default, "", false},
        {"rhi vulkan chosen", "", "vulkan", {kIntel}, "", Renderer::Default, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        const QuickRendererChoice choice = chooseQuickRenderer(QString::fromUtf8(c.quickBackend),
                                                               QString::fromUtf8(c.rhiBackend), c.nodes, [&] {
                                                                   ++asked;
                                                                   return QString::fromUtf8(c.glRenderer);
                                                               });
        EXPECT_EQ(choice.renderer, c.renderer);
        EXPECT_EQ(asked, c.asked ? 1 : 0);
        const QString reason = QString::fromUtf8(c.reason);
        if (reason.isEmpty())
            EXPECT_TRUE(choice.reason.isEmpty()) << choice.reason.toStdString();
        else
            EXPECT_TRUE(choice.reason.contains(reason)) << choice.reason.toStdString();
    }
}

// The render nodes as /dev/dri and /sys/class/drm show them: every renderD*
// node (not the card nodes), its driver from the device's driver link.
TEST(QuickRendererChoiceTest, RenderNodesAndTheirDriversAreFound)
{
    QTemporaryDir root;
    const QDir base(root.path());
    ASSERT_TRUE(base.mkpath(QStringLiteral("dev/dri")));
    for (const char* name : {"card0", "renderD128", "renderD129"}) {
        QFile node(base.filePath(QStringLiteral("dev/dri/") + QString::fromLatin1(name)));
        ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(base.mkpath(QStringLiteral("sys/bus/pci/drivers/i915")));
    ASSERT_TRUE(base.mkpath(QStringLiteral("sys/class/drm/renderD128/device")));
    ASSERT_TRUE(QFile::link(base.filePath(QStringLiteral("sys/bus/pci/drivers/i915")),
                            base.filePath(QStringLiteral("sys/class/drm/renderD128/device/driver"))));
    // renderD129 has no device folder: its driver is unknown.

    const QList<RenderNode> nodes =
        findRenderNodes(base.filePath(QStringLiteral("dev/dri")), base.filePath(QStringLiteral("sys/class/drm")));
    ASSERT_EQ(nodes.size(), 2);
    EXPECT_EQ(nodes[0].path, base.filePath(QStringLiteral("dev/dri/renderD128")));
    EXPECT_EQ(nodes[0].driver, QStringLiteral("i915"));
    EXPECT_TRUE(nodes[0].usable);
    EXPECT_EQ(nodes[1].path, base.filePath(QStringLiteral("dev/dri/renderD129")));
    EXPECT_TRUE(nodes[1].driver.isEmpty());

    // A node the user may not open (root may open any).
    if (::geteuid() != 0) {
        QFile::setPermissions(nodes[1].path, QFileDevice::Permissions());
        EXPECT_FALSE(findRenderNodes(base.filePath(QStringLiteral("dev/dri")),
                                     base.filePath(QStringLiteral("sys/class/drm")))[1]
                         .usable);
    }
    EXPECT_TRUE(findRenderNodes(base.filePath(QStringLiteral("nowhere")), base.filePath(QStringLiteral("sys"))).isEmpty());
}

// The child that names the driver: the application's own executable with the
// probe variable set, on whatever platform the application runs on (one that
// makes no OpenGL context too), answers in one line and ends.
TEST(QuickRendererChoiceTest, TheProbeChildAnswersAndEnds)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kOpenGLProbeVariable), QStringLiteral("1"));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(ORVA_EXECUTABLE), {});
    ASSERT_TRUE(probe.waitForFinished(test::kWaitDeadlineMs)) << "the probe child did not end";
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    const QByteArray output = probe.readAllStandardOutput();
    EXPECT_TRUE(output.startsWith("opengl-renderer:")) << output.toStdString();
    EXPECT_EQ(output.count('\n'), 1) << output.toStdString();

    // Asked through the probe, its answer always makes a choice with a reason.
    OpenGLProbe asked {QStringLiteral(ORVA_EXECUTABLE)};
    EXPECT_FALSE(asked.choice(test::kWaitDeadlineMs).reason.isEmpty());
}

// What the application makes of each kind of child: an answer, no answer,
// other output, a child that never ends and one that never starts.
TEST(QuickRendererChoiceTest, EveryProbeChildEndsInAChoice)
{
    struct Case {
        const char* name;
        // The child's shell script (empty: no such program).
        const char* script;
        Renderer renderer;
        const char* reason;
    };
    const Case cases[] = {
        {"a GPU", "echo 'opengl-renderer:Mesa Intel(R) Xe Graphics (TGL GT2)'", Renderer::Default,
         "OpenGL is drawn by Mesa Intel(R) Xe Graphics (TGL GT2)"},
        {"a rasteriser among other lines", "echo 'a line of its own'; echo 'opengl-renderer:llvmpipe (LLVM 15.0.6)'; echo",
         Renderer::Software, "software rasteriser (llvmpipe (LLVM 15.0.6))"},
        {"no context", "echo 'opengl-renderer:'", Renderer::Software, "no OpenGL context"},
        {"no answer at all", "echo 'usage: something else'", Renderer::Software, "no OpenGL context"},
        {"a crash", "kill -SEGV $$", Renderer::Software, "no OpenGL context"},
        {"never ends", "exec sleep 60", Renderer::Software, "did not answer within 300 ms"},
        {"no such program", "", Renderer::Software, "did not start"},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString program = folder.filePath(QStringLiteral("missing"));
        if (*c.script) {
            program = folder.filePath(QString::fromLatin1(c.name).replace(u' ', u'-'));
            QFile file(program);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Only the child the application means answers.
            file.write(QByteArray("#!/bin/sh\n[ \"$") + kOpenGLProbeVariable + "\" = 1 ] || exit 3\n" + c.script + "\n");
            file.close();
            file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        OpenGLProbe probe {program};
        const QuickRendererChoice choice = probe.choice(std::string_view(c.name) == "never ends" ? 300 : test::kWaitDeadlineMs);
        EXPECT_EQ(choice.renderer, c.renderer);
        EXPECT_TRUE(choice.reason.contains(QString::fromLatin1(c.reason))) << choice.reason.toStdString();
    }
}

} // namespace
} // namespace orva
