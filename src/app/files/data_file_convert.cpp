#include "app/files/data_file_convert.h"

#include "app/files/data_files.h"
#include "link/records/image_defaults.h"
#include "link/records/link_records.h"

#include <cstring>

namespace {

// Where an older drive file keeps what the current image holds. Offsets are
// counted from the payload; image bytes 0..straight_end - 1 lie at the same
// payload offsets.
struct OldLayout {
    std::uint8_t version;
    std::size_t payload;      // file offset of the payload
    std::size_t straight_end;
    std::size_t service;      // w518..w535, 36 bytes
    std::size_t modbus;       // w536..w538
    std::size_t profibus;     // w539; 0: the layout has none
    std::size_t canbus;       // w540..w541
    std::size_t bus_control;  // w544
};

constexpr OldLayout old_layouts[] = {
    {2, 26, 392, 392, 428, 0, 436, 440},
    {3, 26, 394, 394, 430, 0, 438, 442},
    {4, 28, 1000, 1000, 1036, 1042, 1044, 1048},
    {5, 28, 1008, 1008, 1044, 1050, 1052, 1060},
    {6, 28, 404, 1020, 1056, 1062, 1064, 1072},
};

// Version 6 keeps image bytes 404..1027 (w193..w504) four words earlier.
constexpr std::size_t v6_shift_from = 396;
constexpr std::size_t v6_shift_to = 404;
constexpr std::size_t v6_shift_size = 1028 - 404;

constexpr std::size_t service_size = 36;

const OldLayout* old_layout(std::uint8_t version)
{
    for (const auto& layout : old_layouts)
        if (layout.version == version)
            return &layout;
    return nullptr;
}

// Field bus settings the older layouts lacked.
constexpr std::uint16_t old_profibus_address = 3;
constexpr std::uint16_t old_canbus_timeout = 100;

// These words of a version 5 or 6 file are not taken: they restart from
// these values.
void reset_reused_words(std::uint8_t version, _Dati_Drive& d)
{
    d.qtinitchk_giri = 0;
    d.qtinitchk_offset = 0;
    d.pos_cycle_bits = 0;
    d.pos_FS_speed = 3000;
    d.cnt_cicli = 1;
    if (version == 5) {
        d.vel_emerg_modo = 0;
        d.vel_emerg_lim_torque = 200;
        d.vel_emerg_decel = 1000;
        d.vel_emerg_time = 500;
    }
    d.cam_imp_sfasa = 0;
    d.grbx_imp_sfasa = 0;
    d.hp_speed_exit = 5;
}

} // namespace

std::size_t min_drive_file_size(std::uint8_t version)
{
    if (version == ver_soft.data_version)
        return drive_file_size;
    const OldLayout* layout = old_layout(version);
    return layout != nullptr ? layout->payload + layout->bus_control + 2 : 0;
}

bool convert_drive_data(std::uint8_t version, _Dati_Drive& image, std::span<const std::uint8_t> file)
{
    const OldLayout* layout = old_layout(version);
    if (layout == nullptr || file.size() < min_drive_file_size(version))
        return false;

    // Whatever no layout holds (positioning variables, cam, brake and
    // emergency stop for the oldest ones) keeps its default. The defaults take
    // the drive-owned words w533..w535 from the cleared image itself: the
    // file's service block replaces them anyway.
    _Dati_Drive d{};
    init_all_defaults(d, d);

    auto* to = reinterpret_cast<std::uint8_t*>(&d);
    const std::uint8_t* from = file.data() + layout->payload;
    const auto copy = [&](std::size_t image_at, std::size_t payload_at, std::size_t n) {
        std::memcpy(to + image_at, from + payload_at, n);
    };
    copy(0, 0, layout->straight_end);
    if (version == 6)
        copy(v6_shift_to, v6_shift_from, v6_shift_size);
    copy(offsetof(_Dati_Drive, I2t_corr_high), layout->service, service_size);
    copy(offsetof(_Dati_Drive, modbus_address), layout->modbus, 3 * 2);
    if (layout->profibus != 0)
        copy(offsetof(_Dati_Drive, profibus_address), layout->profibus, 2);
    else
        d.profibus_address = old_profibus_address;
    copy(offsetof(_Dati_Drive, canbus_node_id), layout->canbus, 2 * 2);
    d.canbus_timeout = old_canbus_timeout;
    d.canbus_bits |= 1u; // CANopen time-out alarm on
    copy(offsetof(_Dati_Drive, bus_control_type), layout->bus_control, 2);
    if (version >= 5)
        reset_reused_words(version, d);

    image = d;
    return true;
}

bool convert_motor_data(std::uint8_t version, _Dati_Motor& record, std::span<const std::uint8_t> file)
{
    if (old_layout(version) == nullptr || file.size() < motor_file_size)
        return false;
    std::memcpy(&record, file.data() + file_header_size, sizeof record);
    return true;
}
