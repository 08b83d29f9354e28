#include "app/AppStart.h"
#include "app/QuickRenderer.h"
#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "terminal/TerminalRendererView.h"

#include <QApplication>
#include <QQmlApplicationEngine>

int main(int argc, char* argv[])
{
    // The short-lived child that names the OpenGL driver answers and ends.
    if (const auto probed = orva::answerOpenGLProbe(argc, argv))
        return *probed;
    // QT_XCB_NO_MITSHM is for Orva's own windows: read by the window system
    // as the application object connects to it, then taken out again where
    // Orva set it, so that nothing Orva starts (`claude -p`, the terminal's
    // shell and all the person runs there) inherits it. A value the person
    // set stands, for Orva and its children alike.
    const bool ownMitShmSetting = !qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    orva::TerminalRendererView::prepareWindowSystem();
    QApplication app(argc, argv);
    if (ownMitShmSetting)
        qunsetenv("QT_XCB_NO_MITSHM");
    // SIGTERM, SIGINT and SIGHUP quit as closing the window does.
    orva::quitOnTerminationSignals();
    // One Orva per person: a later start raises the running one's window and
    // ends before it starts anything of its own (or, when the running one
    // does not answer, says so in a window and ends).
    orva::SingleInstance instance;
    switch (instance.claim()) {
    case orva::SingleInstance::Claim::First:
        break;
    case orva::SingleInstance::Claim::Raised:
        return 0;
    case orva::SingleInstance::Claim::Unanswered:
        // The person is told in a window which file to remove.
        orva::showUnansweredWindow(instance.heldLockPath());
        return 1;
    }
    QObject::connect(&instance, &orva::SingleInstance::raiseRequested, &app, &orva::raiseApplicationWindow);
    orva::configureApplication();

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    if (!orva::loadMainWindow(engine))
        return 1;
    return app.exec();
}
