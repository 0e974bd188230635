// The cam coupling, uncoupling, homing and jog pages: the words their edits
// send, the sheets their modes choose, and who may edit them.
#include "cam_page_support.h"

namespace {

using namespace cam_pages;

using CamPages = CamPageTest;

// 999 is refused with a warning and 5000 stays; 1000 is the lowest value taken. It is sent to word
// 0x00CB with length 4 as 00 00 03 E8, unlike the mode words, which have length 2.
TEST_F(CamPages, CouplingSpacesStartAt1000AndAreSentAsFourBytes)
{
    open_gates();
    drive_image[image_live].modo_aggancio = 2;
    drive_image[image_live].spazio_agg_master = 5000;
    show(record_coupling);
    ASSERT_EQ(front_sheet("PageControl_modo_agg"), QStringLiteral("TabSheet_agg_in_rampa"));

    enter("spazio_agg_master", QStringLiteral("999"));
    EXPECT_EQ(drive_image[image_live].spazio_agg_master, 5000u);
    EXPECT_FALSE(warnings.isEmpty());
    // Without this the resent 5000 would stand ahead of the frame expected for 1000.
    queued(); // the old value sent again

    enter("spazio_agg_master", QStringLiteral("1000"));
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 00 CB 00 04 00 00 03 E8 CA 7A")});
}

// Choosing a mode writes word 0x00D0 (208) and brings its sheet to the front. The start phase
// keeps its 1234 and is not sent again, although its field belongs to the same page.
TEST_F(CamPages, CouplingModeChoosesTheSheetAndSendsOnlyItself)
{
    open_gates();
    drive_image[image_live].modo_aggancio = 2;
    drive_image[image_live].fase_start_agg = 1234;
    show(record_coupling);
    choose("ComboBox_modo_aggancio", 0);
    EXPECT_EQ(front_sheet("PageControl_modo_agg"), QStringLiteral("TabSheet_agg_immediato"));
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 00 D0 00 02 00 00 00 00 E9 C5")});
    EXPECT_EQ(drive_image[image_live].fase_start_agg, 1234u);

    // A mode no item has: no item, the sheet stays.
    drive_image[image_live].modo_aggancio = 3;
    page_records[record_coupling].ops->refresh(image_live);
    EXPECT_EQ(control<QComboBox>("ComboBox_modo_aggancio")->currentIndex(), -1);
    EXPECT_EQ(front_sheet("PageControl_modo_agg"), QStringLiteral("TabSheet_agg_immediato"));
    EXPECT_TRUE(queued().empty());
}

// The connection alone is not enough here: with the power stage on, the mode list and all the
// listed fields are locked.
TEST_F(CamPages, CouplingNeedsThePowerStageOff)
{
    open_gates();
    drive_image[image_live].modo_aggancio = 2;
    show(record_coupling);
    set_access(record_coupling, access_connected | access_power_on);
    for (const char* name : {"ComboBox_modo_aggancio", "Memo_fase_start", "Memo_fase_start_agg",
                             "Memo_spazio_agg_master", "Memo_spazio_agg_slave"})
        EXPECT_FALSE(enabled(name)) << name;
}

// The two lists share the configuration word but own different bits: the acyclic one sets 0x1000
// and the other 0x2000. Starting from 0x0400, the words sent are 0x1400 and 0x2400.
TEST_F(CamPages, UncouplingPositionTypeSetsItsOwnBit)
{
    struct Case {
        int tab;
        const char* combo;
        const char* frame;
    };
    const Case cases[] = {
        {1, "ComboBox_pos_acy_ass_rel", "01 6E 0A 04 00 CF 00 02 14 00 00 00 02 F4"},
        {0, "ComboBox_pos_inx_ass_rel", "01 6E 0A 04 00 CF 00 02 24 00 00 00 0D F4"},
    };
    open_gates();
    drive_image[image_live].modo_sgancio_inx = 1;
    drive_image[image_live].modo_sgancio_acy = 1;
    show(record_uncoupling);
    for (const Case& c : cases) {
        // Set back before each case; otherwise the bit from the first choice would stay and the
        // second frame would carry 0x3400.
        drive_image[image_live].cam_config_word = 0x0400;
        front("PageControl_cam_set", c.tab);
        choose(c.combo, 1);
        EXPECT_EQ(queued(), std::vector<Frame>{hex(c.frame)}) << c.combo;
    }
}

// Several modes share a sheet: 2 and 0 show the deceleration sheet, 3 the position sheet. The item
// number is itself the value sent to word 209.
TEST_F(CamPages, UncouplingModeChoosesTheSheet)
{
    struct Case {
        int mode;
        const char* sheet;
    };
    // Mode 3 stands between the other two so that the last case has to switch the sheet back; a
    // page that never changed sheets would fail.
    const Case cases[] = {{2, "TabSheet_dec_inx_sgx"}, {3, "TabSheet_pos_inx"}, {0, "TabSheet_dec_inx_sgx"}};
    open_gates();
    show(record_uncoupling);
    for (const Case& c : cases) {
        choose("ComboBox_modo_sgancio_inx", c.mode);
        EXPECT_EQ(front_sheet("PageControl_modo_sgancio_inx"), QLatin1String(c.sheet)) << c.mode;
        EXPECT_EQ(queued(), std::vector<Frame>{word_write(209, uint16_t(c.mode))}) << c.mode;
    }

    // The acyclic list has two items; a stored 3 selects none and shows the position sheet.
    drive_image[image_live].modo_sgancio_acy = 3;
    // The sheet follows the stored mode and not the selected item, so it can be right even when
    // the list has nothing to select.
    page_records[record_uncoupling].ops->refresh(image_live);
    EXPECT_EQ(control<QComboBox>("ComboBox_modo_sgancio_acy")->count(), 2);
    EXPECT_EQ(control<QComboBox>("ComboBox_modo_sgancio_acy")->currentIndex(), -1);
    EXPECT_EQ(front_sheet("PageControl_modo_sgancio_acy"), QStringLiteral("TabSheet_pos_acy"));
}

// Both fields are signed 16-bit values. 32768 is one above the top and must be refused, as storing
// it unchecked would wrap it to -32768; that value itself is the lowest the turns accept.
TEST_F(CamPages, UncouplingOffsetAndTurnsRanges)
{
    drive_image[image_file].modo_sgancio_inx = 1;
    drive_image[image_file].pos_inx_offs = 5;
    show(record_uncoupling, image_file);
    enter("pos_inx_offs", QStringLiteral("32768"));
    EXPECT_EQ(drive_image[image_file].pos_inx_offs, 5);
    enter("pos_inx_giri", QStringLiteral("-32768"));
    EXPECT_EQ(drive_image[image_file].pos_inx_giri, -32768);
}

// There are three rules on one page: the choices need the power stage off, the listed fields need
// just a connection and may change while it is on, and the acyclic deceleration is editable in
// every state tried here.
TEST_F(CamPages, UncouplingAccessByState)
{
    const char* choices[] = {"ComboBox_modo_sgancio_inx", "ComboBox_pos_inx_ass_rel", "ComboBox_modo_sgancio_acy",
                             "ComboBox_pos_acy_ass_rel"};
    const char* fields[] = {"Memo_dec_inx_sgx", "Memo_pos_inx_giri", "Memo_pos_inx_offs", "Memo_pos_inx_vel",
                            "Memo_pos_inx_acc", "Memo_pos_acy_giri", "Memo_pos_acy_offs", "Memo_pos_acy_vel",
                            "Memo_pos_acy_acc"};
    show(record_uncoupling);

    set_access(record_uncoupling, access_connected | access_power_on);
    for (const char* name : choices)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : fields)
        EXPECT_TRUE(enabled(name)) << name;
    EXPECT_TRUE(enabled("Memo_dec_acy_sgx"));

    set_access(record_uncoupling, 0);
    for (const char* name : choices)
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : fields)
        EXPECT_FALSE(enabled(name)) << name;
    EXPECT_TRUE(enabled("Memo_dec_acy_sgx")) << "enabled even offline";
}

// The list leaves some method numbers out, so an item's position is not its number: item 15 sends
// 17 (0x11) and item 29 sends 33 (0x21). The page has to translate in both directions.
TEST_F(CamPages, HomingItemsAndMethods)
{
    open_gates();
    show(record_homing);
    auto* list = control<QComboBox>("ComboBox_hp_modo");
    ASSERT_EQ(list->count(), 32);
    EXPECT_EQ(list->itemText(15), QStringLiteral("17-Switch CCW"));

    choose("ComboBox_hp_modo", 15);
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 00 E4 00 02 00 11 00 00 CC 03")});
    choose("ComboBox_hp_modo", 29);
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 00 E4 00 02 00 21 00 00 CC 0C")});

    struct Case {
        uint16_t stored;
        int item;
    };
    // The distance between number and item grows along the list: 15 is item 13, two less, while 32
    // is item 28 and 35 is item 31, four less. 36 lies past the last item and selects none.
    const Case cases[] = {{35, 31}, {36, -1}, {15, 13}, {32, 28}};
    for (const Case& c : cases) {
        drive_image[image_live].cam_hp_modo = c.stored;
        page_records[record_homing].ops->refresh(image_live);
        EXPECT_EQ(list->currentIndex(), c.item) << c.stored;
        // A number without an item must survive being shown, or merely opening the page would
        // change the drive's setting.
        EXPECT_EQ(drive_image[image_live].cam_hp_modo, c.stored) << "kept until the user picks";
    }

    // With the power stage on the method is locked, yet the homing acceleration can still be
    // changed.
    set_access(record_homing, access_connected | access_power_on);
    EXPECT_FALSE(enabled("ComboBox_hp_modo"));
    EXPECT_TRUE(enabled("Memo_hp_acc"));
}

// Zero is a valid speed and is sent to word 0x00EA like any other value. Zero acceleration is
// refused with a warning, and the stored 500 stays.
TEST_F(CamPages, JogSpeedZeroIsSentAndAccelerationZeroRefused)
{
    open_gates();
    drive_image[image_live].cam_jog_speed = 100;
    drive_image[image_live].cam_jog_acc = 500;
    show(record_jog);
    enter("jog_speed", QStringLiteral("0"));
    EXPECT_EQ(queued(), std::vector<Frame>{hex("01 6E 0A 04 00 EA 00 02 00 00 00 00 73 C6")});
    enter("jog_acc", QStringLiteral("0"));
    EXPECT_EQ(drive_image[image_live].cam_jog_acc, 500);
    EXPECT_FALSE(warnings.isEmpty());
}

// Filling lists and fields from code can raise the same change signals as a user's edit. With the
// gates open, a page that mistook one for the other would write to the drive just by being shown,
// refreshed or translated.
TEST_F(CamPages, BuildingRefreshingAndRelabellingQueueNothing)
{
    open_gates();
    for (int record = record_operation; record <= record_jog; ++record)
        for (uint8_t set = 0; set < 2; ++set) {
            show(record, set);
            page_records[record].ops->refresh(set);
            for (uint8_t language = 0; language < 4; ++language) {
                set_ui_language(language);
                page_records[record].ops->set_language(set);
            }
            // Language 1 is restored so that the next page is built in the same language as the
            // first one and not in the last one tried.
            set_ui_language(1);
            EXPECT_TRUE(queued().empty()) << record << " " << int(set);
        }
}

} // namespace
