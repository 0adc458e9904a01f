// The text-line curve model record.

#include "engine/imageprep/dewarp_model.h"

#include <cstdlib>

// The rows are freed before the array that holds their pointers.
void freeTableRows(std::int32_t** rows, int count) {
  if (rows == nullptr) return;
  for (int i = 0; i < count; ++i) std::free(rows[i]);
  std::free(rows);
}

// lineCount must stay valid until the four tables are freed. The final reset nulls the pointers,
// so a repeated call frees nothing.
void freeDewarpModel(DewarpModel* model) {
  if (model == nullptr) return;
  freeTableRows(model->tableA, model->lineCount);
  freeTableRows(model->tableB, model->lineCount);
  freeTableRows(model->tableC, model->lineCount);
  freeTableRows(model->tableD, model->lineCount);
  std::free(model->boxCounts);
  *model = DewarpModel{};
}
