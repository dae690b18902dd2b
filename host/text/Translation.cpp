// SPDX-License-Identifier: BSD-3-Clause
#include "text/Translation.h"

#include <QDir>
#include <QLocale>
#include <QTranslator>

QString localeLanguage()
{
    const QStringList listLanguages = QLocale::system().uiLanguages();
    return !listLanguages.isEmpty() && listLanguages.first().startsWith(QLatin1String("zh")) ? QStringLiteral("zh")
                                                                                             : QStringLiteral("en");
}

QString translationFile(const QString& strLang)
{
    Q_ASSERT(strLang == QLatin1String("zh") || strLang == QLatin1String("en"));
    return strLang == QLatin1String("en") ? QStringLiteral("blockorder_en") : QStringLiteral("blockorder_zh");
}

bool loadTranslation(QTranslator& translator, const QString& strFile, const QStringList& listDirs)
{
    for (const QString& strDir : listDirs)
        if (translator.load(strFile, QDir::cleanPath(strDir)))
            return true;
    return false;
}
