/*
 * Sorts the system error of a failed open into the reasons the window can report.
 */
#include "link/link_error.h"

#include <cerrno>

Link_Error link_error_of(std::error_code error)
{
    if (!error)
        return Link_Error::none;
    // Only these categories carry errno values; another category's 2 would otherwise read as
    // ENOENT on Linux.
    if (error.category() != std::system_category() && error.category() != std::generic_category())
        return Link_Error::port_setting;
    switch (error.value()) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return Link_Error::port_missing;
    case EACCES:
    case EPERM:
        return Link_Error::no_access;
    case EBUSY:
        return Link_Error::port_busy;
    case EMFILE:
    case ENFILE:
        return Link_Error::no_descriptor;
    default:
        return Link_Error::port_setting;
    }
}
