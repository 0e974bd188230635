/*
 * Prints the sections whose bit is in the mask, in table order.
 */
#include "print/param_sections.h"

void print_param_sections(const _Dati_Drive& image, std::uint16_t mask)
{
    for (const ParamSection& section : param_sections)
        if (mask & section.bit)
            section.print(image);
}
