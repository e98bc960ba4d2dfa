// What units below the table layer read of and write to a table model they
// know only by pointer, through the table layer's hooks (data_binding.h).
// A null model is one without rows or columns: reads answer the empty value,
// writes 0.
#pragma once
#include "byte_buffer.h"
#include "cstring.h"

class CTableModel;

int ModelCurrentRow(const CTableModel* model);
// A text starting with a digit is a 1-based column number, any other a
// column title matched exactly; -1 when there is no such column.
int ModelFindColumn(const CTableModel* model, const char* column);
// The cell's text as stored, and as shown (a password cell as stars, a data
// cell as nothing).
CString ModelCellText(const CTableModel* model, int row, int col);
CString ModelDisplayText(const CTableModel* model, int row, int col);
// bytes becomes the bytes of a picture or binary cell; empty for any other.
void ModelCellBinary(const CTableModel* model, int row, int col, CByteBuffer& bytes);
bool ModelIsReadOnly(const CTableModel* model);
int ModelSetCellText(CTableModel* model, int row, int col, const char* text);
