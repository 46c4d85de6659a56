#pragma once

#include <QIcon>

// The program's icon in the sizes a desktop shows it (16 to 64 pixels), drawn from the PNG files in the
// resources. Each size is decoded when it is first asked for: a QIcon filled with addFile() decodes every
// file at once, while only some desktops ever ask for a window icon, and the About box for one size.
QIcon ProgramIcon();
