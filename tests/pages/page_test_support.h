#pragma once
// What the page tests share: the pages installed, the images and link state
// restored after each test, the link gates open as for a connected drive, the
// warnings captured, and a shown window whose scroll area hosts the page.
#include "link/crc16.h"
#include "link/records/drive_image.h"
#include "link/records/link_records.h"
#include "link/records/settings_record.h"
#include "link/tx_queue.h"
#include "pages/page_registry.h"
#include "support/link_gates.h"
#include "widgets/message_box.h"
#include "widgets/page_access.h"
#include "widgets/ui_language.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using Frame = std::vector<uint8_t>;

// A parameter write of one 16-bit word, CRC included.
inline Frame word_write(uint16_t word, uint16_t value)
{
    Frame f = {0x01, 0x6E, 0x0A, 0x04, uint8_t(word >> 8), uint8_t(word), 0x00, 0x02,
               uint8_t(value >> 8), uint8_t(value), 0x00, 0x00};
    const uint16_t crc = crc16_modbus(f.data(), f.size());
    f.push_back(uint8_t(crc));
    f.push_back(uint8_t(crc >> 8));
    return f;
}

class PageTest : public ::testing::Test
{
protected:
    _Dati_Drive saved_live = drive_image[image_live];
    _Dati_Drive saved_file = drive_image[image_file];
    uint8_t saved_language = ui_language();
    _Stato_Drive saved_status = stato_drive.load();
    MessageHook saved_hook;
    QStringList warnings;

    QWidget window;
    QScrollArea* area = new QScrollArea(&window);
    QLineEdit* elsewhere = new QLineEdit(&window);

    void SetUp() override
    {
        install_pages();
        set_ui_language(1);
        saved_hook = set_message_hook([this](QWidget*, const QString&, const QString& text) { warnings << text; });
        queue_lock_create();
        queue_clear();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(elsewhere);
        layout->addWidget(area);
        area->setWidgetResizable(true);
        window.resize(420, 460);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override
    {
        reset_link_records();
        set_message_hook(saved_hook);
        set_ui_language(saved_language);
        stato_drive.store(saved_status);
        drive_image[image_live] = saved_live;
        drive_image[image_file] = saved_file;
    }

    // As for a connected drive with the same data version, the live image shown.
    static void open_gates() { open_link_gates(); }

    static void set_power_stage(bool on)
    {
        _Stato_Drive status = stato_drive.load();
        status.status = on ? status_bit::power_on : 0;
        stato_drive.store(status);
    }

    static std::vector<Frame> queued() { return take_queued(); }

    template <typename T>
    T* control(const char* name) const
    {
        QWidget* page = area->widget();
        return page ? page->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    // The user clicks into a memo, clears it and types.
    static void type_into(QLineEdit* memo, const QString& text)
    {
        memo->setFocus(Qt::MouseFocusReason);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClicks(memo, text);
    }
    void leave_field() { elsewhere->setFocus(Qt::TabFocusReason); }
};
