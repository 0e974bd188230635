/*
 * Reads the tty's termios2 settings and, for a new rate, changes only the speed parts and writes
 * them back.
 */
#include "platform/serial_baud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool set_custom_baud(int fd, std::uint32_t baud)
{
    termios2 line{};
    if (ioctl(fd, TCGETS2, &line) != 0)
        return false;
    line.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    // BOTHER makes the driver take the rate from the two speed fields.
    line.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    line.c_ispeed = baud;
    line.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &line) == 0;
}

std::uint32_t line_baud(int fd)
{
    termios2 line{};
    return ioctl(fd, TCGETS2, &line) == 0 ? line.c_ospeed : 0;
}
