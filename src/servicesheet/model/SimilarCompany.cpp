/*
 * Folds company names to a comparable form, then compares a typed name word by word against known
 * names, stopping at the first match.
 */
#include "servicesheet/model/SimilarCompany.h"

#include <QRegularExpression>

namespace similarcompany {

QString normalised(const QString &name)
{
    // Form D splits "Ñ" into N plus a combining tilde, so dropping non-spacing marks leaves N;
    // form C then recomposes whatever remains.
    const QString decomposed = name.toUpper().normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || c == QLatin1Char('.') || c == QLatin1Char(':'))
            continue;
        folded.append(c);
    }
    return folded.normalized(QString::NormalizationForm_C);
}

Verdict check(const QString &typed, const QStringList &knownNames, QString *similarName)
{
    if (typed.isEmpty())
        return Verdict::Unchanged;
    static const QRegularExpression blanks(QStringLiteral(" +"));
    const QStringList words = normalised(typed).split(blanks, Qt::SkipEmptyParts);
    Verdict verdict = Verdict::Unchanged;
    for (const QString &name : knownNames) {
        // A name compared with itself would always match, so an exact copy is not a warning.
        if (name == typed)
            continue;
        const QString candidate = normalised(name);
        bool similar = true;
        for (const QString &word : words) {
            if (!candidate.contains(word)) {
                similar = false;
                break;
            }
        }
        if (similar) {
            if (similarName)
                *similarName = name;
            return Verdict::Similar;
        }
        // Reached only after a real comparison, so an empty list, or one holding only the typed
        // name, stays Unchanged.
        verdict = Verdict::NotSimilar;
    }
    return verdict;
}

} // namespace similarcompany
