#pragma once
// The printed parameter list: builds the list of the chosen sections of an
// image on the parameter list's job, then previews it or asks for a page
// range and prints it.
#include <QString>
#include <cstdint>

struct _Dati_Drive;
class QWidget;

// preview 1 opens the preview, anything else the page-range dialog and the
// printer. A non-empty file_name puts that file's name, without its folder,
// in the footer.
void print_param_list(const _Dati_Drive& image, std::uint16_t mask, std::uint8_t preview, const QString& file_name,
                      QWidget* parent = nullptr);

// The file's name without its folder, whichever separator the path uses.
QString file_name_only(const QString& path);
