/*
 * Writes a cam table as fixed-width text lines and reads such text back one byte at a time through
 * a small state machine. feed hands bytes to take until one fails; take counts a row when it
 * begins and stores its value at the line feed. finish adds a last row without a line end, checks
 * the minimum count and moves the values out, so a reader serves for one file. After a fault the
 * result carries the fault and its row but no values.
 */
#include "cam/table/cam_text_file.h"

#include "app/files/file_io.h"

#include <algorithm>

// These texts are indexed by the language number, 0 to 3; cam_file_message falls back to entry 1
// for a higher one.
const FileTexts text_cam_row = {"Riga", "Row", "Row", "Satır"};
const FileTexts text_cam_value_error = {"Errore Valore Numerico", "Number Value Error", "Number Value Error",
                                        "Sayı Değer Hatası"};
const FileTexts text_cam_value_overflow = {"Overflow Valore Numerico", "Number Valore Overflow",
                                           "Number Valore Overflow", "Sayı Değer Taşma"};
const FileTexts text_cam_too_many = {"Overflow Max Punti Camma", "Overflow Max Points Cam",
                                     "Overflow Max Points Cam", "Cam Maks Nokta Taşma"};
const FileTexts text_cam_too_few = {"Punti Camma Insufficienti (min 16)", "Too Few Points Cam (min 16)",
                                    "Too Few Points Cam (min 16)", "Cam Nokta Yetersiz (min 16)"};
const FileTexts text_cam_too_big = {"File troppo grande (max 64 KB)", "File too big (max 64 KB)",
                                    "Fichier trop grand (max 64 Ko)", "Dosya çok büyük (maks 64 KB)"};

namespace {

// before_value must stay 0, the state a new reader starts in. after_blank follows the one blank
// allowed behind the digits, where only CR may come.
enum : std::uint8_t { before_value, in_digits, after_blank, after_cr };

bool is_blank(std::uint8_t byte)
{
    return byte == ' ' || byte == '\t';
}

bool is_digit(std::uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

} // namespace

std::vector<std::uint8_t> cam_file_bytes(std::span<const std::uint16_t> values)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(values.size() * cam_file_line_size);
    for (const std::uint16_t value : values) {
        std::uint8_t line[cam_file_line_size];
        std::fill(line, line + 10, std::uint8_t(' '));
        line[10] = '\r';
        line[11] = '\n';
        std::uint32_t rest = value;
        int at = 9;
        // Digits are set from the right, so 123 fills columns 7 to 9. The loop runs at least once,
        // which gives the value 0 its digit.
        do {
            line[at--] = std::uint8_t('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        bytes.insert(bytes.end(), line, line + cam_file_line_size);
    }
    return bytes;
}

file_error write_cam_file(const std::filesystem::path& path, std::span<const std::uint16_t> values)
{
    const std::vector<std::uint8_t> bytes = cam_file_bytes(values);
    return write_file_atomic(path, bytes.data(), bytes.size());
}

void CamFileReader::fail(cam_file_fault fault)
{
    content.fault = fault;
    // take counts a row before judging its bytes, so this is the row the bad byte stands in.
    // Nothing stops here; feed sees the fault before the next byte.
    content.row = rows;
}

void CamFileReader::take(std::uint8_t byte)
{
    // Counted before the byte is looked at, blanks included: byte 65536 is still taken, byte 65537
    // is refused.
    if (++size > cam_file_max_size) {
        fail(cam_file_fault::too_big);
        // Blanks past the last row may be all that is left: name a row begun.
        content.row = std::max<std::uint32_t>(rows, 1);
        return;
    }
    switch (state) {
    case before_value:
        if (is_blank(byte))
            return;
        // Tested only at a byte that is not blank, so blanks after row 256 pass. The count is not
        // raised, and the message names row 256.
        if (rows == cam_max_points)
            return fail(cam_file_fault::too_many);
        ++rows;
        // An empty line fails here as well, because its CR stands where a digit is due.
        if (!is_digit(byte))
            return fail(cam_file_fault::value_error);
        value = byte - '0';
        state = in_digits;
        return;
    case in_digits:
        if (is_digit(byte)) {
            value = value * 10 + (byte - '0');
            // Checked after each digit, so the value never gets beyond 655359 and cannot overflow
            // its 32 bits, however many digits follow.
            if (value > 65535)
                fail(cam_file_fault::value_overflow);
        } else if (is_blank(byte)) {
            state = after_blank;
        } else if (byte == '\r') {
            state = after_cr;
        } else {
            fail(cam_file_fault::value_error);
        }
        return;
    case after_blank:
        if (byte == '\r')
            state = after_cr;
        else
            fail(cam_file_fault::value_error);
        return;
    default:
        if (byte != '\n')
            return fail(cam_file_fault::value_error);
        // The value is stored only once its line is complete, and the cast loses nothing because
        // larger values were refused at their digits.
        read.push_back(std::uint16_t(value));
        state = before_value;
        return;
    }
}

void CamFileReader::feed(std::span<const std::uint8_t> bytes)
{
    for (const std::uint8_t byte : bytes) {
        if (failed())
            return;
        take(byte);
    }
}

cam_file_content CamFileReader::finish()
{
    // A last row that lacks its line end still has its digits.
    if (!failed() && state != before_value)
        read.push_back(std::uint16_t(value));
    // rows includes a last row without a line end: 15 full lines and a lone 7 make 16 and pass.
    if (!failed() && rows < cam_min_points)
        fail(cam_file_fault::too_few);
    if (failed())
        return content;
    content.row = rows;
    content.values = std::move(read);
    return content;
}

cam_file_content cam_file_parse(std::span<const std::uint8_t> bytes)
{
    CamFileReader reader;
    reader.feed(bytes);
    return reader.finish();
}

cam_file_read read_cam_file(const std::filesystem::path& path)
{
    cam_file_read result;
    // One byte past the largest file read is enough to refuse it.
    std::vector<std::uint8_t> bytes;
    result.error = read_file_head(path, cam_file_max_size + 1, bytes);
    // After a read error the content keeps its defaults, no fault and no values, so a caller has
    // to look at error first.
    if (!result.error)
        result.content = cam_file_parse(bytes);
    return result;
}

std::string cam_file_message(const cam_file_content& content, std::uint8_t language)
{
    // Each fault needs a case below, since the pointer is used after the switch.
    const FileTexts* text = nullptr;
    switch (content.fault) {
    case cam_file_fault::none:
        return {};
    case cam_file_fault::value_error:
        text = &text_cam_value_error;
        break;
    case cam_file_fault::value_overflow:
        text = &text_cam_value_overflow;
        break;
    case cam_file_fault::too_many:
        text = &text_cam_too_many;
        break;
    case cam_file_fault::too_few:
        text = &text_cam_too_few;
        break;
    case cam_file_fault::too_big:
        text = &text_cam_too_big;
        break;
    }
    const std::size_t l = language < 4 ? language : 1;
    return std::string(text_cam_row[l]) + ": " + std::to_string(content.row) + " - " + (*text)[l] + "!";
}
