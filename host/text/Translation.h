// SPDX-License-Identifier: BSD-3-Clause
#ifndef BLOCKORDER_TOOL_TRANSLATION_H
#define BLOCKORDER_TOOL_TRANSLATION_H

// The messages' language, shared by the program and the Python module so
// that both pick the same language and the same translation file for it.

#include <QString>
#include <QStringList>

class QTranslator;

/**
 * @short The language from the locale as Qt reads it (LANGUAGE, LC_ALL,
 * LC_MESSAGES, LANG): "zh" for zh*, "en" otherwise, the C locale included.
 */
QString localeLanguage();

/**
 * @short The translation for @p strLang ("zh" or "en"): the library's
 * messages are Chinese at the source and the host's own English, so each
 * language's file translates the other side.
 */
QString translationFile(const QString& strLang);

/** @short Loads @p strFile from the first of @p listDirs that holds it. */
bool loadTranslation(QTranslator& translator, const QString& strFile, const QStringList& listDirs);

#endif // BLOCKORDER_TOOL_TRANSLATION_H
