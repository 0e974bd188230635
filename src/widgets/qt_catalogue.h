#pragma once
// Qt's own words (the file dialogs, the standard buttons, a text field's
// context menu) in the language chosen: Qt's translation catalogue of that
// language stands in for them. English words are Qt's own.
#include <QString>
#include <cstdint>

// Puts the catalogue of the language (0 Italian, 1 English, 2 French,
// 3 Turkish) in place of the one before, with the few words of the file
// dialogs the catalogues leave out. A catalogue that cannot be read leaves
// Qt's English words; nothing else changes. Returns whether Qt's words are
// now those of the language.
bool use_qt_catalogue(std::uint8_t language);

// The folder the catalogues are read from: Qt's translations folder, or
// `folder` while it is not empty (tests). A catalogue in use stays until the
// next language change.
void set_qt_catalogue_folder(const QString& folder);
