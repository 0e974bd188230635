// The cam text file: the bytes written, the reader's grammar and faults, and
// the editor's save and open commands with their messages.
#include "app/file_dialog.h"
#include "app/modal.h"
#include "cam/cam_file_commands.h"
#include "cam/table/cam_text_file.h"
#include "widgets/ui_language.h"

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text)
{
    return {text.begin(), text.end()};
}

// The default line is three bytes, the shortest a value with CR LF can be; the size sums further
// down count on that.
std::string lines(int n, const std::string& line = "1\r\n")
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += line;
    return text;
}

// Parses the text and words the result in language 1; the message is empty when there is no fault.
std::string english(const std::string& text)
{
    return cam_file_message(cam_file_parse(bytes_of(text)), 1);
}

std::vector<std::uint16_t> ramp(std::size_t n, std::uint16_t step)
{
    std::vector<std::uint16_t> values(n);
    for (std::size_t i = 0; i < n; ++i)
        values[i] = std::uint16_t(i * step);
    return values;
}

} // namespace

// A line is the number right-aligned in ten characters plus CR LF, so 16 points make 16 * 12 = 192
// bytes.
TEST(CamTextFile, WritesTwelveByteLinesRightAligned)
{
    std::vector<std::uint16_t> values(16, 0);
    // The widest value, five digits after five blanks, set next to a 0 that still has to print one
    // digit.
    values[1] = 65535;
    values[2] = 7;
    const std::vector<std::uint8_t> bytes = cam_file_bytes(values);
    ASSERT_EQ(bytes.size(), 192u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
              (std::vector<std::uint8_t>{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x30, 0x0D, 0x0A}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 12, bytes.begin() + 24),
              (std::vector<std::uint8_t>{0x20, 0x20, 0x20, 0x20, 0x20, 0x36, 0x35, 0x35, 0x33, 0x35, 0x0D, 0x0A}));
    EXPECT_EQ(std::string(bytes.begin() + 24, bytes.begin() + 36), "         7\r\n");
}

TEST(CamTextFile, WrittenFilesReadBack)
{
    for (const std::size_t n : {16u, 100u, 256u}) {
        // Step 257 takes the longest ramp to 255 * 257 = 65535, the top of the 16-bit range,
        // without wrapping.
        const std::vector<std::uint16_t> values = ramp(n, 257);
        const cam_file_content read = cam_file_parse(cam_file_bytes(values));
        EXPECT_EQ(read.fault, cam_file_fault::none);
        // After a good read, row is the number of values taken.
        EXPECT_EQ(read.row, n);
        EXPECT_EQ(read.values, values);
    }
}

TEST(CamTextFile, ReaderFaultsNameTheirRow)
{
    struct Case {
        std::string file;
        std::string message;
    };
    // A number past 65535 is an overflow, while a sign, a point, an inner blank, an empty line, a
    // bare LF, a doubled CR or a second trailing blank is a value error. Those faults name the row
    // they are in. The count faults name the rows taken so far: 257 lines give row 256, 15 lines
    // give row 15, and blanks alone give row 0.
    const Case cases[] = {
        {"65536\r\n", "Row: 1 - Number Valore Overflow!"},
        {lines(3) + "123456\r\n", "Row: 4 - Number Valore Overflow!"},
        {"1\r\n\r\n", "Row: 2 - Number Value Error!"},
        {"5\n", "Row: 1 - Number Value Error!"},
        {"5  \r\n", "Row: 1 - Number Value Error!"},
        {"1\r\n-5\r\n", "Row: 2 - Number Value Error!"},
        {"1\r\n+5\r\n", "Row: 2 - Number Value Error!"},
        {"1.5\r\n", "Row: 1 - Number Value Error!"},
        {"15\r\r\n", "Row: 1 - Number Value Error!"},
        {"1 2\r\n", "Row: 1 - Number Value Error!"},
        {lines(257), "Row: 256 - Overflow Max Points Cam!"},
        {lines(15), "Row: 15 - Too Few Points Cam (min 16)!"},
        {"", "Row: 0 - Too Few Points Cam (min 16)!"},
        {"   \t ", "Row: 0 - Too Few Points Cam (min 16)!"},
    };
    for (const Case& c : cases) {
        const cam_file_content read = cam_file_parse(bytes_of(c.file));
        EXPECT_EQ(cam_file_message(read, 1), c.message) << c.file.substr(0, 20);
        // A fault drops the rows read before it as well, so a caller cannot take half a table.
        EXPECT_TRUE(read.values.empty());
    }
}

TEST(CamTextFile, LooseLinesAreAccepted)
{
    // Three loose lines, twelve with leading zeros and one without a line end make 16, the
    // smallest table accepted.
    const std::string file = "\t  12\r\n" "7 \r\n" "8\t\r\n" + lines(12, "00042\r\n") + "9";
    const cam_file_content read = cam_file_parse(bytes_of(file));
    ASSERT_EQ(read.fault, cam_file_fault::none) << english(file);
    ASSERT_EQ(read.values.size(), 16u);
    EXPECT_EQ(read.values[0], 12);
    EXPECT_EQ(read.values[1], 7);
    EXPECT_EQ(read.values[2], 8);
    // Leading zeros do not make the number octal, which would give 34 here.
    EXPECT_EQ(read.values[14], 42);
    EXPECT_EQ(read.values[15], 9); // no CR LF after the last value

    // Blanks after the last full line must not count as a 17th row or as a bad value.
    const cam_file_content trailing = cam_file_parse(bytes_of(lines(16, "65535\r\n") + "  \t"));
    EXPECT_EQ(trailing.fault, cam_file_fault::none);
    EXPECT_EQ(trailing.values, std::vector<std::uint16_t>(16, 65535));

    // A last line cut after its blank or its CR keeps its digits too.
    EXPECT_EQ(cam_file_parse(bytes_of(lines(15) + "33 ")).values.back(), 33);
    EXPECT_EQ(cam_file_parse(bytes_of(lines(15) + "34\r")).values.back(), 34);
}

TEST(CamTextFile, AnyBlanksBeforeAValueAndAfterTheLastLineAreTakenUpToTheFileSize)
{
    const std::string blanks(100, ' ');
    const std::string tabs(100, '\t');
    const std::string mixed = lines(50, " \t");
    const std::size_t fill = cam_file_max_size - 16 * 3; // 16 short lines and this fill: the largest file
    struct Case {
        std::string file;
        std::string message; // empty: taken
    };
    // Blanks do not start a row but digits do, which decides the row named when the size limit is
    // passed: after five lines, a run of blanks reports row 5 and a run of zeros row 6. With
    // nothing at all before the blanks, row 1 is named. In the same way 256 lines may be followed
    // by blanks, but one more digit is too many points.
    const Case cases[] = {
        {lines(16, blanks + "1\r\n"), ""},
        {lines(16, tabs + "1\r\n"), ""},
        {lines(16, mixed + "65535 \r\n"), ""},
        {lines(16, std::string(100, '0') + "7\r\n"), ""}, // as long in leading zeros
        {lines(3) + blanks + "x\r\n" + lines(16), "Row: 4 - Number Value Error!"},
        {lines(16) + blanks, ""},                         // blanks after the last line
        {lines(16) + tabs + blanks, ""},
        {lines(256) + blanks, ""},
        {lines(256) + blanks + "1", "Row: 256 - Overflow Max Points Cam!"},
        {lines(16) + std::string(fill, ' '), ""},         // the largest file
        {lines(16) + std::string(fill + 1, ' '), "Row: 16 - File too big (max 64 KB)!"},
        {lines(5) + std::string(cam_file_max_size, ' ') + "7\r\n" + lines(11), "Row: 5 - File too big (max 64 KB)!"},
        {lines(5) + std::string(cam_file_max_size, '0') + "7\r\n" + lines(11), "Row: 6 - File too big (max 64 KB)!"},
        {std::string(cam_file_max_size + 1, '\t'), "Row: 1 - File too big (max 64 KB)!"},
    };
    for (const Case& c : cases) {
        const cam_file_content read = cam_file_parse(bytes_of(c.file));
        EXPECT_EQ(cam_file_message(read, 1), c.message) << c.file.substr(0, 100) << " (" << c.file.size() << " bytes)";
        // On success there is one value for each row counted; on a fault there is none.
        EXPECT_EQ(read.values.size(), c.message.empty() ? read.row : 0u);
    }
}

TEST(CamTextFile, ReadingStopsAtALineOfTenMegabytes)
{
    QTemporaryDir dir;
    const std::filesystem::path path = fs_path(dir.filePath(QStringLiteral("long.txt")));
    {
        std::ofstream out(path, std::ios::binary);
        // Five good rows, a run of blanks far past the size limit, then more good rows. Reading on
        // to the end would find a valid table, so only the size limit can give the fault.
        out << lines(5) << std::string(10'000'000, ' ') << "7\r\n" << lines(20);
    }
    const cam_file_read read = read_cam_file(path);
    // The error member stays clear because the file could be opened and read; what is wrong with
    // its text is told by content.fault.
    ASSERT_FALSE(read.error);
    EXPECT_EQ(read.content.fault, cam_file_fault::too_big);
    EXPECT_EQ(read.content.row, 5u);
    EXPECT_TRUE(read.content.values.empty());
}

TEST(CamTextFile, MessagesInEveryLanguage)
{
    const cam_file_content few = cam_file_parse(bytes_of(lines(3)));
    EXPECT_EQ(cam_file_message(few, 0), "Riga: 3 - Punti Camma Insufficienti (min 16)!");
    // Language 2 shares the English wording here, but has its own French text for a file that is
    // too big, checked below.
    EXPECT_EQ(cam_file_message(few, 2), "Row: 3 - Too Few Points Cam (min 16)!");
    EXPECT_EQ(cam_file_message(few, 3), "Satır: 3 - Cam Nokta Yetersiz (min 16)!");
    const cam_file_content bad = cam_file_parse(bytes_of("x"));
    EXPECT_EQ(cam_file_message(bad, 0), "Riga: 1 - Errore Valore Numerico!");
    EXPECT_EQ(cam_file_message(bad, 3), "Satır: 1 - Sayı Değer Hatası!");
    // Five digits can still pass 65535, and the fault is told even though the line has no end.
    EXPECT_EQ(cam_file_message(cam_file_parse(bytes_of("99999")), 0), "Riga: 1 - Overflow Valore Numerico!");
    EXPECT_EQ(cam_file_message(cam_file_parse(bytes_of(lines(300))), 3), "Satır: 256 - Cam Maks Nokta Taşma!");
    const cam_file_content big = cam_file_parse(bytes_of(lines(16) + std::string(cam_file_max_size, ' ')));
    EXPECT_EQ(cam_file_message(big, 0), "Riga: 16 - File troppo grande (max 64 KB)!");
    EXPECT_EQ(cam_file_message(big, 2), "Row: 16 - Fichier trop grand (max 64 Ko)!");
    EXPECT_EQ(cam_file_message(big, 3), "Satır: 16 - Dosya çok büyük (maks 64 KB)!");
}

namespace {

// The editor's commands with the dialogs and boxes answered by the test.
class CamFileCommands : public ::testing::Test {
protected:
    // Both hooks capture this fixture, which is why the destructor clears them before the members
    // go.
    CamFileCommands()
    {
        previous_language = ui_language();
        set_ui_language(1);
        // Keeps the request for the checks and returns the path the test has put in answer; an
        // empty one acts as a cancelled dialog.
        set_file_dialog_hook([this](const FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
        set_modal_message_hook([this](const MessageRequest& request) {
            messages.push_back(request.text);
            return int(QMessageBox::Ok);
        });
        cam_edit.num_punti = 64;
        // Each slot holds 5000 plus its index, so a slot that a load left alone can be told from
        // one it wrote.
        for (int i = 0; i < 256; ++i)
            cam_edit.valori[i] = std::uint16_t(5000 + i);
    }
    ~CamFileCommands() override
    {
        set_file_dialog_hook({});
        set_modal_message_hook({});
        set_ui_language(previous_language);
    }
    QString file(const char* name) { return dir.filePath(QString::fromLatin1(name)); }
    void write(const QString& path, const std::string& text)
    {
        // Binary mode keeps the CR LF pairs as given, and the temporary stream closes at the end
        // of the statement, so the file is complete before it is read.
        std::ofstream(fs_path(path), std::ios::binary) << text;
    }

    QTemporaryDir dir;
    QString answer;
    std::vector<FileDialogRequest> requests;
    QStringList messages;
    cam_table cam_edit{};
    std::uint8_t previous_language = 1;
};

} // namespace

TEST_F(CamFileCommands, SaveWritesTheHeldPointsAndSaysSo)
{
    // All 256 slots are filled but only 16 are held, so the file must come to 16 lines of 12
    // bytes.
    cam_edit.num_punti = 16;
    answer = file("cam.txt");
    ASSERT_TRUE(cam_file_save(nullptr, cam_edit));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, FileDialogRequest::save);
    EXPECT_EQ(requests[0].filter, QStringLiteral("camma files (*.txt)"));
    EXPECT_EQ(requests[0].default_suffix, QStringLiteral("txt"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Data Saved !")});
    EXPECT_EQ(std::filesystem::file_size(fs_path(answer)), 192u);

    cam_table loaded{};
    loaded.valori[200] = 77;
    ASSERT_TRUE(cam_file_load(nullptr, fs_path(answer), loaded));
    EXPECT_EQ(loaded.num_punti, 16);
    EXPECT_EQ(loaded.valori[15], 5015);
    EXPECT_EQ(loaded.valori[200], 77); // beyond the count: left as it was

    // With an empty path the save returns false and must not claim that data were saved.
    answer.clear();
    messages.clear();
    EXPECT_FALSE(cam_file_save(nullptr, cam_edit)); // cancelled
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(CamFileCommands, OpenTakesAGoodFileAndLeavesTheTableOnAFault)
{
    answer = file("good.txt");
    write(answer, lines(20, " 300\r\n"));
    ASSERT_TRUE(cam_file_open(nullptr, cam_edit));
    EXPECT_EQ(requests.back().title, QStringLiteral("Open"));
    EXPECT_EQ(requests.back().filter, QStringLiteral("(*.txt)"));
    EXPECT_EQ(cam_edit.num_punti, 20);
    EXPECT_EQ(cam_edit.valori[19], 300);
    // The first slot past the new count keeps its old value, 5000 + 20.
    EXPECT_EQ(cam_edit.valori[20], 5020);
    EXPECT_TRUE(messages.isEmpty());

    // A copy of the whole table, compared byte by byte after each fault so that a change to the
    // count or to a single slot shows.
    const cam_table before = cam_edit;
    struct Case {
        std::string file;
        const char* message;
    };
    // The first case has 17 good rows before the bad one, so it would catch a loader that stores
    // rows as it reads them.
    const Case cases[] = {
        {lines(17) + "65536\r\n", "Row: 18 - Number Valore Overflow!"},
        {lines(15), "Row: 15 - Too Few Points Cam (min 16)!"},
        {lines(257), "Row: 256 - Overflow Max Points Cam!"},
        {lines(16) + std::string(cam_file_max_size, ' '), "Row: 16 - File too big (max 64 KB)!"},
    };
    for (const Case& c : cases) {
        messages.clear();
        answer = file("bad.txt");
        write(answer, c.file);
        EXPECT_FALSE(cam_file_open(nullptr, cam_edit));
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(std::memcmp(&cam_edit, &before, sizeof cam_edit), 0);
    }

    messages.clear();
    // A file that cannot be opened is told in one box and leaves the table alone, just like a
    // fault in the text.
    EXPECT_FALSE(cam_file_load(nullptr, fs_path(file("missing.txt")), cam_edit));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(std::memcmp(&cam_edit, &before, sizeof cam_edit), 0);
}
