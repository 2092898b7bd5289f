#pragma once
// Finding things in the window's tag grid ("EditGroupGrid") as a user reads it: a column by its
// header, a photo's row by the text of its "File Name" cell. For the window tests.
#include <QString>
#include <QTableWidget>

// The column whose header reads `header`, or -1.
inline int TagTableColumn(const QTableWidget& table, const QString& header) {
  for (int c = 0; c < table.columnCount(); ++c)
    if (table.horizontalHeaderItem(c) != nullptr && table.horizontalHeaderItem(c)->text() == header) return c;
  return -1;
}

// The row whose "File Name" cell reads `fileName`, or -1.
inline int TagTableRow(const QTableWidget& table, const QString& fileName) {
  const int c = TagTableColumn(table, QStringLiteral("File Name"));
  for (int r = 0; c >= 0 && r < table.rowCount(); ++r)
    if (table.item(r, c) != nullptr && table.item(r, c)->text() == fileName) return r;
  return -1;
}
