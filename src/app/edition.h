#pragma once
// The edition: the maker's settings that ship beside the program in
// "edition.ini" (product name, address lines, web address, service access code).
#include <QByteArray>
#include <QString>
#include <QStringList>

struct Edition {
    QString product_name = QStringLiteral("Lunaro");
    QStringList address_lines;
    QString web_address;
    // The service access code is kept only as SHA-256(salt + code), both in hex.
    QByteArray code_salt;
    QByteArray code_sha256;
};

// The edition read at start; the built-in values until `load_edition` runs.
const Edition& edition();

// Reads the edition file; a missing file or key keeps the built-in value.
// Returns false when the file does not exist.
bool load_edition(const QString& path);

// "edition.ini" in the program's folder.
QString edition_path();
