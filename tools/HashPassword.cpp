// Configure-time helper: hashes the built-in settings password, so the program holds only the hash.
// Usage: tavessa_hash_password [--password-file FILE] [--minimum-length N] HEADER
// The password comes from the first line of FILE, else from the environment variable TAVESSA_HASH_PASSWORD,
// never from the command line, where other users could see it. A header that already holds a hash of the same
// password is left as it is, so that configuring again rebuilds nothing.
#include "access/PasswordRecord.h"
#include "access/PasswordRules.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

int Fail(const QString& message)
{
    std::fprintf(stderr, "tavessa_hash_password: %s\n", message.toUtf8().constData());
    return 1;
}

std::optional<QByteArray> ReadPasswordFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The first line is the password; its line break (also as written on Windows) and whatever follows, an
    // empty line an editor added included, are no part of it.
    QByteArray text = file.read(64 * 1024);
    const qsizetype end = text.indexOf('\n');
    if (end >= 0)
        text.truncate(end);
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

QByteArray RecordInHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    static const QRegularExpression record(
        QStringLiteral(R"re(BuiltInPasswordRecordText\[\] = "([^"]*)";)re"));
    return record.match(QString::fromLatin1(file.readAll())).captured(1).toLatin1();
}

} // namespace

int main(int argc, char* argv[])
{
    QString passwordFile;
    int minimumLength = PasswordMinLength;
    QString header;
    bool wellFormed = true;
    for (int i = 1; i < argc && wellFormed; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--password-file" && i + 1 < argc)
            passwordFile = QFile::decodeName(argv[++i]);
        else if (argument == "--minimum-length" && i + 1 < argc)
            minimumLength = QByteArray(argv[++i]).toInt(&wellFormed);
        else if (header.isEmpty() && !argument.startsWith('-'))
            header = QFile::decodeName(argument);
        else
            wellFormed = false;
    }
    if (!wellFormed || header.isEmpty()) {
        std::fputs("usage: tavessa_hash_password [--password-file FILE] [--minimum-length N] HEADER\n",
                   stderr);
        return 2;
    }

    std::optional<QByteArray> bytes;
    if (!passwordFile.isEmpty()) {
        bytes = ReadPasswordFile(passwordFile);
        if (!bytes)
            return Fail(QStringLiteral("cannot read %1").arg(passwordFile));
    } else if (const char* fromEnvironment = std::getenv("TAVESSA_HASH_PASSWORD")) {
        bytes = QByteArray(fromEnvironment);
    } else {
        return Fail(QStringLiteral("no password given"));
    }
    const TNewPassword password = CheckNewPassword(*bytes, minimumLength);
    if (password.Rule != PasswordRule::Accepted)
        return Fail(DescribePasswordRule(password.Rule));

    if (PasswordMatches(password.Password, RecordInHeader(header)))
        return 0;
    const std::optional<QByteArray> record = HashPassword(password.Password);
    if (!record)
        return Fail(QStringLiteral("libsodium could not hash the password"));
    QSaveFile output(header);
    if (!output.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("cannot write %1").arg(header));
    output.write("#pragma once\n\n// Written by tavessa_hash_password: the built-in settings password as a "
                 "salted Argon2id hash.\n"
                 "inline constexpr char BuiltInPasswordRecordText[] = \"" +
                 *record + "\";\n");
    return output.commit() ? 0 : Fail(QStringLiteral("cannot write %1").arg(header));
}
