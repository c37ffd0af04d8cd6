// A program folder whose current database holds customers and tax-properties
// rows, for the customer tax-properties import; the import's file is written
// into the folder.
#pragma once

#include "support/DbFilesTestSupport.h"

#include "db/DatabaseFiles.h"
#include "schema/Layouts.h"
#include "schema/TableCreation.h"
#include "schema/TableNames.h"

#include <QDir>
#include <QFile>

namespace cc::tax::test {

class TaxImportFixture : public cc::db::test::DbFilesTest {
protected:
    void SetUp() override
    {
        DbFilesTest::SetUp();
        QDir(folder.path()).mkpath(QLatin1String(cc::db::kDataFolder));
        auto current = cc::engine::Engine::instance().defaultWorkspace()->createDatabase(
            cc::db::databasePath(cc::db::DbFile::Current), cc::db::creationConnectText(cc::db::test::mainPassword()));
        const QString suffix = cc::db::dataSuffix();
        const QString customers = cc::schema::tableName(cc::schema::customerLayout(), suffix);
        const QString taxRows = cc::schema::tableName(cc::schema::customerTaxPropertiesLayout(), suffix);
        cc::schema::createTable(*current, cc::schema::customerLayout(), customers);
        cc::schema::createTable(*current, cc::schema::customerTaxPropertiesLayout(), taxRows);
        for (const char *code : {"C001", "C002", "C003", "C004"})
            current->execute(QStringLiteral("INSERT INTO %1 (Code) VALUES (?)").arg(customers), {QLatin1String(code)});
        // C002 has a tax name already; C003 a row whose name is blank.
        current->execute(QStringLiteral("INSERT INTO %1 (Code, Name) VALUES (?, ?)").arg(taxRows),
                         {u"C002"_qs, u"Old Name"_qs});
        current->execute(QStringLiteral("INSERT INTO %1 (Code, Name) VALUES (?, ?)").arg(taxRows),
                         {u"C003"_qs, u"   "_qs});
        current->close();
        cc::engine::Engine::instance().closeAll();
    }

    QString writeFile(const QByteArray &text, const QString &name = QStringLiteral("tax.csv"))
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text);
        return path;
    }

    // A header line, an unknown code, a code with a tax name, two good rows
    // (one with a blank tax name) and a code holding an apostrophe.
    static QByteArray sampleFile()
    {
        return "Seq #, CustomerCode, CustomerName, Address1, Address2, City, Region, Country, ZipCode\n"
               " 1 , X999 , Nobody , a1 , a2 , ct , rg , cy , 11111\n"
               " 2 , C002 , Has Name , a1 , a2 , ct , rg , cy , 22222\n"
               " 3 , C001 , \"Sumber, Rejeki\" , Jl. Merdeka 10 , Blok A , Bandung , Jawa Barat , Indonesia , 40111\n"
               " 4 , C003 , Blank Before , b1 , b2 , ct , rg , cy , 33333\n"
               " 5 , C0'1 , Quote , q1 , q2 , ct , rg , cy , 44444\n";
    }
};

} // namespace cc::tax::test
