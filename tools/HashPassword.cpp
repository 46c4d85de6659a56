// Build-time helper: hashes the built-in settings password, so the program holds only the hash.
// Usage: tavessa_hash_password <file holding the password> <header to write>
// The password comes from a file the build writes, never from the command line, where other users could see
// it.
#include "trainer/PasswordHash.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fputs("usage: tavessa_hash_password PASSWORD-FILE HEADER\n", stderr);
        return 2;
    }
    QFile input(QFile::decodeName(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tavessa_hash_password: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray password = input.readAll();
    // CMake ends the file with a line break; a password never holds one.
    if (password.endsWith('\n'))
        password.chop(1);
    const TPasswordRecord record = MakePasswordRecord(QString::fromUtf8(password));
    QSaveFile output(QFile::decodeName(argv[2]));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "tavessa_hash_password: cannot write %s\n", argv[2]);
        return 1;
    }
    output.write("#pragma once\n\n// Written by tavessa_hash_password: the built-in settings password as a "
                 "salted PBKDF2 hash.\n"
                 "inline constexpr char BuiltInPasswordRecord[] = \"" +
                 FormatPasswordRecord(record) + "\";\n");
    return output.commit() ? 0 : 1;
}
