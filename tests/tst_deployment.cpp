// The deployment settings: the password is kept only as a salted hash, the contact as text.
#include "DeploymentSettings.h"
#include "PasswordCheck.h"

#include <QFile>
#include <QtTest>

class TestDeployment : public QObject
{
    Q_OBJECT

private slots:
    void configuredPasswordOpens_data();
    void configuredPasswordOpens();
    void customPasswordHashedAtConfigureTime_data();
    void customPasswordHashedAtConfigureTime();
    void programHoldsNoPassword();
    void contactAddress();
};

void TestDeployment::configuredPasswordOpens_data()
{
    const QString password = QStringLiteral(TAVESSA_TEST_PASSWORD);
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("configured") << password << true;
    QTest::newRow("upper case") << password.toUpper() << false;
    QTest::newRow("blank after") << password + QLatin1Char(' ') << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("the hash itself") << QString::fromLatin1(AccessPasswordHash) << false;
}

void TestDeployment::configuredPasswordOpens()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(IsAccessPassword(typed), accepted);
}

void TestDeployment::customPasswordHashedAtConfigureTime_data()
{
    // CMake hashed this password with the same salt when the build was configured.
    const QString custom = QString::fromUtf8(TAVESSA_CUSTOM_PASSWORD);
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("custom with umlauts and blanks") << custom << true;
    QTest::newRow("custom, one letter less") << custom.chopped(1) << false;
    QTest::newRow("default") << QStringLiteral("pilzen") << false;
}

void TestDeployment::customPasswordHashedAtConfigureTime()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QCOMPARE(
        PasswordMatchesHash(typed, QStringLiteral(TAVESSA_CUSTOM_SALT), QStringLiteral(TAVESSA_CUSTOM_HASH)),
        accepted);
}

void TestDeployment::programHoldsNoPassword()
{
    QFile program(QStringLiteral(TAVESSA_EXECUTABLE));
    QVERIFY2(program.open(QIODevice::ReadOnly), TAVESSA_EXECUTABLE);
    const QByteArray bytes = program.readAll();
    QVERIFY(bytes.size() > 100000);
    QVERIFY(!bytes.contains(QByteArrayLiteral(TAVESSA_TEST_PASSWORD)));
    QVERIFY(!bytes.contains(QByteArrayLiteral("pilzen")));
    QVERIFY(bytes.contains(QByteArray(AccessPasswordHash)));
}

void TestDeployment::contactAddress()
{
    QCOMPARE(ContactAddress(), QString::fromUtf8(TAVESSA_TEST_CONTACT));
}

QTEST_APPLESS_MAIN(TestDeployment)
#include "tst_deployment.moc"
