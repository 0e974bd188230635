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
    // The service access code, kept only as its encoded Argon2id hash.
    QByteArray code_hash;
    // The file holds the code in the earlier salted-SHA-256 form, which is
    // no longer taken: too quick to search through.
    bool code_in_old_format = false;
    // The file is there but its code line cannot be read: no regular file,
    // no right to read it, text that is no plain text (NUL bytes: saved as
    // UTF-16, or binary), or the value stored as something else than text.
    bool code_unreadable = false;
};

// The edition read at start; the built-in values until `load_edition` runs.
const Edition& edition();

// Reads the edition file; a missing file or key keeps the built-in value, and
// so does a file that cannot be read as text, which marks the code unreadable.
// Returns false when the file does not exist.
bool load_edition(const QString& path);

// "edition.ini" in the program's folder.
QString edition_path();
