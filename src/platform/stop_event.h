#pragma once
// An auto-reset event that wakes a poll(): the receive thread waits on it
// beside the serial port, so a stop ends a pending wait at once.

class StopEvent {
public:
    StopEvent();
    ~StopEvent();
    StopEvent(const StopEvent&) = delete;
    StopEvent& operator=(const StopEvent&) = delete;

    // False when the system had no descriptor left; waits then end only by their time-out.
    bool valid() const { return fd_ >= 0; }
    // A fresh, cleared event in place of this one; false, with none left,
    // when the system has no descriptor to give.
    bool renew();
    void signal();
    // Clears the event; true when it was signalled.
    bool consume();
    // Readable while signalled.
    int fd() const { return fd_; }

private:
    int fd_;
};
