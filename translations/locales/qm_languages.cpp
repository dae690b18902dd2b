// SPDX-License-Identifier: BSD-3-Clause
// Writes to the file given the language codes that QTranslator::load(QLocale(), "blockorder",
// "_", dir) asks for under each locale that Qt knows, but Chinese: the
// build installs the English messages under each of these names, so that a
// host loading the library's translation the usual way gets English under
// every locale and Chinese under the Chinese ones.
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QStringList>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QSet<QString> setCode;
    setCode.insert(QStringLiteral("C")); // the C locale's one "language"
    for (int nLanguage = QLocale::C + 1; nLanguage <= QLocale::LastLanguage; ++nLanguage) {
        const QLocale locale{QLocale::Language(nLanguage)};
        if (locale.language() != QLocale::Language(nLanguage) || locale.language() == QLocale::Chinese)
            continue;
        setCode.insert(locale.name().section(QLatin1Char('_'), 0, 0));
    }
    QStringList listCode = setCode.values();
    listCode.sort();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write((listCode.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
    return file.flush() ? 0 : 1;
}
