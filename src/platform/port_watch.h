#pragma once
// Whether the folders the port list is read from may have changed since the
// watch was made: a rescan reads every tty entry, the watch one queue of
// folder events. A tty with hardware behind it also gets its node in /dev,
// so the /dev events cover the ports that sysfs folders do not report.
#include <filesystem>
#include <vector>

class Port_Watch {
public:
    explicit Port_Watch(const std::vector<std::filesystem::path>& folders);
    ~Port_Watch();
    Port_Watch(const Port_Watch&) = delete;
    Port_Watch& operator=(const Port_Watch&) = delete;

    // True when an entry came, went or was renamed in a folder, when a folder
    // itself went, or when a folder could not be watched at all.
    bool changed();

private:
    int fd_ = -1;
    bool watching_all_ = false;
};
