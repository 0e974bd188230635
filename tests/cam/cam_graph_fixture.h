/*
 * Shows a two-channel cam graph in a host widget and gives tests short ways to load values, draw
 * at once and read back slot values, marks and the view. The constructor waits until the host is
 * exposed and the plot picture is wider than 100 pixels, so that tests have a picture to paint
 * into. Message texts are diverted into a list that tests can check.
 */
#pragma once
// A cam graph of 2 channels and 20002 slots on a shown host, drawn on demand.
#include "cam/cmxgraph.h"
#include "widgets/message_box.h"
#include "support/test_time.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

class CamGraphFixture : public ::testing::Test {
protected:
    CamGraphFixture()
    {
        previous_hook = set_message_hook([this](QWidget*, const QString&, const QString& text) { messages << text; });
        host.resize(800, 530);
        graph = CMxGraph::cmxgraph_new(&host, 2, cam_graph_capacity);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        EXPECT_TRUE(QTest::qWaitFor([this] { return graph->plot_picture().width() > 100; }, patient_ms()));
    }
    // The hook captures this fixture, so the earlier one goes back before messages is destroyed.
    ~CamGraphFixture() override { set_message_hook(previous_hook); }

    void load(const std::vector<std::uint16_t>& values)
    {
        graph->cmxgraph_load(values);
        draw();
    }
    void draw() { graph->cmxgraph_paint(graph->screen_target, graph->view); }
    diagram_view& view() { return graph->view; }
    double ch(std::uint32_t slot, std::uint8_t channel) { return graph->slot_value(slot, channel); }
    const cam_point_mark* mark_of(std::uint32_t index)
    {
        for (const cam_point_mark& mark : graph->point_marks())
            if (mark.index == index)
                return &mark;
        return nullptr;
    }
    diagram_mouse mouse(Qt::MouseButton button, int x, int y)
    {
        diagram_mouse m;
        m.button = button;
        m.buttons = button;
        m.x = x;
        m.y = y;
        return m;
    }

    QWidget host;
    CMxGraph* graph = nullptr;
    QStringList messages;
    MessageHook previous_hook;
};
