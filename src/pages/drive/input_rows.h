#pragma once
// What the digital inputs page and the Modbus inputs page share: the inputs
// group named after the input configuration of the frame's image, the ten
// function panels "Panel_input_0" .. "Panel_input_9" captioned "I.0" .. "I.9",
// and the hook through which the main window reloads both live pages when
// the live input configuration changes.
#include "app/page_frame.h"
#include "pages/page_items.h"
#include "widgets/input_config.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>

// "Input - " and the name of the configuration of `set`.
QString input_group_title(uint8_t set, uint8_t language);
// The function of input n in the configuration of `set`.
QString input_function_text(int n, uint8_t set, uint8_t language);

// Every function of every input in every configuration.
QStringList every_input_function(uint8_t language);

// The function panel of input n showing `text`, as wide as every function's text.
PageItem input_function_row(int n, TextFn text);

// The function panel texts of the Modbus inputs page: the configuration's.
template <int n>
QString configured_function(uint8_t set, uint8_t language)
{
    return input_function_text(n, set, language);
}

// The function panels take the colour of the inputs' access class.
void paint_function_panels(PageFrame& frame, const QColor& colour);

// Hands the main window the reload of both input pages' live frames.
void install_input_pages_refresh();
