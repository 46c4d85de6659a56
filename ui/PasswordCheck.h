#pragma once

#include <QString>

// True when SHA-256(salt + password as UTF-8), in hex, equals `hashHex`. Exact: case and blanks count.
bool PasswordMatchesHash(const QString& password, const QString& salt, const QString& hashHex);

// Checks against the password configured at build time.
bool IsAccessPassword(const QString& password);

// The contact for the settings password, configured at build time.
QString ContactAddress();
