#include "Notation.h"

#include <array>

namespace {

// Entry k stands for 8 - k; entry 0 is "no choice".
constexpr std::array<const char*, OzChoiceCount> ArabicChoices = {
    "??", "+7", "+6", "+5", "+4", "+3", "+2", "+1", " 0", "-1", "-2", "-3", "-4", "-5", "-6", "-7"};
constexpr std::array<const char*, OzChoiceCount> RomanChoices = {"??",  "+VII", "+VI", "+V",  "+IV", "+III",
                                                                 "+II", "+I",   " 0",  "-I",  "-II", "-III",
                                                                 "-IV", "-V",   "-VI", "-VII"};

constexpr std::int32_t ValueOfEntry(int entry)
{
    return 8 - entry;
}

} // namespace

QStringList FillOzChoiceList(const TTrainerSettings& settings)
{
    const auto& choices = RomanNotation(settings) ? RomanChoices : ArabicChoices;
    QStringList list;
    list.reserve(OzChoiceCount);
    for (const char* choice : choices)
        list.append(QString::fromLatin1(choice));
    return list;
}

QString FormatOzArabic(std::int32_t oz)
{
    if (oz == 0)
        return QStringLiteral(" 0");
    if (oz > 0)
        return QLatin1Char('+') + QString::number(oz);
    // Through 64 bits, so that the magnitude of the smallest 32-bit value does not overflow.
    return QLatin1Char('-') + QString::number(-static_cast<qint64>(oz));
}

QString FormatOz(std::int32_t oz, const TTrainerSettings& settings)
{
    if (RomanNotation(settings)) {
        if (oz < -7 || oz > 7)
            return QStringLiteral("??");
        return QString::fromLatin1(RomanChoices[static_cast<std::size_t>(8 - oz)]);
    }
    return FormatOzArabic(oz);
}

std::int32_t ParseOz(const QString& text)
{
    // Roman entries first, then Arabic; the Arabic zero is a bare "0". No two texts are equal, so the order
    // only matters for reading.
    for (int entry = 1; entry < OzChoiceCount; ++entry) {
        if (text == QLatin1String(RomanChoices[static_cast<std::size_t>(entry)]))
            return ValueOfEntry(entry);
    }
    for (int entry = 1; entry < OzChoiceCount; ++entry) {
        const std::int32_t value = ValueOfEntry(entry);
        const QLatin1String arabic =
            value == 0 ? QLatin1String("0") : QLatin1String(ArabicChoices[std::size_t(entry)]);
        if (text == arabic)
            return value;
    }
    return 0;
}

TAnswers ConvertAnswers(const TAnswers& answers, const TTrainerSettings& settings)
{
    TAnswers converted;
    for (std::size_t constituent = 0; constituent < answers.size(); ++constituent)
        converted[constituent] = FormatOz(ParseOz(answers[constituent]), settings);
    return converted;
}
