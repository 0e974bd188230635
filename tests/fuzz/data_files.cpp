// Arbitrary bytes as a drive file and as a motor file: the checks, the load
// of the current version and the conversions of older ones must take only
// what the file holds, whatever it holds.
#include "app/files/data_file_convert.h"
#include "app/files/data_files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);

    _Dati_Drive image{};
    const DataFileCheck drive = check_drive_file(file);
    const bool taken = take_drive_data(drive, file, image);
    if (taken != (drive.status == DataFileStatus::current || drive.status == DataFileStatus::older))
        std::abort();
    // Whatever was taken, written again, is a current file.
    if (taken && check_drive_file(drive_file_bytes(image)).status != DataFileStatus::current)
        std::abort();

    // The conversions guard themselves too, whatever version they are told.
    if (size > 0)
        convert_drive_data(data[0], image, file);

    _Dati_Motor record{};
    const DataFileCheck motor = check_motor_file(file);
    const bool motor_taken = take_motor_data(motor, file, record);
    if (motor_taken != (motor.status == DataFileStatus::current || motor.status == DataFileStatus::older))
        std::abort();
    if (motor_taken && check_motor_file(motor_file_bytes(record)).status != DataFileStatus::current)
        std::abort();
    if (size > 0)
        convert_motor_data(data[0], record, file);
    return 0;
}
