#pragma once
// What the cam pages' tests share: the live image with cam_config_word
// 0x0400 (the 24 V sync input), the five pages closed after each test, frames
// written as the hex text a line trace shows.
#include "page_test_support.h"

#include "app/page_tree.h"
#include "link/records/scope_state.h"

#include <QComboBox>
#include <QStringList>
#include <QTabWidget>

namespace cam_pages {

constexpr int record_operation = 18;
constexpr int record_coupling = 19;
constexpr int record_uncoupling = 20;
constexpr int record_homing = 21;
constexpr int record_jog = 22;

// "01 6E 0A 04" as bytes.
inline Frame hex(const char* text)
{
    Frame bytes;
    for (const QString& b : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes.push_back(static_cast<uint8_t>(b.toUInt(nullptr, 16)));
    return bytes;
}

class CamPageTest : public PageTest
{
protected:
    Status_Ext saved_ext = status_ext.load();

    void SetUp() override
    {
        PageTest::SetUp();
        drive_image[image_live].cam_config_word = 0x0400;
    }
    void TearDown() override
    {
        for (int record = record_operation; record <= record_jog; ++record)
            for (uint8_t set = 0; set < 2; ++set)
                page_records[record].ops->destroy(set);
        capture_on = 0;
        status_ext.store(saved_ext);
        PageTest::TearDown();
    }

    void show(int record, uint8_t set = image_live) { page_records[record].ops->create(set, area); }
    static void set_access(int record, uint8_t state) { page_records[record].ops->set_access(state); }

    void choose(const char* combo, int index) { emit control<QComboBox>(combo)->activated(index); }
    void front(const char* tabs, int index) { control<QTabWidget>(tabs)->setCurrentIndex(index); }
    QString front_sheet(const char* tabs) const
    {
        auto* control_ = control<QTabWidget>(tabs);
        return control_->currentWidget()->objectName();
    }
    bool enabled(const char* name) const { return control<QWidget>(name)->isEnabled(); }

    // Types `text` into the memo of `field` and leaves it.
    void enter(const char* field, const QString& text)
    {
        auto* memo = control<QLineEdit>(qPrintable(QStringLiteral("Memo_") + QLatin1String(field)));
        ASSERT_NE(memo, nullptr) << field;
        type_into(memo, text);
        leave_field();
    }
};

} // namespace cam_pages
