/*
 * Turns stored filter strings into the list that Qt's file dialogs take, and builds the stored
 * string for the main-file pickers. QtFileFilter splits at the bars, reads the parts in pairs and
 * writes each pair anew.
 */
#include "app/ui/FileFilters.h"

#include "app/ui/QtText.h"

namespace vordin {

QStringList QtFileFilter(std::string_view filter) {
    const QStringList parts = ToQ(filter).split(QLatin1Char('|'));
    QStringList out;
    // Testing i + 1 leaves out a last description that has no partner: "A|*.a|B" gives three parts
    // but one filter, "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'))) {
            pattern = pattern.trimmed();
            // Replaced before the duplicate test, so "*.*;*" gives a single "*".
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
            if (!pattern.isEmpty() && !patterns.contains(pattern)) patterns << pattern;
        }
        if (patterns.isEmpty()) continue;
        const QString group = QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
        out << (description.isEmpty() ? group : description + QLatin1Char(' ') + group);
    }
    return out;
}

std::string MainFileFilter(int target) {
    if (target == 0) return "Pascal files (*.pas)|*.pas";
    std::string filter =
        "Delphi files (*.pas, *.dpr, *.dpk)|*.pas;*.dpr;*.dpk|Unit source (*.pas)|*.pas|Project source (*.dpr)|*.dpr";
    // Only the separate package entry depends on this test; the combined first entry lists *.dpk
    // for targets 1 and 2 too.
    if (target != 1 && target != 2) filter += "|Package source (*.dpk)|*.dpk";
    return filter;
}

}  // namespace vordin
