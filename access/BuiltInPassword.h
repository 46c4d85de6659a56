#pragma once

#include <QByteArray>

// The hash of the password built into the program, which applies while the school has no password file. The
// program links the one made from the build's AccessPassword; the tests link one made from a test password of
// their own, so that they never hold the deployment password.
QByteArray BuiltInPasswordRecord();
