/*
 * Holds one fixed row per worker operation and finds a row by code with a linear scan; a code with
 * no row, such as kNoOperation, yields nullptr.
 */
#include "ui/worker_operation.h"

namespace kavrin {
namespace {

constexpr OperationInfo kOperations[] = {
    {kRenameOperation, 1026, u"Renaming:", ProgressRange::IndexRows},
    {kUndoOperation, 1029, u"Undo:", ProgressRange::OperationRows},
    {kSaveProjectOperation, -1, u"Saving:", ProgressRange::IndexRows},
    {kLoadProjectOperation, -1, nullptr, ProgressRange::SetByBody},
    {kAddSelectedOperation, 0, u"Adding:", ProgressRange::SourceRows},
    {kAddCheckedOperation, 0, u"Adding:", ProgressRange::SourceRows},
    {kAddAllOperation, 0, u"Adding:", ProgressRange::SourceRows},
    {kRemoveDuplicatesOperation, -1, u"Dropping:", ProgressRange::IndexRows},
    {kRecoverOperation, 1029, u"Recovering:", ProgressRange::OperationRows},
    {kHistoryUndoOperation, 1029, u"Undo:", ProgressRange::OperationRows},
};

}  // namespace

const OperationInfo* findOperation(std::int32_t code) {
  // Each code appears once in the table, so the first match is the only one.
  for (const OperationInfo& info : kOperations)
    if (info.code == code) return &info;
  return nullptr;
}

}  // namespace kavrin
