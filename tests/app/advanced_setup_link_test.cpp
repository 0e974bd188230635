// The advanced setup page following the link to the simulated drive.
#include "connected_drive_fixture.h"

#include "app/page_tree.h"
#include "link/records/image_defaults.h"
#include "pages/page_registry.h"

#include <QLabel>
#include <QTest>
#include <cstring>

namespace {

constexpr int advanced_setup = 26;

class AdvancedSetupOnTheDrive : public ConnectedDriveTest
{
protected:
    QWidget host;

    // The page is destroyed first, while host and the fixture's link are still there.
    void TearDown() override
    {
        page_records[advanced_setup].ops->destroy(image_live);
        ConnectedDriveTest::TearDown();
    }

    // A panel that isn't found gives an empty text, not dashes, so all_blank() fails on a missing
    // panel.
    QString panel(const char* name) const
    {
        auto* label = host.findChild<QLabel*>(QLatin1String(name));
        return label != nullptr ? label->text() : QString();
    }
    bool all_blank() const
    {
        for (const char* name : {"Panel_nome_taglia_corrente", "Panel_nome_taglia_tensione", "Panel_VerSF_ZEK"})
            if (panel(name) != QStringLiteral("-----"))
                return false;
        return true;
    }
};

TEST_F(AdvancedSetupOnTheDrive, TheDrivesDataGoWithTheLinkAndComeBack)
{
    install_pages();
    _Dati_Drive image{};
    init_all_defaults(image, image);
    // This value is what the current size panel must show as " 70-14".
    image.taglia_corrente = 13;
    SimDrive::Image bytes;
    // Copies as many bytes as the simulator's image holds, so _Dati_Drive must be at least that
    // large.
    std::memcpy(bytes.data(), &image, bytes.size());
    drive.set_image(bytes);
    connect_drive();
    page_records[advanced_setup].ops->create(image_live, &host);
    // The data arrive while the event loop runs, so the test waits for the version text before it
    // reads the other panel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("Panel_VerSF_ZEK") == QStringLiteral("Version 7.04"); },
                                link_wait_ms));
    EXPECT_EQ(panel("Panel_nome_taglia_corrente"), QStringLiteral(" 70-14"));

    link_disconnect();
    // All three panels must blank here, so the wait after reconnecting can't succeed on text left
    // from the first connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return all_blank(); }, link_wait_ms));

    connect_drive();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel("Panel_VerSF_ZEK") == QStringLiteral("Version 7.04"); },
                                link_wait_ms));
    EXPECT_NE(panel("Panel_nome_taglia_tensione"), QStringLiteral("-----"));
}

} // namespace
