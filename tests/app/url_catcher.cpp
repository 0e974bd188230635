/*
 * Appends each address to a public list, in call order, duplicates kept.
 */
#include "url_catcher.h"

void UrlCatcher::open(const QUrl& url)
{
    urls << url;
}
