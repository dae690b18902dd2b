// SPDX-License-Identifier: BSD-3-Clause
// The README's host example, built against an installed copy.
#include <CBlock.h>
#include <CTree.h>
#include <blockorder_version.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

static_assert(BLOCKORDER_VERSION_NUMBER >= 0x010000, "the installed headers say their version");

int main(int argc, char** argv)
{
    // The library's messages in English, from where the package says they are.
    QCoreApplication app(argc, argv);
    QTranslator translator;
    if (!translator.load(QStringLiteral("blockorder_en"), QStringLiteral(BLOCKORDER_TRANSLATIONS_DIR))
        || !QCoreApplication::installTranslator(&translator)) {
        std::printf("no translations in %s\n", BLOCKORDER_TRANSLATIONS_DIR);
        return 1;
    }

    CBlock level, pid, valve;
    level.setBlockType("input");
    level.setProperty("InputKeyId", "LT-101");
    pid.setInPortSize(1);
    valve.setBlockType("output");
    valve.setCustomShowName("Inlet valve");
    valve.setInPortSize(1);
    valve.setProperty("OutputKeyId", "FV-101");

    CTree* tree = CTree::instance();
    tree->Init();
    for (CBlock* b : {&level, &pid, &valve})
        tree->AddNode(b);
    tree->AddConnnection(&pid, &level, 0, 0);
    tree->AddConnnection(&valve, &pid, 0, 0);

    QSet<CBlock*> failed;
    const bool bLevelled = tree->CheckConnection(failed);
    std::printf("levels %d %d %d\n", level.getLevelInTree(), pid.getLevelInTree(), valve.getLevelInTree());

    valve.setProperty("OutputKeyId", QVariant());
    const bool bRefused = !tree->CheckConnection(failed);
    const bool bText = tree->getErrMsg() == QStringLiteral("Inlet valve output measurement point not set^");
    CTree::destoryInstance();

    // The usual QTranslator::load(QLocale(), ...) finds the library's
    // messages in English under every locale but the Chinese ones.
    bool bLocales = true;
    // With the suffix left out and with ".qm" given, Qt's fallback names differ.
    for (const char* pLocale : {"de_DE", "C", "fr_FR", "en_US", "pt_BR", "ja_JP", "zh_CN", "zh_TW"})
        for (const QString& strSuffix : {QString(), QStringLiteral(".qm")}) {
            QTranslator byLocale;
            const bool bChinese = QByteArray(pLocale).startsWith("zh");
            const bool bLoaded = byLocale.load(QLocale(QLatin1String(pLocale)), QStringLiteral("blockorder"),
                QStringLiteral("_"), QStringLiteral(BLOCKORDER_TRANSLATIONS_DIR), strSuffix);
            const QString strText = byLocale.translate("QObject", " 输入测点未设置");
            const QString strExpected =
                bChinese ? QString::fromUtf8(" 输入测点未设置") : QStringLiteral(" input measurement point not set");
            if (!bLoaded || strText != strExpected) {
                std::printf("%s%s: loaded %d, \"%s\"\n", pLocale, qPrintable(strSuffix), int(bLoaded),
                    strText.toUtf8().constData());
                bLocales = false;
            }
        }

    const bool bOk = bLevelled && level.getLevelInTree() == 1 && pid.getLevelInTree() == 2
        && valve.getLevelInTree() == 3 && bRefused && bText && failed == QSet<CBlock*>{&valve} && bLocales;
    return bOk ? 0 : 1;
}
