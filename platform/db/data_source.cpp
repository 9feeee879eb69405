#include <algorithm>

#include "platform/db/db.h"

DataSetProperty& DataSetProperty::operator=(TTable* table) {
  if (table == table_) return *this;
  if (table_) table_->DetachDataSource(owner_);
  table_ = table;
  if (table_) table_->AttachDataSource(owner_);
  owner_->NotifyLinks();
  return *this;
}

TDataSource::~TDataSource() {
  if (DataSet.get()) DataSet.get()->DetachDataSource(this);
}

TDataSetState TDataSource::State() const { return DataSet.get() ? DataSet->State() : dsInactive; }

void TDataSource::AddLink(TDataLink* link) {
  if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TDataSource::RemoveLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

// By index: a link may remove itself or add another while it is told.
void TDataSource::NotifyLinks() {
  for (size_t i = 0; i < links_.size(); ++i) links_[i]->DataSetChanged();
}
