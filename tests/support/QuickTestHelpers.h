#pragma once

#include "support/Waiting.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QQuickItem;
class QTemporaryFile;

namespace orva::test {

// What every Qt Quick Test reaches through its `helpers` object: an input
// method's composition and commit, the clipboard, standard output captured
// between two calls, and the deadline of its waits. Each test runner derives its own
// helpers from it.
class QuickTestHelpers : public QObject {
    Q_OBJECT
    // How long a wait for a condition may take (ms), for tryCompare and
    // tryVerify: the deadline of every wait (support/Waiting.h).
    Q_PROPERTY(int waitDeadline READ waitDeadline CONSTANT)
public:
    explicit QuickTestHelpers(QObject* parent = nullptr);
    ~QuickTestHelpers() override;

    // An input method composing `preedit` in `item` (a focused editor).
    Q_INVOKABLE void compose(QObject* item, const QString& preedit) const;
    // An input method committing `text`, ending any composition.
    Q_INVOKABLE void commit(QObject* item, const QString& text) const;

    int waitDeadline() const { return kWaitDeadlineMs; }

    // The system clipboard's text.
    Q_INVOKABLE QString clipboardText() const;
    Q_INVOKABLE void setClipboardText(const QString& text) const;
    // The controls under `scope` out of a person's reach in its window
    // (support/ReachCheck.h), one line each; empty when all are in reach.
    Q_INVOKABLE QStringList controlsOutOfReach(QQuickItem* scope) const;
    // The controls under `scope` that none of the items in `reached` (those
    // that had the keyboard as Tab went round) is or lies in
    // (support/ReachCheck.h), one line each; empty when Tab reached them all.
    Q_INVOKABLE QStringList controlsMissedByTab(QQuickItem* scope, const QVariantList& reached) const;
    // The visible texts under `scope` printed over one another
    // (support/TextOverlap.h), one line per pair; empty when none are.
    Q_INVOKABLE QStringList overlappingTexts(QQuickItem* scope) const;

    // Standard output written between the two calls.
    Q_INVOKABLE void startCapturingOutput();
    Q_INVOKABLE QString stopCapturingOutput();

private:
    std::unique_ptr<QTemporaryFile> capture_;
    int savedStdout_ = -1;
};

} // namespace orva::test
