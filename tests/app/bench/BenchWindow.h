#pragma once

// The application's own window on the benchmark machine, brought up the way
// the cases that measure a screen start: Main.qml through the application's
// start, the onboarding closed and the entry screen prepared; and what they
// look for in it.

#include <QByteArray>
#include <QQmlApplicationEngine>
#include <QString>

class QQuickItem;
class QQuickWindow;

namespace orva {
class ContentViewModel;
}

namespace orva::bench {

class BenchWindow {
public:
    // Loads the main window (after installContext() and the application's
    // configuration); false when it did not come up.
    bool load();
    // The onboarding closed and the entry screen shown and prepared: it
    // empties the project folder and starts watching the plan. False (with a
    // line on standard error) when it was not prepared.
    bool prepareEntry();
    // Writes the plan as the agent would and waits until the workspace
    // monitor holds it; false (with a line on standard error) when it does not.
    bool loadPlan(const QByteArray& json);

    QQuickWindow* window() const { return window_; }
    ContentViewModel* model() const { return model_; }
    // The screen of the current phase.
    QQuickItem* screen() const;

private:
    QQmlApplicationEngine engine_;
    QQuickWindow* window_ = nullptr;
    QQuickItem* contentView_ = nullptr;
    ContentViewModel* model_ = nullptr;
};

// The first item named `name` in the tree under `item`.
QQuickItem* findNamed(QQuickItem* item, const QString& name);
// The items in the tree under `item`, itself included; 0 for none.
int countItems(QQuickItem* item);

} // namespace orva::bench
