#pragma once
// Receives the addresses a window hands to the desktop, in place of a browser.
#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url);

public:
    QList<QUrl> urls;
};
