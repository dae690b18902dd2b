/*
 * Marks classes for export when VELMORA_LIBRARY is defined, otherwise for import.
 */
#ifndef VELMORA_GLOBAL_H
#define VELMORA_GLOBAL_H

#include <QtCore/qglobal.h>

#if defined(VELMORA_LIBRARY)
#define VELMORA_EXPORT Q_DECL_EXPORT
#else
#define VELMORA_EXPORT Q_DECL_IMPORT
#endif

#endif // VELMORA_GLOBAL_H
