// The built-in element table and compound catalogue, checked against the chemistry they must carry.
#include "data/CompoundTable.h"
#include "data/ElementTable.h"

#include <QtTest>

#include <map>

namespace {

// Passes the view's length along with its pointer, because a string_view need not end in a null
// byte. The bytes are read as UTF-8, which names such as Borsäure depend on.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Drops the zeros and keeps the stored order: {2, 3, 0, 0, 0, 0, 0} becomes {2, 3}. A zero between
// two states would vanish as well, so elementSlots checks the tail of the common states
// separately.
QList<int> Filled(const std::array<std::int32_t, 7>& states)
{
    QList<int> list;
    for (std::int32_t state : states) {
        if (state != 0)
            list.append(state);
    }
    return list;
}

// Writes the caret, then the magnitude, then the sign, leaving out a magnitude of 1: -1 gives ^-,
// 3 gives ^3+ and -2 gives ^2-. A neutral particle gets no caret at all.
QString Charge(std::int32_t charge)
{
    if (charge == 0)
        return {};
    const int magnitude = charge < 0 ? -charge : charge;
    return QStringLiteral("^") + (magnitude > 1 ? QString::number(magnitude) : QString()) +
           (charge > 0 ? QStringLiteral("+") : QStringLiteral("-"));
}

// Counts of 0 and 1 both write nothing, so an unused multiplier leaves no trace in the formula.
QString Sub(std::int32_t count)
{
    return count > 1 ? QString::number(count) : QString();
}

// The formula written from the fields, left to right, subscripts as plain digits and charges after a caret.
QString WrittenFormula(const TCompoundEntry& e)
{
    // The order of the appends is the order of the formula. In (NH4)2S the bracket opens before
    // constituent 1 and closes after constituent 2; in Mg3(PO4)2 it opens only after constituent 1
    // and closes after constituent 3.
    QString formula = Text(e.Open1);
    if (e.Count1 > 0)
        formula += Text(e.Symbol1) + Sub(e.Count1);
    formula += Text(e.Open2);
    if (e.Count2 > 0)
        formula += Text(e.Symbol2) + Sub(e.Count2);
    formula += Text(e.Close2) + Sub(e.Multiplier2);
    // Constituent 3 is written without a count guard, since a formula of a single element, such as
    // Fe, stands in this position. Its charge goes before the closing bracket and OuterCharge
    // after it, which keeps (COO^-)2 apart from Ca2(PO4)2^2-.
    formula += Text(e.Symbol3) + Sub(e.Count3) + Charge(e.Charge);
    formula += Text(e.Close3) + Sub(e.Multiplier3) + Charge(e.OuterCharge);
    return formula;
}

} // namespace

// Qt Test calls a _data slot before its namesake and then runs the namesake once for each row. The
// two slots without a _data partner run once and walk the tables in a loop.
class TestData : public QObject
{
    Q_OBJECT

private slots:
    void elementSlots_data();
    void elementSlots();
    void emptyElementSlots();
    void elementLookup_data();
    void elementLookup();

    void catalogueShape();
    void catalogueRows_data();
    void catalogueRows();
    void weights_data();
    void weights();
};

// Values are streamed in the order of the addColumn calls, and QFETCH finds them by column name
// with the same type, so a changed column has to be changed in the rows and in elementSlots too.
// States are listed in the order the table stores them.
void TestData::elementSlots_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<bool>("metal");
    QTest::addColumn<QList<int>>("common");
    QTest::addColumn<QList<int>>("rare");

    QTest::newRow("H") << 1 << "H" << false << QList<int>{1} << QList<int>{-1};
    QTest::newRow("He has no states") << 2 << "He" << false << QList<int>{} << QList<int>{};
    // The metal flags are the table's own classification: Be and U are false while B, Si and As
    // are true. Changing a flag in the table means changing its row here.
    QTest::newRow("Be is no metal") << 4 << "Be" << false << QList<int>{2} << QList<int>{};
    QTest::newRow("B counts as metal") << 5 << "B" << true << QList<int>{3} << QList<int>{-5};
    QTest::newRow("C") << 6 << "C" << false << QList<int>{-4, 2, 4} << QList<int>{-3, -2, -1, 1, 3};
    QTest::newRow("O") << 8 << "O" << false << QList<int>{-2, 4, 6} << QList<int>{-1, 1, 2, 3, 5};
    QTest::newRow("F") << 9 << "F" << false << QList<int>{-1} << QList<int>{};
    QTest::newRow("Si metal") << 14 << "Si" << true << QList<int>{-4, 4} << QList<int>{-2, 2};
    QTest::newRow("Cl five common") << 17 << "Cl" << false << QList<int>{-1, 1, 3, 5, 7}
                                    << QList<int>{2, 4, 6};
    QTest::newRow("Mn") << 25 << "Mn" << true << QList<int>{2, 4, 6, 7} << QList<int>{1, 5};
    QTest::newRow("Fe") << 26 << "Fe" << true << QList<int>{2, 3} << QList<int>{6};
    QTest::newRow("Ge metal") << 32 << "Ge" << true << QList<int>{-4, 4} << QList<int>{2};
    QTest::newRow("As metal") << 33 << "As" << true << QList<int>{-3, 3, 5} << QList<int>{2};
    QTest::newRow("Se no metal") << 34 << "Se" << false << QList<int>{-2, 4, 6} << QList<int>{2};
    QTest::newRow("Ru +8") << 44 << "Ru" << true << QList<int>{4, 8} << QList<int>{1, 7};
    QTest::newRow("Sb metal") << 51 << "Sb" << true << QList<int>{-3, 3, 5} << QList<int>{2};
    QTest::newRow("Te metal") << 52 << "Te" << true << QList<int>{-2, 4, 6} << QList<int>{2};
    QTest::newRow("La") << 57 << "La" << true << QList<int>{3} << QList<int>{1, 2};
    // Up to La the slot equals the atomic number, but U sits directly behind it in slot 58. From
    // Hf in slot 72 on, slot and atomic number agree again.
    QTest::newRow("U in slot 58, no metal")
        << 58 << "U" << false << QList<int>{4, 5, 6} << QList<int>{1, 2, 3};
    QTest::newRow("Hf after the gap") << 72 << "Hf" << true << QList<int>{4} << QList<int>{2};
    QTest::newRow("Po metal") << 84 << "Po" << true << QList<int>{-2, 4} << QList<int>{6};
    QTest::newRow("At no metal") << 85 << "At" << false << QList<int>{-1, 7} << QList<int>{2, 5};
    QTest::newRow("Ac last") << 89 << "Ac" << true << QList<int>{3} << QList<int>{1, 2};
}

void TestData::elementSlots()
{
    QFETCH(int, slot);
    QFETCH(QString, symbol);
    QFETCH(bool, metal);
    QFETCH(QList<int>, common);
    QFETCH(QList<int>, rare);

    const TElementEntry& element = ElementSlot(static_cast<std::size_t>(slot));
    QCOMPARE(Text(element.Symbol), symbol);
    QCOMPARE(element.IsMetal, metal);
    // Once this comparison holds, the number of expected states is also the index where the zeros
    // must begin. For Fe that is 2, so the loop below looks at positions 2 to 6.
    QCOMPARE(Filled(element.CommonStates), common);
    QCOMPARE(Filled(element.RareStates), rare);
    // The filled entries stand first; the rest are 0.
    for (int i = common.size(); i < 7; ++i)
        QCOMPARE(element.CommonStates[static_cast<std::size_t>(i)], 0);
}

// Slots count from 1, so the loop includes ElementSlotCount itself.
void TestData::emptyElementSlots()
{
    int filled = 0;
    for (std::size_t slot = 1; slot <= ElementSlotCount; ++slot) {
        const TElementEntry& element = ElementSlot(slot);
        // These 13 slots lie between U and Hf. An empty symbol is required inside the range and
        // forbidden outside it.
        const bool gap = slot >= 59 && slot <= 71;
        QCOMPARE(element.Symbol.empty(), gap);
        if (gap) {
            QVERIFY(!element.IsMetal);
            QVERIFY(Filled(element.CommonStates).isEmpty());
            QVERIFY(Filled(element.RareStates).isEmpty());
        } else {
            ++filled;
        }
    }
    // Together with the 13 empty slots this fixes the table at 89 slots, the last being Ac.
    QCOMPARE(filled, 76);
}

// Slot 0 stands for "not found", which is free for that use because real slots begin at 1.
void TestData::elementLookup_data()
{
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<int>("slot");

    QTest::newRow("Fe") << "Fe" << 26;
    QTest::newRow("O") << "O" << 8;
    QTest::newRow("U") << "U" << 58;
    QTest::newRow("case counts") << "fe" << 0;
    QTest::newRow("no such element") << "Xx" << 0;
    QTest::newRow("not in the table (Ce)") << "Ce" << 0;
    // The whole text has to match, so a trailing blank already prevents a hit.
    QTest::newRow("longer text") << "Fe " << 0;
    // Gap slots carry an empty symbol, so empty text matches the first of them instead of giving
    // 0. A caller that can pass empty text has to expect 59.
    QTest::newRow("empty finds the first gap") << "" << 59;
}

void TestData::elementLookup()
{
    QFETCH(QString, symbol);
    QFETCH(int, slot);
    // The string_view owns no bytes, so the array is kept in a local that outlives the lookup.
    const QByteArray utf8 = symbol.toUtf8();
    QCOMPARE(FindElementSlot(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))),
             static_cast<std::size_t>(slot));
}

void TestData::catalogueShape()
{
    QCOMPARE(CompoundCount, std::uint16_t(109));
    // Slot 0 holds the worked example, 1 to 109 the catalogue and 110 to 200 are spare.
    QCOMPARE(CompoundTable.size(), std::size_t(201));

    std::map<int, int> levels;
    std::map<int, int> constituents;
    std::map<GroupCase, int> groups;
    for (std::size_t slot = 1; slot <= CompoundCount; ++slot) {
        const TCompoundEntry& e = CompoundTable[slot];
        ++levels[e.Level];
        ++constituents[ConstituentCount(e)];
        ++groups[GroupCaseOf(e)];
    }
    // The loop leaves out slot 0, so these figures add up to 109. Comparing the whole map also
    // fails on a level that is not listed.
    QCOMPARE(levels, (std::map<int, int>{{0, 4}, {1, 10}, {2, 43}, {3, 32}, {4, 11}, {5, 9}}));
    for (int slot : {47, 60, 90, 101})
        QCOMPARE(CompoundTable[static_cast<std::size_t>(slot)].Level, std::uint16_t(0));

    // The worked example counts too for the constituent and group figures.
    ++constituents[ConstituentCount(CompoundTable[0])];
    ++groups[GroupCaseOf(CompoundTable[0])];
    // With the worked example included the sum is 110, as it is for the groups below: 100 + 2 + 8.
    QCOMPARE(constituents, (std::map<int, int>{{1, 21}, {2, 50}, {3, 39}}));
    QCOMPARE(groups[GroupCase::None], 100);
    QCOMPARE(groups[GroupCase::FirstTwo], 2);
    // The sum of 8 and the single AllThree entry below leave 7 for LastTwo.
    QCOMPARE(groups[GroupCase::LastTwo] + groups[GroupCase::AllThree], 8);
    QCOMPARE(groups[GroupCase::AllThree], 1);

    for (std::size_t slot = CompoundCount + 1; slot < CompoundTable.size(); ++slot) {
        const TCompoundEntry& e = CompoundTable[slot];
        // This loop has no data row to name the failing case, so the message carries the slot
        // number.
        QVERIFY2(e.Name.empty() && e.Level == 0 && ConstituentCount(e) == 0 && e.Symbol3.empty(),
                 qPrintable(QString::number(slot)));
    }
}

// Constituents fill up from the right: Fe uses only the third, H2O the second and third. A 0 under
// "oz" can therefore mean an absent constituent or an uncombined element, as in O2.
void TestData::catalogueRows_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QList<int>>("oz"); // constituent 1, 2, 3

    // The run of blanks belongs to the stored name and is compared exactly.
    QTest::newRow("worked example") << 0 << "Kaliumpermanganat      (Beispiel)" << 4 << "KMnO4"
                                    << QList<int>{1, 7, -2};
    QTest::newRow("Wasser") << 1 << "Wasser (Wasserstoffoxid)" << 2 << "H2O" << QList<int>{0, 1, -2};
    QTest::newRow("Eisen") << 2 << "Eisen" << 1 << "Fe" << QList<int>{0, 0, 0};
    QTest::newRow("Chlorid-Ion") << 3 << "Chlorid-Ion" << 2 << "Cl^-" << QList<int>{0, 0, -1};
    QTest::newRow("Aluminium-Ion") << 4 << "Aluminium-Ion" << 2 << "Al^3+" << QList<int>{0, 0, 3};
    QTest::newRow("Hydrogencarbonat-Ion")
        << 8 << "Hydrogencarbonat-Ion" << 5 << "HCO3^-" << QList<int>{1, 4, -2};
    QTest::newRow("Natriumhydroxid") << 9 << "Natriumhydroxid" << 3 << "NaOH" << QList<int>{1, -2, 1};
    QTest::newRow("Ammoniumsulfid") << 11 << "Ammoniumsulfid" << 5 << "(NH4)2S" << QList<int>{-3, 1, -2};
    QTest::newRow("Magnesiumphosphat")
        << 12 << "Magnesiumphosphat" << 4 << "Mg3(PO4)2" << QList<int>{2, 5, -2};
    QTest::newRow("Blei(II)-nitrat") << 13 << "Blei(II)-nitrat" << 4 << "Pb(NO3)2" << QList<int>{2, 5, -2};
    QTest::newRow("outer charge") << 14 << "Dicalciumdiphosphat-Ion   (Quatsch)" << 5 << "Ca2(PO4)2^2-"
                                  << QList<int>{2, 5, -2};
    QTest::newRow("Diammoniumphosphid-Ion")
        << 15 << "Diammoniumphosphid-Ion" << 5 << "(NH4)2P^-" << QList<int>{-3, 1, -3};
    // The two oxygens are separate constituents here, because only the last one carries the
    // charge.
    QTest::newRow("Oxalat-Ion") << 16 << "Oxalat-Ion" << 5 << "(COO^-)2" << QList<int>{3, -2, -2};
    QTest::newRow("Ethan") << 17 << "Ethan" << 4 << "(CH3)2" << QList<int>{0, -3, 1};
    QTest::newRow("Aluminiumbromid") << 18 << "Aluminiumbromid" << 3 << "AlBr3" << QList<int>{0, 3, -1};
    QTest::newRow("Aluminiumsulfat") << 20 << "Aluminiumsulfat" << 4 << "Al2(SO4)3" << QList<int>{3, 6, -2};
    // Ammoniak appears again in slot 88, so a name does not identify a slot uniquely.
    QTest::newRow("Ammoniak twice (21)") << 21 << "Ammoniak" << 2 << "NH3" << QList<int>{0, -3, 1};
    QTest::newRow("Borsäure") << 26 << "Borsäure" << 4 << "H3BO3" << QList<int>{1, 3, -2};
    QTest::newRow("Chlorwasserstoff") << 33 << "Chlorwasserstoff" << 2 << "HCl" << QList<int>{0, 1, -1};
    QTest::newRow("Iodwasserstoff") << 37 << "Iodwasserstoff" << 2 << "HI" << QList<int>{0, 1, -1};
    QTest::newRow("Kaliumdichromat") << 41 << "Kaliumdichromat" << 4 << "K2Cr2O7" << QList<int>{1, 6, -2};
    QTest::newRow("Kupfer(II)-chlorid") << 47 << "Kupfer(II)-chlorid" << 0 << "CuCl2" << QList<int>{0, 2, -1};
    QTest::newRow("Cyanwasserstoff") << 55 << "Cyanwasserstoff (Blausäure)" << 5 << "HCN"
                                     << QList<int>{1, 2, -3};
    QTest::newRow("Schweflige Säure") << 64 << "Schweflige Säure" << 3 << "H2SO3" << QList<int>{1, 4, -2};
    QTest::newRow("Silbernitrat") << 71 << "Silbernitrat" << 3 << "AgNO3" << QList<int>{1, 5, -2};
    QTest::newRow("Wasserstoffperoxid") << 75 << "Wasserstoffperoxid" << 3 << "H2O2" << QList<int>{0, 1, -1};
    QTest::newRow("Dichlormethan") << 80 << "Dichlormethan" << 3 << "CH2Cl2" << QList<int>{0, 1, -1};
    QTest::newRow("Methanol") << 84 << "Methanol" << 3 << "CH4O" << QList<int>{-2, 1, -2};
    QTest::newRow("Methansäure") << 86 << "Methansäure" << 3 << "CH2O2" << QList<int>{2, 1, -2};
    QTest::newRow("Ammoniak twice (88)") << 88 << "Ammoniak" << 2 << "NH3" << QList<int>{0, -3, 1};
    QTest::newRow("Sauerstoff") << 89 << "Sauerstoff" << 1 << "O2" << QList<int>{0, 0, 0};
    QTest::newRow("Hydrogenium-Ion") << 96 << "Hydrogenium-Ion" << 2 << "H3O^+" << QList<int>{0, 1, -2};
    QTest::newRow("Oxid-Ion") << 99 << "Oxid-Ion" << 2 << "O^2-" << QList<int>{0, 0, -2};
    QTest::newRow("Lithiumhydrid") << 100 << "Lithiumhydrid" << 5 << "LiH" << QList<int>{0, 1, -1};
    QTest::newRow("Braunstein") << 101 << "Mangan(IV)-oxid (Braunstein)" << 0 << "MnO2"
                                << QList<int>{0, 4, -2};
    QTest::newRow("Permanganat-Ion") << 105 << "Permanganat-Ion" << 3 << "MnO4^-" << QList<int>{0, 7, -2};
    QTest::newRow("Aluminiumsulfid") << 106 << "Aluminiumsulfid" << 2 << "Al2S3" << QList<int>{0, 3, -2};
    QTest::newRow("Sauerstofffluorid") << 107 << "Sauerstofffluorid" << 5 << "OF2" << QList<int>{0, 2, -1};
    QTest::newRow("last row") << 109 << "Dihydrogenphosphat-Ion" << 5 << "H2PO4^-" << QList<int>{1, 5, -2};
}

void TestData::catalogueRows()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    QFETCH(int, level);
    QFETCH(QString, formula);
    QFETCH(QList<int>, oz);

    const TCompoundEntry& e = CompoundTable[static_cast<std::size_t>(slot)];
    QCOMPARE(Text(e.Name), name);
    QCOMPARE(int(e.Level), level);
    QCOMPARE(WrittenFormula(e), formula);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QList<int>{e.Oz1, e.Oz2, e.Oz3}), oz);
    // An absent constituent carries nothing.
    if (e.Count1 == 0)
        QVERIFY(e.Symbol1.empty() && e.Oz1 == 0);
    // WrittenFormula skips a constituent whose count is 0, so a leftover symbol would not show up
    // in the formula comparison.
    if (e.Count2 == 0)
        QVERIFY(e.Symbol2.empty() && e.Oz2 == 0);
}

// A weight is the constituent's count times the multiplier of the group around it. Weights times
// oxidation numbers must give the total charge: for slot 14, 2·2 + 2·5 + 8·(-2) = -2.
void TestData::weights_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QList<int>>("weights"); // constituent 1, 2, 3
    QTest::addColumn<int>("total");

    QTest::newRow("no group: KMnO4") << 0 << QList<int>{1, 1, 4} << 0;
    QTest::newRow("(NH4)2S") << 11 << QList<int>{2, 8, 1} << 0;
    // The group multiplier 2 turns P into 2 and O4 into 8, while Ca keeps its own count of 2. The
    // charge stands outside the bracket and is not doubled.
    QTest::newRow("Ca2(PO4)2^2-: Ca not multiplied") << 14 << QList<int>{2, 2, 8} << -2;
    QTest::newRow("(NH4)2P^-: charge counts once") << 15 << QList<int>{2, 8, 1} << -1;
    // Here the charge of -1 lies inside the bracket, so the multiplier applies to it too and the
    // total is -2.
    QTest::newRow("(COO^-)2: charge inside the group") << 16 << QList<int>{2, 2, 2} << -2;
    QTest::newRow("(CH3)2 without constituent 1") << 17 << QList<int>{0, 2, 6} << 0;
    QTest::newRow("H3O^+") << 96 << QList<int>{0, 3, 1} << 1;
}

void TestData::weights()
{
    QFETCH(int, slot);
    QFETCH(QList<int>, weights);
    QFETCH(int, total);

    const TCompoundEntry& e = CompoundTable[static_cast<std::size_t>(slot)];
    const std::array<std::int32_t, 3> actual = ConstituentWeights(e);
    QCOMPARE((QList<int>{actual[0], actual[1], actual[2]}), weights);
    QCOMPARE(TotalChargeOf(e), total);
}

// No application object is created, as the tests only read tables and need no event loop. The moc
// include below is required because the Q_OBJECT class is declared in a source file.
QTEST_APPLESS_MAIN(TestData)
#include "tst_data.moc"
