// A read-only value looks like a field that cannot be typed into: a box
// whose four edges all show against its white ground and the window around
// it, as high as a field, its number ending where a field's number ends.
#include "widgets/number_memo.h"
#include "widgets/value_panel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The rightmost column holding a dark (text) pixel inside `inner`.
int text_end(const QImage& image, const QRect& inner)
{
    for (int x = inner.right(); x >= inner.left(); --x)
        for (int y = inner.top(); y <= inner.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 100)
                return x;
    return -1;
}

TEST(ValuePanel, ShowsFourEdgesAndItsNumberWhereAFieldShowsIt)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    QLineEdit* field = new_number_memo(&window);
    auto* panel = new QLabel(&window);
    set_value_panel_look(panel);
    for (const QString& number : {QStringLiteral("157"), QStringLiteral("-- %"), QStringLiteral("4194303")}) {
        SCOPED_TRACE(number.toStdString());
        field->setText(number);
        panel->setText(number);
        field->setFixedWidth(100);
        panel->setFixedWidth(100);
        layout->addWidget(field);
        layout->addWidget(panel);
        window.show();
        window.adjustSize();

        EXPECT_EQ(panel->height(), field->height());
        const QImage box = panel->grab().toImage();
        const QRgb ground = box.pixel(box.width() / 2, box.height() / 2 + box.height() / 4);
        EXPECT_EQ(ground, QColor(Qt::white).rgb());
        const QPoint edges[] = {{box.width() / 2, 0},
                                {box.width() / 2, box.height() - 1},
                                {0, box.height() / 2},
                                {box.width() - 1, box.height() / 2}};
        for (const QPoint& edge : edges) {
            EXPECT_NE(box.pixel(edge), ground) << edge.x() << "," << edge.y();
            EXPECT_NE(box.pixel(edge), window.palette().color(QPalette::Window).rgb()) << edge.x() << "," << edge.y();
        }
        const QImage typed = field->grab().toImage();
        const int frame = 3;
        EXPECT_NEAR(text_end(box, box.rect().adjusted(frame, frame, -frame, -frame)),
                    text_end(typed, typed.rect().adjusted(frame, frame, -frame, -frame)), 1);
    }
}

} // namespace
