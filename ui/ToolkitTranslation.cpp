#include "ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

bool InstallToolkitTranslation(QCoreApplication* application)
{
    // The program speaks German whatever the user's locale, so the catalogue is named, not looked up.
    const QString name = QStringLiteral("qtbase_de");
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto catalogue = std::make_unique<QTranslator>();
    // A program with Qt built in (Windows) has no translations folder; it carries the catalogue as a
    // resource.
    if (!catalogue->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        !catalogue->load(name, QStringLiteral(":/translations")))
        return false;
    catalogue->setObjectName(name);
    catalogue->setParent(application);
    return QCoreApplication::installTranslator(catalogue.release());
}
