#pragma once
// A chart of 4 channels and 20002 slots on a shown host, drawn on demand.
#include "scope/diagramx.h"
#include "widgets/message_box.h"
#include "support/test_time.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

class ChartFixture : public ::testing::Test {
protected:
    ChartFixture()
    {
        previous_hook = set_message_hook([this](QWidget*, const QString&, const QString& text) { messages << text; });
        host.resize(800, 530);
        chart = Diagramx::diagram_create(&host, 4, 20002);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_TRUE(QTest::qWaitFor([this] { return chart->plot_picture().width() > 100; }, patient_ms()));
    }
    ~ChartFixture() override { set_message_hook(previous_hook); }

    void add(double a, double b = 0, double c = 0, double d = 0)
    {
        const double values[] = {a, b, c, d};
        chart->diagram_add_sample(values);
    }
    // n samples: channel 0 rises from 0 by one a sample, 1 is a sine, 2 and 3 flat.
    void fill(int n)
    {
        for (int i = 0; i < n; ++i)
            add(i, std::sin(i * 0.01), 3, -2);
    }
    void draw() { chart->diagram_draw(chart->screen_target, chart->view); }
    diagram_view& view() { return chart->view; }
    QWidget* plot() { return chart->plot_widget(); }
    // Pixel of a time and of a value of the left channel on the screen.
    int x_at(double t)
    {
        const double T = view().t_max - view().t_min;
        return view().plot_left + int(std::lround(view().plot_width * (t - view().t_min) / T));
    }

    QWidget host;
    Diagramx* chart = nullptr;
    QStringList messages;
    MessageHook previous_hook;
};
