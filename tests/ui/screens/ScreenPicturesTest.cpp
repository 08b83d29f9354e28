// Renders each scene of a screen's picture file offscreen, at the size the
// scene asks for, with the software renderer, and saves it as
// <build>/.../pictures/<scene>.png.
//
// The picture file's root object offers:
//   property var sceneNames       the scenes, in order
//   function show(name)           lays out the scene
//   property size sceneSize       the picture's size (default: the window, 1120x880)
//   property int sceneWait        milliseconds to let it settle (default 600)
//   property bool sceneReady      optional: when present, waited for (up to the tests' deadline) after sceneWait
//   property var windowScenes     optional: scenes also drawn as they show in the smallest window
//                                 (1024x640) and in a 1280x800 one, saved as <scene>@1024x640.png
//                                 and <scene>@1280x800.png
//   function sceneSizeInWindow(size)  optional: the picture's size in such a window (default: the
//                                 window's; a panel that lies in the window gives its own)
// and it can use `helpers` (ScreenTestEnvironment.h).
#include "ScreenTestEnvironment.h"
#include "support/Waiting.h"
#include "ui/design/DesignTokens.h"
#include "workflow/ClaudeProcessService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace {

TEST(ScreenPictures, RendersEveryScene)
{
    orva::test::ScreenTestEnvironment environment;
    orva::test::ScreenTestHelpers helpers(environment);
    const QString outDir = QStringLiteral(ORVA_PICTURES_OUTPUT);
    QDir().mkpath(outDir);

    QQuickView view;
    orva::test::prepareScreenEngine(*view.engine(), helpers);
    view.setColor(orva::DesignTokens::Colors::background());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1120, 880);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(ORVA_PICTURES_QML)));
    ASSERT_EQ(view.status(), QQuickView::Ready)
        << qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString());
    QObject* root = view.rootObject();
    ASSERT_TRUE(root);
    const QStringList scenes = root->property("sceneNames").toStringList();
    ASSERT_FALSE(scenes.isEmpty());
    const QStringList only = qEnvironmentVariable("ORVA_PICTURES_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);

    const QStringList windowScenes = root->property("windowScenes").toStringList();
    const bool mapsWindowSizes = root->metaObject()->indexOfMethod("sceneSizeInWindow(QVariant)") >= 0;
    const QList<QSize> windowSizes{QSize(1024, 640), QSize(1280, 800)};

    for (const QString& scene : scenes) {
        if (!only.isEmpty() && !only.contains(scene))
            continue;
        // The scene at its own size, then in each window size it is drawn for.
        QList<std::pair<QSize, QString>> takes{{QSize(), scene}};
        if (windowScenes.contains(scene)) {
            for (const QSize& window : windowSizes) {
                QSize size = window;
                if (mapsWindowSizes) {
                    QVariant mapped;
                    QMetaObject::invokeMethod(root, "sceneSizeInWindow", Q_RETURN_ARG(QVariant, mapped),
                                              Q_ARG(QVariant, QVariant(QSizeF(window))));
                    size = mapped.toSizeF().toSize();
                }
                takes.append({size, scene + QStringLiteral("@%1x%2").arg(window.width()).arg(window.height())});
            }
        }
        for (const auto& [wanted, name] : takes) {
            SCOPED_TRACE(name.toStdString());
            QMetaObject::invokeMethod(root, "show", Q_ARG(QVariant, scene));
            QSize size = wanted;
            if (!size.isValid() || size.isEmpty())
                size = root->property("sceneSize").toSize();
            if (!size.isValid() || size.isEmpty())
                size = QSize(1120, 880);
            const QVariant wait = root->property("sceneWait");
            view.resize(size);
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
            QTest::qWait(wait.isValid() ? wait.toInt() : 600);
            if (root->property("sceneReady").isValid()) {
                EXPECT_TRUE(orva::test::waitUntil([&] { return root->property("sceneReady").toBool(); }))
                    << "scene never became ready";
            }
            const QImage image = view.grabWindow();
            ASSERT_FALSE(image.isNull());
            const QString file = outDir + QLatin1Char('/') + name + QStringLiteral(".png");
            ASSERT_TRUE(image.save(file)) << file.toStdString();
        }
    }
    // No `claude` child held still for a picture outlives the run.
    orva::ClaudeProcessService::shared().shutdown();
}

} // namespace
