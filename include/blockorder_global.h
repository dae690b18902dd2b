#ifndef BLOCKORDER_GLOBAL_H
#define BLOCKORDER_GLOBAL_H

#include <QtCore/qglobal.h>

// Set by the library's own build; consumers see the import side.
#if defined(BLOCKORDER_LIBRARY)
#define BLOCKORDER_EXPORT Q_DECL_EXPORT
#else
#define BLOCKORDER_EXPORT Q_DECL_IMPORT
#endif

#endif // BLOCKORDER_GLOBAL_H
