#pragma once

#include <QString>

// The contact for the settings password, configured at build time.
QString ContactAddress();

QString ProgramVersion();
