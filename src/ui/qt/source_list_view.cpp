/*
 * Implements ListTableView's row hooks by forwarding to the model's SourceList, where selection,
 * marked row and column sorting live.
 */
#include "ui/qt/source_list_view.h"

#include "ui/qt/source_list_model.h"

namespace kavrin {

SourceListView::SourceListView(SourceListModel& model, QWidget* parent)
    : ListTableView(model, kSourceColumnWidths.data(), kSourceColumnCount, parent), model_(model) {}

bool SourceListView::rowSelected(std::size_t row) const { return model_.list().entry(row).selected; }

// Goes through the model rather than the list, so the selection change is not echoed as
// dataChanged.
void SourceListView::selectRows(std::size_t first, std::size_t last, bool selected) {
  model_.setRowsSelected(first, last, selected);
}

std::optional<std::size_t> SourceListView::markedRow() const { return model_.list().markedRow(); }

void SourceListView::setMarkedRow(std::optional<std::size_t> row) { model_.list().setMarkedRow(row); }

void SourceListView::sortRows(int column) { model_.list().sortByColumn(static_cast<SourceColumn>(column)); }

}  // namespace kavrin
