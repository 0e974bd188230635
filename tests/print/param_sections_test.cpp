/*
 * Fills a drive image with chosen words, runs the builders that turn it into a print list, and
 * compares the items as flat text lines. The list, the drive's version numbers and the UI language
 * are shared by the whole program, so the fixtures reset them around each test and the list is
 * cleared before a builder runs. Small helpers walk the linked list and pick out rows by code or
 * blocks by title. The tests go from single values and tables to the order of sections, then to
 * images of random bytes and to a connected drive.
 */
#include "print_test_support.h"

#include "app/connected_drive_fixture.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "print/param_sections.h"
#include "widgets/input_config.h"

#include <QStringList>
#include <random>

namespace {

// kind | code | label | value | unit | colour
QString dump(const print_item& item)
{
    // The colour is written as six lower-case hex digits padded with zeros, so 0xFF reads 0000ff.
    // Fields are not escaped; the helpers that split a line at the bars rely on texts without one.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(item.kind)
        .arg(item.code, item.text, item.value, item.unit)
        .arg(item.colour, 6, 16, QLatin1Char('0'));
}

QStringList dump_all()
{
    QStringList lines;
    for (const print_item* item = print_list_head(); item != nullptr; item = item->next)
        lines << dump(*item);
    return lines;
}

// The rows carrying `code`, dumped.
QStringList rows_of(const QString& code)
{
    QStringList lines;
    for (const print_item* item = print_list_head(); item != nullptr; item = item->next)
        if (item->kind == print_kind_row && item->code == code)
            lines << dump(*item);
    return lines;
}

// Gives the first row with the code, or an empty string when there is none, so a missing row shows
// up as a failed comparison. Codes can repeat (S.3003 sixteen times, H.2002 twice); use rows_of or
// block for those.
QString row(const char* code) { return rows_of(QString::fromUtf8(code)).value(0); }

// The items of the block whose title begins with `title`: its title, its
// header and its rows, up to the next title.
QStringList block(const QString& title)
{
    // Titles match by their beginning, so "Input - " finds the block whatever field bus its title
    // goes on to name. A title that is not in the list gives an empty result.
    QStringList lines;
    const print_item* item = print_list_head();
    while (item != nullptr && !(item->kind == print_kind_section && item->text.startsWith(title)))
        item = item->next;
    // The flag lets the title itself through: it is a section item too, and without the flag the
    // loop would stop on it at once.
    for (bool first = true; item != nullptr; item = item->next, first = false) {
        if (!first && (item->kind == print_kind_section || item->kind == print_kind_group))
            break;
        lines << dump(*item);
    }
    return lines;
}

// Works on dumped lines, where the leading 0 is the kind of a row; titles begin with 4 and headers
// with 2.
QStringList rows_in(const QStringList& block_lines)
{
    QStringList rows;
    for (const QString& line : block_lines)
        if (line.startsWith(u'0'))
            rows << line;
    return rows;
}

QStringList row_codes(const QStringList& block_lines)
{
    QStringList codes;
    for (const QString& line : rows_in(block_lines))
        codes << line.section(u'|', 1, 1);
    return codes;
}

QString u8(const char* text) { return QString::fromUtf8(text); }

// Runs the builders in Italian on an image that starts as zeros. The language is pinned by a
// member, so it holds through SetUp, the test and TearDown.
struct ParamSections : ::testing::Test {
    PinnedLanguage italian{0};
    _Dati_Drive image{};
    void SetUp() override
    {
        clear_print_list();
        drive_version = 0;
        drive_release = 0;
        // Shared state as well: emptied so that nothing an earlier test left there can reach the
        // printed rows.
        stato_drive.store({});
    }
    void TearDown() override
    {
        clear_print_list();
        drive_version = 0;
        drive_release = 0;
    }
    // Clears the list but not the image. Fields set earlier in a test therefore still count in a
    // later print, and a test that needs a blank image assigns {} itself.
    void print(void (*builder)(const _Dati_Drive&))
    {
        clear_print_list();
        builder(image);
    }
};

TEST_F(ParamSections, MonitorSizeAndControlType)
{
    image.monitor_dati = 3;
    image.taglia_corrente = 8;
    print(print_drive_data);
    // The code of this row carries the stored choice: 3 prints as D.0003, and the 10 further down
    // as D.00010. The size row keeps D.0008 whatever is stored.
    EXPECT_EQ(row("D.0003"), u8("0|D.0003|Monitor Dati|Tensione||008000"));
    EXPECT_EQ(row("D.0008"), u8("0|D.0008|Taglia Corrente|10-20 A||008000"));
    print(print_reserved_data);
    // The same size appears in two sections with different texts: 10-20 A there, 10-20 here.
    EXPECT_EQ(row("H.1000"), u8("0|H.1000|Taglia Corrente|10-20||008000"));

    // Sizes and choices no table names print as the stored number, no unit.
    image.taglia_corrente = 14;
    image.monitor_dati = 10;
    image.type_control = 9;
    print(print_drive_data);
    EXPECT_EQ(row("D.0008"), u8("0|D.0008|Taglia Corrente|14||008000"));
    EXPECT_EQ(row("D.00010"), u8("0|D.00010|Monitor Dati|10||008000"));
    EXPECT_EQ(row("-T-"), u8("0|-T-|Tipo Controllo|9||008000"));
    print(print_reserved_data);
    EXPECT_EQ(row("H.1000"), u8("0|H.1000|Taglia Corrente|14||008000"));
}

TEST_F(ParamSections, InputBlockByFieldBus)
{
    image.bus_control_type = 2;
    image.input_time_flt = 25;
    print(print_drive_data);
    QStringList lines = block(u8("Input - "));
    EXPECT_EQ(lines.value(0), u8("4||Input - CanOpen|||000000"));
    EXPECT_EQ(lines.value(1), u8("2|||||000000"));
    EXPECT_EQ(row_codes(lines), QStringList({"I.1000", "I.1001", "I.2001", "I.3000", "I.4000", "I.5000", "I.6001",
                                             "I.7000", "I.8000", "I.F000"}));
    // The filter time is stored in tenths, so 25 prints as 2.5 ms, and it closes the block after
    // the inputs.
    EXPECT_EQ(rows_in(lines).last(), u8("0|I.F000|Tempo filtro ingressi|2.5|ms|000000"));

    image.bus_control_type = 5;
    print(print_drive_data);
    lines = block(u8("Input - "));
    // Bus type 5 prints no input rows, which leaves the title, the header and the filter time.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(row_codes(lines), QStringList({"I.F000"}));

    image.bus_control_type = 3;
    print(print_drive_data);
    EXPECT_EQ(rows_in(block(u8("Input - "))).size(), 10);
}

TEST_F(ParamSections, InputsOfTheAnalogSpeedConfiguration)
{
    image.bus_control_type = 0;
    // One enable and one level bit are set, so input 1 prints On with a 24 V contact while input 2
    // shows the other side, Off and 0 V.
    write_bits(image, input_1_enable, 1);
    write_bits(image, fine_corsa_CW_volt, 1);
    print(print_drive_data);
    const QStringList lines = block(u8("Input - "));
    EXPECT_EQ(lines.value(0), u8("4||Input - Velocità Analog/Freq|||000000"));
    const QStringList rows = rows_in(lines);
    ASSERT_EQ(rows.size(), 12); // eleven input rows and the filter time
    // The names come from the same table the program holds, so this list checks that each row
    // takes the right entry, not how it is worded. The check of I.1000 after it pins one name to a
    // literal.
    const QStringList expected = {
        u8("0|I.0000|") + QString::fromUtf8(input_function_names[0][0][0]) + u8("|-----||008000"),
        u8("0|I.1000|") + QString::fromUtf8(input_function_names[0][0][1]) + u8("|On||0000ff"),
        u8("0|I.1001|Contatto|24 V||000000"),
        u8("0|I.2000|") + QString::fromUtf8(input_function_names[0][0][2]) + u8("|Off||808080"),
        u8("0|I.2001|Contatto|0 V||000000"),
        u8("0|I.3000|") + QString::fromUtf8(input_function_names[0][0][3]) + u8("|Off||808080"),
        u8("0|I.4000|") + QString::fromUtf8(input_function_names[0][0][4]) + u8("|Off||808080"),
        u8("0|I.5000|") + QString::fromUtf8(input_function_names[0][0][5]) + u8("|-----||000000"),
        u8("0|I.6000|") + QString::fromUtf8(input_function_names[0][0][6]) + u8("|-----||000000"),
        u8("0|I.7000|") + QString::fromUtf8(input_function_names[0][0][7]) + u8("|Off||808080"),
        u8("0|I.8000|") + QString::fromUtf8(input_function_names[0][0][8]) + u8("|-----||000000"),
    };
    EXPECT_EQ(rows.mid(0, 11), expected);
    EXPECT_EQ(row("I.1000").section(u'|', 2, 2), u8("Fine Corsa CW"));
}

TEST_F(ParamSections, AlarmMemoryNewestFirst)
{
    // The low four bits of the index name the newest slot, and older entries lie below it,
    // wrapping at 16: slot = (index - (n - 1)) mod 16. Index 0 puts MEM 2 in slot 15 and MEM 16 in
    // slot 1; index 5 puts MEM 6 in slot 0. The upper bits, as in 0xFF0F, do not count.
    struct Case { std::uint16_t index; int n; int slot; } cases[] = {
        {0, 1, 0}, {0, 2, 15}, {0, 16, 1}, {0x0123, 1, 3}, {0xFF0F, 1, 15}, {0x0005, 6, 0},
    };
    for (const Case& c : cases) {
        // A fresh image per case, since a mark left in another slot would print as well.
        image = {};
        image.alarm_hist_index = c.index;
        image.alarm_hist[c.slot] = 0x87;
        print(print_drive_data);
        const QStringList memory = rows_of(u8("S.3003"));
        ASSERT_EQ(memory.size(), 16);
        EXPECT_EQ(memory[c.n - 1], u8("0|S.3003|MEM %1: AL - Errore Resolver|FA - [07]||0000ff").arg(c.n))
            << "index " << c.index << " MEM " << c.n;
    }

    // Bit 7 tells an alarm (AL, FA) from a warning (WR, F), and the low six bits are the number:
    // 0xBF is alarm 63. Bit 6 is ignored, so 0x5B is warning 27. Zero means an empty slot and
    // prints dashes, and a number without a text keeps its label up to the dash.
    struct Entry { std::uint8_t entry; const char* label; const char* value; } entries[] = {
        {0x0C, "MEM 1: WR - Sottotensione", "F  - [12]"},
        {0x03, "MEM 1: WR - ", "F  - [03]"},
        {0x00, "MEM 1: -----", "-----"},
        {0xBF, "MEM 1: AL - ", "FA - [63]"},
        {0x5B, "MEM 1: WR - ", "F  - [27]"},
    };
    for (const Entry& e : entries) {
        image = {};
        image.alarm_hist[0] = e.entry;
        print(print_drive_data);
        const QString first = rows_of(u8("S.3003")).value(0);
        EXPECT_EQ(first.section(u'|', 3, 3), u8(e.value)) << int(e.entry);
        if (e.entry == 0x03)
            EXPECT_TRUE(first.section(u'|', 2, 2).startsWith(u8("MEM 1: WR - ")));
        else
            EXPECT_EQ(first.section(u'|', 2, 2), u8(e.label)) << int(e.entry);
    }
}

TEST_F(ParamSections, MotorSpeedAndTorqueNumbers)
{
    // Stored as pole pairs, so 4 prints as 8 poles.
    image.motor.BR_poli_motore = 4;
    image.motor.BR_resist_fase = 20;
    image.motor.BR_indutt_sincrona = 125;
    // 0xFFF6 is -10 as a signed word and prints as -1.0; read as unsigned it would come out as
    // 6552.6.
    image.vel_main_analog_Offset = std::int16_t(0xFFF6);
    image.filtro_PB = 5;
    // No source has the number 7, so the row falls back to the plain number.
    image.rif_main_vel = 7;
    image.coppia_interno = -5;
    print(print_motor_data);
    EXPECT_EQ(row("M.1006"), u8("0|M.1006|Poli Motore|8||000000"));
    EXPECT_EQ(row("M.2000"), u8("0|M.2000|Resistenza Fase|0.20|Ohm|000000"));
    EXPECT_EQ(row("M.2001"), u8("0|M.2001|Induttanza Sincrona|12.5|mH|000000"));
    print(print_speed_data);
    EXPECT_EQ(row("V.1101"), u8("0|V.1101|Offset Velocità Analogica Principale|-1.0|rpm|000000"));
    EXPECT_EQ(row("V.1102"), u8("0|V.1102|Filtro Passa Basso|0.005|s|000000"));
    EXPECT_EQ(row("V.1000"), u8("0|V.1000|Velocità Principale|7||008000"));
    EXPECT_EQ(row("V.2200").section(u'|', 2, 2), u8("Velocità  Interna Ausiliaria"));
    print(print_torque_data);
    EXPECT_EQ(row("C.2000"), u8("0|C.2000|Coppia Interna|-0.5|%|000000"));
    EXPECT_EQ(row("C.0000"), u8("0|C.0000|Riferimento Coppia|Coppia Analogica||008000"));
}

TEST_F(ParamSections, SelectionAndCyclicTargets)
{
    image.quote_select[1].speed = 1500;
    image.quote_select[0].turns = -1;
    // The five members are turns, offset, speed, acceleration and deceleration, and the last digit
    // of the code counts them from 0. Index 10 gives the hex digit A in P.22A0 but the label 11,
    // because labels count from 1.
    image.quote_cicliche[10] = {-2, 7, 300, 400, 500};
    image.time_antcip_endqt = 150;
    print(print_position_data);
    const QStringList selection = rows_in(block(u8("Quote Selezione")));
    const QStringList cyclic = rows_in(block(u8("Quote Cicliche")));
    // Four selection targets and sixteen cyclic ones of five rows each, plus the 1 and 5 other
    // rows of their blocks.
    ASSERT_EQ(selection.size(), 1 + 20);
    ASSERT_EQ(cyclic.size(), 5 + 80);
    EXPECT_EQ(row("P.1200"), u8("0|P.1200|Quota Selez. 1 - Giri|-1||000000"));
    EXPECT_EQ(row("P.1302"), u8("0|P.1302|Quota Selez. 2 - Velocità|1500|rpm|000000"));
    EXPECT_EQ(selection.last(), u8("0|P.1504|Quota Selez. 4 - Decelerazione|0|rpm/s|000000"));
    EXPECT_EQ(cyclic.last(), u8("0|P.22F4|Quota Ciclica 16 - Decelerazione|0|rpm/s|000000"));
    EXPECT_EQ(rows_of(u8("P.22A0")).value(0), u8("0|P.22A0|Quota Ciclica 11 - Giri|-2||000000"));
    EXPECT_EQ(row("P.22A1"), u8("0|P.22A1|Quota Ciclica 11 - Offset|7||000000"));
    EXPECT_EQ(row("P.22A2"), u8("0|P.22A2|Quota Ciclica 11 - Velocità|300|rpm|000000"));
    EXPECT_EQ(row("P.22A3"), u8("0|P.22A3|Quota Ciclica 11 - Accelerazione|400|rpm/s|000000"));
    EXPECT_EQ(row("P.22A4"), u8("0|P.22A4|Quota Ciclica 11 - Decelerazione|500|rpm/s|000000"));
    EXPECT_EQ(row("P.5003"), u8("0|P.5003|Anticipo fine quota|1.50|s|000000"));
    EXPECT_EQ(block(u8("Ricerca Origine (")).value(0), u8("4||Ricerca Origine (Con Fine Corsa)|||000000"));
}

TEST_F(ParamSections, ElectricAxis)
{
    // The mode is split over two bits, bit 6 worth 1 and bit 14 worth 2. Both together make 3,
    // which has no text and prints as the number.
    struct Case { std::uint16_t bits; const char* value; } cases[] = {
        {0, "Canale A - B"}, {1u << 6, "Frequenza Direz."}, {1u << 14, "Impulsi CW/CCW"}, {(1u << 14) | (1u << 6), "3"},
    };
    for (const Case& c : cases) {
        image.pos_option_bits = c.bits;
        print(print_axis_data);
        EXPECT_EQ(row("A.3001"), u8("0|A.3001|Master - Frequenza Modo|%1||008000").arg(u8(c.value)));
    }
    image.axis_ratio_1 = -1500;
    // Too large for 16 bits, so the value fills two words; the code A.4003/4 names both.
    image.grbx_imp_sfasa = -1048575;
    print(print_axis_data);
    EXPECT_EQ(row("A.2001"), u8("0|A.2001|Rapporto Asse Interno 1|-1.500||000000"));
    EXPECT_EQ(row("A.4003/4"), u8("0|A.4003/4|Sfasamento|-1048575||000000"));
}

TEST_F(ParamSections, CamHomingAndTable)
{
    // Numbers next to the named methods are tried on purpose: 14 and 17 have texts, but 15 and 16
    // between them do not and must print bare, not borrow a neighbour's text.
    struct Case { std::uint16_t method; const char* text; } cases[] = {
        {0, "0-Niente"}, {14, "14-Sensore Home (t.z.)"}, {17, "17-Fine Corsa CCW"}, {30, "30-Sensore Home"},
        {35, "35-Posizione Attuale"}, {15, "15"}, {16, "16"}, {31, "31"}, {32, "32"}, {36, "36"}, {65535, "65535"},
    };
    for (const Case& c : cases) {
        image.cam_hp_modo = c.method;
        print(print_cam_data);
        EXPECT_EQ(row("E.5001"), u8("0|E.5001|Tipo Ricerca Orig.|%1||008000").arg(u8(c.text)));
    }

    image.cam_table.num_punti = 64;
    // The whole table is filled, not just the 64 points in use, so a builder that ran past
    // num_punti would print extra cells and fail the size check. The largest value, 255 * 100 =
    // 25500, fits the word.
    for (int i = 0; i < 256; ++i)
        image.cam_table.valori[i] = std::uint16_t(i * 100);
    image.cam_imp_sfasa = -70000;
    print(print_cam_data);
    EXPECT_EQ(row("E.200F/10"), u8("0|E.200F/10|Sfasamento|-70000||000000"));
    EXPECT_EQ(row("E.1001"), u8("0|E.1001|Punti Camma|64||000000"));
    QStringList cells;
    for (const print_item* item = print_list_head(); item != nullptr; item = item->next)
        if (item->kind == print_kind_cell) {
            EXPECT_EQ(item->count, 64u);
            EXPECT_EQ(item->columns, 4u);
            // The value is tied to the cell's own index, which catches a cell that carries another
            // point's number.
            EXPECT_EQ(item->value, QString::number(item->index * 100));
            cells << QString::number(item->index);
        }
    ASSERT_EQ(cells.size(), 64);
    EXPECT_EQ(cells.first(), u8("0"));
    EXPECT_EQ(cells.last(), u8("63"));

    // The row shows the stored count as it is, 65535, but the cells stop at 256, the size of the
    // table; going by the stored count would read past its end.
    image.cam_table.num_punti = 0xFFFF;
    print(print_cam_data);
    EXPECT_EQ(row("E.1001"), u8("0|E.1001|Punti Camma|65535||000000"));
    std::uint32_t count = 0;
    for (const print_item* item = print_list_head(); item != nullptr; item = item->next)
        if (item->kind == print_kind_cell) {
            EXPECT_EQ(item->count, 256u);
            ++count;
        }
    EXPECT_EQ(count, 256u);
}

TEST_F(ParamSections, FieldBusRatesAndInputSources)
{
    struct Case { std::uint16_t modbus; std::uint16_t canopen; const char* modbus_row; const char* canopen_row; } cases[] = {
        {4, 8, "0|S.7102|Baud Rate|57600|b|000000", "0|S.7201|Baud Rate|1000|Kb|000000"},
        {0, 0, "0|S.7102|Baud Rate|9600|b|000000", "0|S.7201|Baud Rate|10|Kb|000000"},
        {6, 9, "0|S.7102|Baud Rate|6||000000", "0|S.7201|Baud Rate|9||000000"},
        {0xFFFF, 0xFFFF, "0|S.7102|Baud Rate|65535||000000", "0|S.7201|Baud Rate|65535||000000"},
    };
    for (const Case& c : cases) {
        image.modbus_baud = c.modbus;
        image.canopen_baud_rate = c.canopen;
        print(print_bus_data);
        EXPECT_EQ(row("S.7102"), u8(c.modbus_row));
        EXPECT_EQ(row("S.7201"), u8(c.canopen_row));
    }
    // Inputs 3 and 8 get different sources, and the last digit of the row's code is the input's
    // number.
    write_bits(image, input_3_src, 2);
    write_bits(image, input_8_src, 3);
    print(print_bus_data);
    EXPECT_EQ(row("S.7113").section(u'|', 3, 5), u8("Esterno||008000"));
    EXPECT_EQ(row("S.7118").section(u'|', 3, 3), u8("Modbus"));
    EXPECT_EQ(row_codes(block(u8("Input Digitali Modbus - (Velocità Analog/Freq)"))),
              QStringList({"S.7110", "S.7111", "S.7112", "S.7113", "S.7114", "S.7115", "S.7116", "S.7117", "S.7118"}));
}

TEST_F(ParamSections, ReservedVoltagesHalvedAt230V)
{
    image.tens_max_over_voltage = 800;
    // An odd value shows the rounding: 401 halves to 200, the rest being dropped.
    image.tens_min_under_voltage = 401;
    print(print_reserved_data);
    EXPECT_EQ(row("H.3002"), u8("0|H.3002|Max Sovra-Tensione|400|V|000000"));
    EXPECT_EQ(row("H.3004").section(u'|', 3, 3), u8("200"));
    // With the other mains type the same 800 prints undivided.
    write_bits(image, type_tens_rete, 1);
    print(print_reserved_data);
    EXPECT_EQ(row("H.3002"), u8("0|H.3002|Max Sovra-Tensione|800|V|000000"));
    EXPECT_EQ(row("H.1001").section(u'|', 3, 3), u8("460 V"));

    const QStringList i2t = rows_in(block(u8("Test I2t")));
    ASSERT_EQ(i2t.size(), 4);
    // Two rows share the code H.2002, so they are told apart by their place in the block; row()
    // would return the first for both.
    EXPECT_EQ(i2t[2].section(u'|', 1, 2), u8("H.2002|Tempo Corrente Alta"));
    EXPECT_EQ(i2t[3].section(u'|', 1, 2), u8("H.2002|Tempo Corrente Bassa"));
}

TEST_F(ParamSections, VersionBeforeAnyAnswer)
{
    print(print_drive_data);
    // With version and release at 0 the row still prints, the release padded to two digits.
    EXPECT_EQ(row("S.3004"), u8("0|S.3004|Software Drive|Versione 0.00||008000"));
}

TEST_F(ParamSections, OtherLanguages)
{
    // Pinned on top of the fixture's Italian. The inner English pin lasts for its own block, so
    // the cam section after it is printed with Turkish set again.
    PinnedLanguage turkish(3);
    print(print_drive_data);
    EXPECT_EQ(dump_all().value(0), u8("5||Sürücü|||000000"));
    EXPECT_EQ(row("S.3005"), u8("0|S.3005|Ters feedback|Kapalı||808080"));
    // The trailing blank belongs to the text and is part of the comparison.
    EXPECT_EQ(row("S.8004").section(u'|', 2, 2), u8("Enable motor brake "));
    {
        PinnedLanguage english(1);
        image.monitor_dati = 3;
        print(print_drive_data);
        EXPECT_EQ(row("D.0003"), u8("0|D.0003|Data Monitor|Voltage||008000"));
        EXPECT_EQ(row("S.3004").section(u'|', 3, 3), u8("Version 0.00"));
        print(print_speed_data);
        EXPECT_EQ(row("V.2200").section(u'|', 2, 2), u8("Auxiliary Inside Speed"));
    }
    print(print_cam_data);
    EXPECT_EQ(row("E.5001").section(u'|', 3, 3), u8("0-No Homing"));
}

TEST_F(ParamSections, SectionsInPrintOrder)
{
    // The mask is a set of bits and carries no order: motor is named first here, yet the drive
    // groups are printed first. Two bits give three groups.
    print_param_sections(image, SECTION_MOTOR | SECTION_DRIVE);
    QStringList groups;
    for (const print_item* item = print_list_head(); item != nullptr; item = item->next)
        if (item->kind == print_kind_group)
            groups << item->text;
    EXPECT_EQ(groups, QStringList({"Azionamento", "Setup Avanzato", "Motore"}));
    clear_print_list();
    print_param_sections(image, 0);
    EXPECT_EQ(print_list_count(), 0u);

    // Every group is a title, then blocks of a title, a header and rows.
    print_param_sections(image, 0x1FF);
    // The cam table is left out because its title is followed by cells rather than the usual
    // header. value(i + 1) gives an empty string past the end, so a title standing last fails the
    // check without reading outside the list.
    const QStringList all = dump_all();
    for (int i = 0; i < all.size(); ++i) {
        if (all[i].startsWith(u'4') && !all[i].contains(u8("Tabella Camma"))) {
            EXPECT_TRUE(all.value(i + 1).startsWith(u'2')) << all[i].toStdString();
        }
        if (all[i].startsWith(u'0')) {
            EXPECT_FALSE(all[i].section(u'|', 1, 1).isEmpty()) << all[i].toStdString();
        }
    }
}

// Whatever a drive or a file holds, every builder prints every row, and a
// choice shows one of its texts or the plain number.
TEST_F(ParamSections, AnyImagePrints)
{
    // The seed is fixed, so a failing round comes back on the next run.
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(&image);
        for (std::size_t i = 0; i < sizeof image; ++i)
            bytes[i] = round == 0 ? 0xFF : std::uint8_t(random());
        drive_version = std::uint8_t(random());
        drive_release = std::uint8_t(random());
        clear_print_list();
        print_param_sections(image, 0x1FF);
        for (const print_item* item = print_list_head(); item != nullptr; item = item->next) {
            if (item->kind == print_kind_row) {
                // An empty value would mean a choice that found neither a text nor a number.
                // ASSERT stops at the first one, with the row in the message.
                ASSERT_FALSE(item->value.isEmpty()) << dump(*item).toStdString();
            }
        }
        if (round == 0) {
            // Choices far beyond their tables print the unsigned word. The alarm memory takes slot
            // 15 from index 0xFFFF and finds 0xFF there, alarm 63.
            EXPECT_EQ(row("V.1000").section(u'|', 3, 3), u8("65535"));
            EXPECT_EQ(row("S.7000").section(u'|', 3, 3), u8("65535"));
            EXPECT_EQ(row("H.1000").section(u'|', 3, 3), u8("65535"));
            EXPECT_EQ(row("S.3003").section(u'|', 2, 3), u8("MEM 1: AL - |FA - [63]"));
        }
    }
}

// The fixture connects in English; the language of the other tests comes back after.
struct ParamSectionsConnected : ConnectedDriveTest {
    // Takes the language in force when the fixture is built, before connecting changes it, and
    // outlives TearDown because members go after it.
    PinnedLanguage restored{ui_language()};
    void TearDown() override
    {
        ConnectedDriveTest::TearDown();
        // Zeroed after the base class has finished with the connection, so its version does not
        // show up in later tests that expect 0.00.
        drive_version = 0;
        drive_release = 0;
    }
};

TEST_F(ParamSectionsConnected, VersionOfTheConnectedDrive)
{
    connect_drive();
    // Pinned after connecting, since the fixture connects in English and the row is compared in
    // Italian.
    PinnedLanguage italian(0);
    clear_print_list();
    print_drive_data(drive_image[image_file]); // a file image prints the drive's version too
    EXPECT_EQ(row("S.3004"), u8("0|S.3004|Software Drive|Versione 7.04||008000"));
    // This fixture's TearDown does not clear the print list, so the test empties it itself.
    clear_print_list();
}

} // namespace
