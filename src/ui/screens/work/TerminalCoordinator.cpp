#include "ui/screens/work/TerminalCoordinator.h"

#include "platform/Log.h"
#include "terminal/LocalProcessTerminalView.h"
#include "workflow/ProcessTerminalAdapters.h"
#include "workflow/WorkViewModel.h"
#include "workspace/DirectoryAccessService.h"

#include <QTimer>

#include <utility>

namespace orva {

TerminalCoordinator::TerminalCoordinator(WorkViewModel* viewModel, QObject* parent)
    : QObject(parent)
    , viewModel_(viewModel)
{
}

TerminalCoordinator::~TerminalCoordinator() = default;

NativeTerminalService* TerminalCoordinator::channel() const
{
    return viewModel_ ? &viewModel_->nativeTerminalService() : nullptr;
}

void TerminalCoordinator::forwardBytes(std::span<const std::uint8_t> bytes)
{
    logLine(QStringLiteral("[TerminalCoordinator] Forwarding ") + QString::number(bytes.size())
            + QStringLiteral(" bytes to terminal view"));
    if (gate_) {
        logLine(QStringLiteral("[TerminalCoordinator] claude's gate is in place: ") + QString::number(bytes.size())
                + QStringLiteral(" bytes from the channel not typed"));
        return;
    }
    if (LocalProcessTerminalView* view = terminalView_)
        view->typeCommand(bytes);
}

void TerminalCoordinator::connectChannel()
{
    if (NativeTerminalService* service = channel())
        service->setDelegate(this);
}

bool TerminalCoordinator::isChannelReceiver() const
{
    const NativeTerminalService* service = channel();
    return service && service->delegate() == this;
}

void TerminalCoordinator::disconnectChannel()
{
    if (!isChannelReceiver())
        return;
    NativeTerminalService* service = channel();
    service->setDelegate(nullptr);
    service->setProcessRunning(false);
}

TerminalViewWrapper::TerminalViewWrapper(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope, true);
}

TerminalViewWrapper::~TerminalViewWrapper()
{
    // Whatever waits for `claude` goes with the panel.
    delete gate_;
    gate_ = nullptr;
    if (view_)
        view_->terminate();
    if (coordinator_)
        coordinator_->disconnectChannel();
}

QObject* TerminalViewWrapper::viewModelObject() const
{
    return viewModel_;
}

void TerminalViewWrapper::setViewModelObject(QObject* object)
{
    // The model given when the panel is made stays its model.
    if (coordinator_ || viewModel_ == object)
        return;
    viewModel_ = qobject_cast<WorkViewModel*>(object);
    emit viewModelChanged();
}

QQuickItem* TerminalViewWrapper::terminalViewItem() const
{
    return view_;
}

bool TerminalViewWrapper::showsGrantedBanner() const
{
    return !folderPath().isEmpty();
}

QString TerminalViewWrapper::folderPath() const
{
    if (!viewModel_)
        return {};
    return viewModel_->directoryAccessService().projectFolderNow().value_or(QString());
}

void TerminalViewWrapper::componentComplete()
{
    QQuickItem::componentComplete();
    if (!viewModel_ || coordinator_)
        return;
    DirectoryAccessService* directory = &viewModel_->directoryAccessService();
    // A folder chosen is published in steps (its bookmark, its path, the
    // access): the terminal follows once all of it stands.
    connect(directory, &DirectoryAccessService::hasAccessChanged, this, &TerminalViewWrapper::folderChanged);
    connect(directory, &DirectoryAccessService::selectedDirectoryChanged, this, &TerminalViewWrapper::folderChanged);
    connect(directory, &DirectoryAccessService::securityScopedBookmarkChanged, this,
            &TerminalViewWrapper::folderChanged);
    coordinator_ = new TerminalCoordinator(viewModel_, this);
    ClaudeGateTerminal terminal = claudeGateTerminalOf([this] { return view_.data(); }, [this] { restartShell(); });
    gate_ = new ClaudeGate(viewModel_.data(), std::move(terminal), this);
    // The gate finds the folder gone or left: the banner asks for it again.
    connect(gate_, &ClaudeGate::stateChanged, this, &TerminalViewWrapper::bannerChanged);
    coordinator_->setGate(gate_);
    emit claudeGateChanged();
    makeTerminal();
}

void TerminalViewWrapper::makeTerminal()
{
    auto* view = new LocalProcessTerminalView(startCols, startRows, this);
    view->setSize(size());
    view->setFocus(true);
    view_ = view;
    connectGate(*view, gate_);
    coordinator_->setTerminalView(view);
    coordinator_->connectChannel();
    shellFolder_ = viewModel_->claudeFolder().value_or(QString());
    ++startCount_;
    emit terminalViewChanged();
    startShellLater();
}

void TerminalViewWrapper::startShellLater()
{
    // The shell starts on a later turn, once the view is in place.
    QPointer<WorkViewModel> model(viewModel_);
    QPointer<LocalProcessTerminalView> target(view_);
    if (gate_)
        gate_->shellStarted();
    QTimer::singleShot(0, this, [model, target] {
        if (model && target)
            model->startShell(target.data());
    });
}

void TerminalViewWrapper::restartShell()
{
    // The same view, its screen and scroll-back kept: a new shell in it.
    if (!view_ || view_->isRunning() || !viewModel_)
        return;
    logLine(QStringLiteral("[TerminalViewWrapper] - Starting the terminal's shell again"));
    ++startCount_;
    emit terminalViewChanged();
    startShellLater();
}

void TerminalViewWrapper::dropTerminal()
{
    LocalProcessTerminalView* old = view_;
    if (!old)
        return;
    coordinator_->setTerminalView(nullptr);
    view_ = nullptr;
    // The old shell's end must not mark the new one as stopped.
    old->setProcessExitHandler(nullptr);
    old->terminate();
    old->setParentItem(nullptr);
    old->deleteLater();
}

void TerminalViewWrapper::chooseFolder()
{
    if (!viewModel_)
        return;
    choosingFolder_ = true;
    viewModel_->directoryAccessService().selectDirectory();
}

void TerminalViewWrapper::folderChanged()
{
    emit bannerChanged();
    if (!viewModel_ || !coordinator_)
        return;
    const std::optional<QString> folder = viewModel_->claudeFolder();
    if (!folder)
        return;
    const bool chosenHere = std::exchange(choosingFolder_, false);
    // A terminal started with no project folder has no claude: it starts
    // again in the folder now chosen, wherever it was chosen. One chosen
    // through the banner starts it again where it is another folder, or
    // where the shell is no longer in its own (moved, deleted, left).
    const bool shellAway = gate_
                           && (gate_->state() == ClaudeGate::State::noFolder
                               || gate_->state() == ClaudeGate::State::outsideFolder);
    if (!shellFolder_.isEmpty() && !(chosenHere && (*folder != shellFolder_ || shellAway)))
        return;
    dropTerminal();
    makeTerminal();
}

void TerminalViewWrapper::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (view_)
        view_->setSize(newGeometry.size());
}

} // namespace orva
