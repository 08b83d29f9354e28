#pragma once

// A flag that wakes a thread waiting in poll(): raised from any thread,
// lowered by the thread that waits. An eventfd on Linux, a pipe elsewhere.
// Plain C++ over POSIX.

namespace orva {

class EventFlag {
public:
    // valid() is false (and the failure logged) when no descriptor could be
    // made.
    EventFlag();
    ~EventFlag();

    EventFlag(const EventFlag&) = delete;
    EventFlag& operator=(const EventFlag&) = delete;

    bool valid() const { return m_read >= 0; }
    // What poll() watches for POLLIN.
    int fd() const { return m_read; }

    // Safe from any thread; a flag already raised stays raised. A failure is
    // logged.
    void raise();
    // Drops what raised it, so that poll() waits again. Only the waiting
    // thread calls it.
    void lower();

private:
    int m_read = -1;
    // The same descriptor as m_read for an eventfd.
    int m_write = -1;
};

} // namespace orva
