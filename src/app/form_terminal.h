#pragma once
// The debug terminal window: lives for the whole run, shown on demand.
#include <QWidget>

class TForm_terminal : public QWidget {
    Q_OBJECT
public:
    explicit TForm_terminal(QWidget* parent = nullptr);
    ~TForm_terminal() override;
};

extern TForm_terminal* Form_terminal;
