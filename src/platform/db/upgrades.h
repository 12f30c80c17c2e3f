// upgrades.h
//
// The in-place schema upgrades run while a project or a translation language
// opens. No version number is kept: each routine looks at the columns an open
// data set actually has and adds what is missing, or creates a table whose
// opening failed. The project store calls them in its opening order, passing the
// connection and the data sets it owns; each logs its entering and leaving.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zdb {

class TADOConnection;
class TDataSet;

// Runs the statements one after the other; the first failure ends the group
// silently. Returns true when all ran.
bool RunStatementGroup(TADOConnection& db, const QStringList& statements);
// Runs one statement; a failure is logged and ignored. Returns true on success.
bool RunStatementAlone(TADOConnection& db, const QString& statement);

// Upgrade 1: the AutoLink columns of Project (`dsX` is the scratch data set).
void UpgradeProjectAutoLinkColumns(TADOConnection& db, TDataSet& dsX);
// Upgrade 2 on the open `dsT`; reopens it when statements ran. `onReplicaFailure`
// is called when adding ReferencedProject fails and the database is a full replica.
void CheckTopicTableStructure(TADOConnection& db, TDataSet& dsT, bool databaseIsFullReplica = false,
                              const std::function<void()>& onReplicaFailure = {});
// Upgrade 3: when the first row of `dsT` has no ReferencedProject, sets 0 on every row.
void RepairReferencedProject(TDataSet& dsT);
// The two default Styles rows as older templates seeded them (text colour 0
// and nothing else of colour or line spacing: a black background and no line
// height once read) take the values of the current template: no text colour of
// their own, no back colour or background (clNone), line spacing 100. Rows an
// author has given any of these values are left alone.
void RepairDefaultStyleSeeds(TADOConnection& db);
QString DefaultStyleSeedRepairStatement();
// Upgrade 4: PlainText of Variables on the open `dsV`.
void UpgradeVariablesPlainText(TADOConnection& db, TDataSet& dsV);
// Upgrades 5, 7, 8: open the data set; when that fails create the table and reopen
// it with the text and sort given. True when the data set ends open.
bool OpenPreCompile(TADOConnection& db, TDataSet& dsPre);
bool OpenImages(TADOConnection& db, TDataSet& dsImages);
bool OpenProjectRegister(TADOConnection& db, TDataSet& dsRegister);
// Upgrade 6 on the open `dsImages`: adds ISize and Missing when ISize is missing
// and reopens the data set.
void CheckImagesTableStructure(TADOConnection& db, TDataSet& dsImages);
// Upgrade 9 on the open `dsTrT`; runs its statements on `db`.
void CheckTrTopicTableStructure(TADOConnection& db, TDataSet& dsTrT);
// Upgrade 10 through the scratch data set `dsX3`.
void CheckTrStringsTableStructure(TADOConnection& db, TDataSet& dsX3);

// The statements of each upgrade, in order (shared with the tests).
QStringList AutoLinkStatements();
QStringList PreCompileStatements();
QStringList ImagesStatements();
QStringList ProjectRegisterStatements();

}  // namespace zdb
