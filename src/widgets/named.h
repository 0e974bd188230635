#pragma once
// Gives a control the name its window is known by (tests and texts find
// controls by these names) and returns it, so a control is made and named in
// one expression.
#include <QLatin1String>
#include <QObject>

template <typename T>
T* named(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
