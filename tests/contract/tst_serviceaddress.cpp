// Where the results service is: the file a user writes, read the way both
// programs read it, and the addresses on the service built from it.

#include "TestSupport.h"
#include "WorkingFolder.h"
#include "contract/ServiceAddress.h"

#include <QtTest>

class TestServiceAddress : public QObject {
    Q_OBJECT

    WorkingFolder m_folder;

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // Content of sluzba.url (no file for a null array) → the address of the
    // runs' upload, or a part of the reason there is none.
    void fileGivesTheServiceOrSaysWhy_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("uploadAddress");
        QTest::addColumn<QString>("problem");
        QTest::newRow("no file") << QByteArray() << QString() << "do souboru sluzba.url v pracovní složce";
        QTest::newRow("empty") << QByteArray("\r\n") << QString() << "do souboru sluzba.url";
        QTest::newRow("plain") << QByteArray("http://127.0.0.1:8080\r\n")
                               << "http://127.0.0.1:8080/api/v1/runs" << QString();
        QTest::newRow("under a path, blanks, slash, more lines")
            << QByteArray("  https://example.org/vykon/ \nhttp://other\n")
            << "https://example.org/vykon/api/v1/runs" << QString();
        QTest::newRow("no scheme") << QByteArray("example.org:8080") << QString()
                                   << "Soubor sluzba.url: „example.org:8080“";
        QTest::newRow("other scheme") << QByteArray("ftp://example.org") << QString() << "není adresa služby";
        QTest::newRow("query") << QByteArray("http://example.org/?a=1") << QString() << "není adresa služby";
        QTest::newRow("password") << QByteArray("http://user:secret@example.org") << QString()
                                  << "není adresa služby";
        QTest::newRow("too large") << QByteArray(5000, 'h') << QString() << "příliš velký";
    }
    void fileGivesTheServiceOrSaysWhy() {
        QFETCH(QByteArray, content);
        QFETCH(QString, uploadAddress);
        QFETCH(QString, problem);
        QFile::remove(ServiceAddress::FileName);
        if (!content.isNull())
            QVERIFY(TestSupport::writeRaw(ServiceAddress::FileName, content));
        const ServiceAddress address = ServiceAddress::fromFile();
        QCOMPARE(address.ok(), problem.isEmpty());
        if (address.ok())
            QCOMPARE(address.resolve(QStringLiteral("api/v1/runs")).toString(), uploadAddress);
        else
            QVERIFY2(address.problem().contains(problem), qPrintable(address.problem()));
    }
};

QTEST_GUILESS_MAIN(TestServiceAddress)
#include "tst_serviceaddress.moc"
