#pragma once

#include <QFile>
#include <QTemporaryDir>

// A temporary folder that every user may open, as the folders above the school's password file must be:
// QTemporaryDir makes its folder for its owner alone, and the password file is refused in such a place.
class TOpenTemporaryDir : public QTemporaryDir
{
public:
    TOpenTemporaryDir()
    {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
    }
};
