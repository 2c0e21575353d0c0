// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A made-up language for finding texts the layout cuts.

#include <QString>
#include <QStringList>
#include <QTranslator>

// A language whose every text is 40% longer than the English and full of
// accents, as the longest real translations are: "&Measure..." reads
// "&Ḿéàśúŕé...~~~". Placeholders, mnemonics and the shortcut after a tab stay.
class PseudoTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char*, int) const override
    {
        const QString english = QString::fromUtf8(source);
        const qsizetype tab = english.indexOf('\t');
        // A tip's text and its title ("text |title") each grow.
        QStringList parts = english.left(tab < 0 ? english.size() : tab).split('|');
        static const QString from = "aceinorsuyzACEINORSUYZ";
        static const QString to = QString::fromUtf8("àçéîñöŕśúýźÀÇÉÎÑÖŔŚÚÝŹ");
        for (QString& part : parts) {
            QString accented;
            for (qsizetype i = 0; i < part.size(); ++i) {
                const bool placeholder = i > 0 && part[i - 1] == '%';
                const qsizetype at = from.indexOf(part[i]);
                accented += at >= 0 && !placeholder ? to[at] : part[i];
            }
            part = accented + QString((part.size() * 2 + 4) / 5, QChar(0x7e));
        }
        return parts.join('|') + (tab < 0 ? QString() : english.mid(tab));
    }
};
